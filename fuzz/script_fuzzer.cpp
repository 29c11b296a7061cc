// Feeds arbitrary bytes to the script parser: it must not crash, hang or
// allocate without bound; a script it accepts has its statements in line
// order, and one it refuses says where.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "cli/script_parser.h"
#include "core/text_lines.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const brisel::cli::VariableLookup variables = [](const std::string& name) -> std::optional<std::string> {
    if (name == "SCRIPT_DIR") return std::string("/tmp");
    return std::nullopt;
  };
  std::string error;
  const std::optional<brisel::cli::Script> script = brisel::cli::ParseScript(text, "fuzz", variables, error);
  if (!script) {
    brisel::fuzz::Require(error.starts_with("fuzz:"), "a refusal names the script and line");
    return 0;
  }
  const int lines = brisel::fuzz::LineCount(brisel::WithoutByteOrderMark(text));
  int previous = 0;
  for (const brisel::cli::ScriptStatement& statement : script->Statements) {
    brisel::fuzz::Require(statement.Line > previous && statement.Line <= lines, "statements in line order");
    previous = statement.Line;
    if (const auto* gesture = std::get_if<brisel::cli::GestureStatement>(&statement.Body))
      brisel::fuzz::Require(!gesture->Corners.empty() && gesture->Steps.size() + 1 == gesture->Corners.size(),
                            "a gesture has a point and a step count for each leg");
  }
  return 0;
}
