#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace brisel::cli {

// A subcommand's arguments: positionals, options with a value, and flags.
struct Arguments {
  std::vector<std::string> Positional;
  std::map<std::string, std::string> Values;
  std::set<std::string> Flags;

  bool Has(const std::string& flag) const { return Flags.count(flag) != 0; }
};

struct ArgumentRules {
  std::set<std::string> ValueOptions;  // e.g. "-o", "--cube-size"
  std::set<std::string> FlagOptions;   // e.g. "--full-field"
};

// Fails with a message for an unknown option or a missing value. A lone "-"
// and negative numbers are positionals.
std::optional<Arguments> ParseArguments(const std::vector<std::string>& args, const ArgumentRules& rules,
                                        std::string& error);

// Whole-string numbers only; none for anything else or a non-finite value.
std::optional<double> ParseDouble(const std::string& text);
std::optional<int> ParseInt(const std::string& text);
std::optional<long long> ParseLongLong(const std::string& text);

}  // namespace brisel::cli
