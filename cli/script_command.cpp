/*
 * Reads a script file, parses it and runs it with the window size and verbosity taken from the
 * options. It walks its arguments itself instead of using ParseArguments, whose options carry one
 * value at most, while --window takes two. A wrong argument, an unreadable file or a parse error
 * ends it before RunScript, so a script runs only once its whole text has parsed.
 */
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/arguments.h"
#include "cli/script_parser.h"
#include "cli/script_runner.h"
#include "cli/subcommands.h"

namespace brisel::cli {

int RunScriptFile(const std::vector<std::string>& args) {
  const Subcommand& command = FindSubcommand("run");
  ScriptOptions options;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--window") {
      // Window sizes share the bound of pixel positions: the view's pixel
      // arithmetic adds and subtracts the two in int.
      const std::string wrongSize =
          "--window takes a width and a height in pixels, from 1 to " + std::to_string(kMaxPixel);
      // Both values must exist: with --window first, i is 0 and three words are the least that
      // pass.
      if (i + 2 >= args.size()) return UsageError(command, wrongSize);
      const std::optional<int> width = ParseInt(args[i + 1]);
      const std::optional<int> height = ParseInt(args[i + 2]);
      const auto fits = [](const std::optional<int>& size) {
        return size && *size >= 1 && *size <= kMaxPixel;
      };
      if (!fits(width) || !fits(height)) return UsageError(command, wrongSize);
      options.Width = *width;
      options.Height = *height;
      // Skips the two values; the loop's own step passes the option.
      i += 2;
    } else if (args[i] == "--verbose") {
      options.Verbose = true;
    } else if (args[i].size() > 1 && args[i][0] == '-') {
      return UsageError(command, "unknown option '" + args[i] + "'");
    } else {
      positional.push_back(args[i]);
    }
  }
  if (positional.size() != 1) return UsageError(command, "expected one SCRIPT");

  const std::string& path = positional.front();
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  if (!in || !(text << in.rdbuf())) {
    std::fprintf(stderr, "brisel-cli run: cannot read %s\n", path.c_str());
    return kExitFileError;
  }
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // A bare file name has no parent; "." keeps a path built from SCRIPT_DIR relative instead of
  // starting at the root.
  if (folder.empty()) folder = ".";
  const VariableLookup variables = [&folder](const std::string& name) -> std::optional<std::string> {
    // Answered ahead of the environment, so a variable of that name there cannot replace it.
    if (name == "SCRIPT_DIR") return folder.string();
    if (const char* value = std::getenv(name.c_str())) return std::string(value);
    return std::nullopt;
  };
  std::string error;
  const std::optional<Script> script = ParseScript(text.str(), path, variables, error);
  if (!script) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return kExitUsage;
  }
  return RunScript(*script, options);
}

}  // namespace brisel::cli
