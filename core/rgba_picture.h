#pragma once

#include <cstdint>
#include <vector>

namespace brisel {

// A decoded picture: 8-bit R, G, B, A per pixel, top row first.
struct RgbaPicture {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Pixels;
};

}  // namespace brisel
