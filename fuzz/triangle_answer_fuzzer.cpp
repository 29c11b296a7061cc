// Feeds arbitrary bytes to the decoders of the messages between the program
// and the triangulation helper: an answer they accept is a sound
// triangulation, and every accepted message encodes back to its own bytes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz/fuzz_check.h"
#include "sketch/triangle_protocol.h"
#include "tests/support/triangle_answer_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (const std::optional<brisel::TriangleOutput> answer = brisel::DecodeTriangleOutput(bytes)) {
    brisel::fuzz::RequireSound(brisel::testing::TriangulationDefects(*answer));
    brisel::fuzz::Require(brisel::EncodeTriangleOutput(*answer) == bytes, "an answer encodes to its bytes");
  }
  if (const std::optional<brisel::TriangulationInput> input = brisel::DecodeTriangleInput(bytes)) {
    brisel::fuzz::Require(brisel::EncodeTriangleInput(*input) == bytes, "a question encodes to its bytes");
  }
  return 0;
}
