#pragma once

#include <optional>
#include <string>
#include <vector>

namespace brisel {

// What the command line asks for at start-up: a file to open, or else a new
// empty document.
struct CommandLineRequest {
  std::optional<std::string> FileToOpen;
};

// Arguments after the program name; the first one that is not an option
// ("-..." ) names the file. Further names and options are ignored.
CommandLineRequest ParseCommandLine(const std::vector<std::string>& arguments);

}  // namespace brisel
