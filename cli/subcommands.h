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
// Of the subcommands that polygonize: the output was written, but a surface
// is open where the polygonizer's bounds cut it; or no object gave a
// triangle and nothing was written.
inline constexpr int kExitSurfaceCut = 3;
inline constexpr int kExitNoSurface = 4;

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
int RunRender(const std::vector<std::string>& args);

// Prints a usage error and the subcommand's usage to stderr; returns kExitUsage.
int UsageError(const Subcommand& command, const std::string& message);
const Subcommand& FindSubcommand(const char* name);

}  // namespace brisel::cli
