/*
 * Starts a program with its own arguments, environment and descriptors, and collects its wait
 * status afterwards. The environment for Spawn can come from ChildEnvironment, and the pid of a
 * successful Spawn goes to Reap once.
 */
#include "child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>

extern char** environ;

namespace brisel::testing {

pid_t Spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            int outputFd, int extraFd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
  posix_spawn_file_actions_adddup2(&actions, outputFd, 2);
  if (extraFd != -1) posix_spawn_file_actions_adddup2(&actions, extraFd, 3);
  std::vector<char*> argv;
  // argv and envp only borrow the strings' buffers, so both vectors passed in must stay unchanged
  // until posix_spawnp returns.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int Reap(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

std::vector<std::string> ChildEnvironment(const std::vector<std::string>& without,
                                          const std::vector<std::string>& added) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text(*entry);
    // The "=" makes whole names match: naming HOME drops HOME=/root but keeps HOMEPAGE=x.
    const bool named = std::any_of(without.begin(), without.end(),
                                   [&text](const std::string& name) { return text.starts_with(name + "="); });
    if (!named) environment.push_back(text);
  }
  // Nothing is deduplicated: to replace a variable, name it in `without` too, or the child gets
  // both entries.
  environment.insert(environment.end(), added.begin(), added.end());
  return environment;
}

}  // namespace brisel::testing
