#pragma once

#include <string>
#include <string_view>

namespace brisel::testing {

// A commented copy of a model text whose bytes also fit the archive layout,
// as a text can by chance: its first two bytes ("#\n") count 2595 edge images
// of 120 bytes; two bytes of a comment after them count 257 segment images,
// and two more 257 joint images, which end the file (447,102 bytes).
inline std::string TextOfArchiveSize(std::string_view model) {
  const std::size_t segmentCount = 2 + 2595 * 120;
  const std::size_t jointCount = segmentCount + 2 + 257 * 480;
  std::string text = "#\n" + std::string(model) + "# ";
  text.resize(segmentCount, '-');
  text += "\x01\x01";
  text.resize(jointCount, '-');
  text += "\x01\x01";
  text.resize(jointCount + 2 + 257 * 48, '-');
  text.back() = '\n';
  return text;
}

}  // namespace brisel::testing
