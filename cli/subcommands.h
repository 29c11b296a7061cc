#pragma once

#include <string>
#include <vector>

namespace brisel::cli {

// Exit statuses shared by every subcommand.
inline constexpr int kExitOk = 0;
// The work was not done: an unreadable input, a failed write, memory that ran
// out, a script statement that failed.
inline constexpr int kExitFailure = 1;
inline constexpr int kExitFileError = kExitFailure;  // unreadable input or failed write
inline constexpr int kExitUsage = 2;

// One subcommand: its name, its one-line summary, its full usage text and
// its entry point taking the arguments after the name.
struct Subcommand {
  const char* Name;
  const char* Summary;
  const char* Usage;
  int (*Run)(const std::vector<std::string>& args);
};

int RunMesh(const std::vector<std::string>& args);
int RunField(const std::vector<std::string>& args);
int RunInfo(const std::vector<std::string>& args);
int RunSketch(const std::vector<std::string>& args);
int RunScriptFile(const std::vector<std::string>& args);

// Prints a usage error and the subcommand's usage to stderr; returns kExitUsage.
int UsageError(const Subcommand& command, const std::string& message);
const Subcommand& FindSubcommand(const char* name);

}  // namespace brisel::cli
