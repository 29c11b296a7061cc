#pragma once

#include <png.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace brisel::testing {

// A PNG file read back by libpng as 8-bit RGBA, rows from the top; the
// colour channels as written, whatever the alpha.
struct PngPixels {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Rgba;

  // RGB of a pixel, x from the left, y from the top.
  std::array<int, 3> At(int x, int y) const {
    const std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(x)) * 4;
    return {Rgba[at], Rgba[at + 1], Rgba[at + 2]};
  }
};

// Empty (0 x 0) when the file is missing or no PNG.
inline PngPixels ReadPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return {};
  image.format = PNG_FORMAT_RGBA;
  PngPixels pixels{static_cast<int>(image.width), static_cast<int>(image.height),
                   std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
  if (png_image_finish_read(&image, nullptr, pixels.Rgba.data(), 0, nullptr) == 0) return {};
  return pixels;
}

}  // namespace brisel::testing
