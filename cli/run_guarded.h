#pragma once

#include <cstdio>
#include <exception>
#include <new>

#include "cli/subcommands.h"

namespace brisel::cli {

// Runs one subcommand so that whatever it throws ends it with a one-line
// message on `err` and status 1, never an abort: a script or a model may
// ask for more memory than the machine holds.
template <typename Run>
int RunGuarded(const char* name, Run run, std::FILE* err = stderr) {
  try {
    return run();
  } catch (const std::bad_alloc&) {
    std::fprintf(err, "brisel-cli %s: out of memory\n", name);
  } catch (const std::exception& error) {
    std::fprintf(err, "brisel-cli %s: %s\n", name, error.what());
  }
  return kExitFailure;
}

}  // namespace brisel::cli
