/*
 * Takes the first non-empty argument not starting with '-' as the file to open.
 */
#include "app/command_line.h"

namespace brisel {

CommandLineRequest ParseCommandLine(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (!argument.empty() && argument.front() != '-') return {argument};
  }
  return {};
}

}  // namespace brisel
