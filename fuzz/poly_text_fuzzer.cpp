// Feeds arbitrary bytes to the .poly reader: an outline it accepts holds
// coordinates the modeller can use and segments between its own points; one
// it refuses says why, by line.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "sketch/poly_file.h"
#include "tests/support/reader_invariants.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const brisel::PolyParse parse =
      brisel::ParsePolyText(std::string_view(reinterpret_cast<const char*>(data), size));
  if (parse.Input) {
    brisel::fuzz::RequireSound(brisel::testing::OutlineDefects(*parse.Input));
  } else {
    brisel::fuzz::Require(parse.Problem.starts_with("line "), "a refusal names its line");
  }
  return 0;
}
