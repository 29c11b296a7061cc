#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/temp_folder.h"

// Runs the command-line tool the tests are built with (BRISEL_CLI).
namespace brisel::testing {

struct CliRun {
  int Status = -1;  // the exit status; -1 when a signal ended it
  std::string Err;  // what it wrote to standard error
};

// Runs brisel-cli in `folder` with the arguments; its address space is
// capped, so that input asking for unbounded memory fails at once instead of
// swapping. (Address-sanitized builds reserve more than any cap for their
// shadow memory and bound the resident size instead.)
inline CliRun RunCliCapped(const std::string& arguments, const TempFolder& folder) {
#if defined(__SANITIZE_ADDRESS__)
  const std::string cap = "ASAN_OPTIONS=hard_rss_limit_mb=1000 ";
#else
  const std::string cap = "ulimit -v 1000000 && ";
#endif
  const std::string err = folder.File("stderr.txt");
  const std::string command = "cd '" + folder.Path().string() + "' && " + cap + std::string(BRISEL_CLI) +
                              " " + arguments + " >/dev/null 2>" + err;
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(err)};
}

}  // namespace brisel::testing
