#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace brisel::testing {

// A child process with the given environment and standard input from
// /dev/null; its standard output and error go to outputFd, and extraFd (when
// not -1) becomes its descriptor 3. -1 when it cannot be started.
pid_t Spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            int outputFd, int extraFd = -1);

// Waits for the child to end; its wait status.
int Reap(pid_t pid);

// This process's environment without the variables named, then the entries
// ("NAME=value") added.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& without,
                                          const std::vector<std::string>& added = {});

}  // namespace brisel::testing
