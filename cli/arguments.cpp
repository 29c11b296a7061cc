/*
 * Splits a subcommand's words into positionals, valued options and flags, and turns text into
 * numbers. ParseArguments asks LooksLikeOption about each word, which in turn asks ParseDouble, so
 * a change to which numbers parse also changes which words count as positionals.
 */
#include "cli/arguments.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace brisel::cli {
namespace {

bool LooksLikeOption(const std::string& arg) {
  if (arg.size() < 2 || arg[0] != '-') return false;
  // "-1.5" parses and stays a positional; "-inf" is not finite and so counts as an option.
  return !ParseDouble(arg).has_value();
}

}  // namespace

std::optional<Arguments> ParseArguments(const std::vector<std::string>& args, const ArgumentRules& rules,
                                        std::string& error) {
  Arguments parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!LooksLikeOption(arg)) {
      parsed.Positional.push_back(arg);
    } else if (rules.FlagOptions.count(arg) != 0) {
      parsed.Flags.insert(arg);
    } else if (rules.ValueOptions.count(arg) != 0) {
      if (i + 1 == args.size()) {
        error = "option " + arg + " needs a value";
        return std::nullopt;
      }
      // Takes the next word whatever it looks like; when an option is repeated, the last value
      // wins.
      parsed.Values[arg] = args[++i];
    } else {
      error = "unknown option " + arg;
      return std::nullopt;
    }
  }
  return parsed;
}

std::optional<double> ParseDouble(const std::string& text) {
  // An empty text would leave end at the terminator and pass as 0 below.
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  if (*end != '\0' || errno == ERANGE || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<long long> ParseLongLong(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (*end != '\0' || errno == ERANGE) return std::nullopt;
  return value;
}

std::optional<int> ParseInt(const std::string& text) {
  const std::optional<long long> value = ParseLongLong(text);
  // The range is checked before the cast: 3000000000 fits a long long but not a 32-bit int.
  if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(*value);
}

}  // namespace brisel::cli
