#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/rgba_picture.h"
#include "export/capture_image.h"

namespace brisel::testing {

using Rgba = std::array<std::uint8_t, 4>;

// A picture whose left half has one colour and right half another.
inline RgbaPicture TwoHalvesPicture(int width, int height, const Rgba& left, const Rgba& right) {
  RgbaPicture picture{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgba& colour = x < width / 2 ? left : right;
      picture.Pixels.insert(picture.Pixels.end(), colour.begin(), colour.end());
    }
  }
  return picture;
}

inline Rgba PixelOf(const RgbaPicture& picture, int x, int y) {
  const auto at =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.Width) + static_cast<std::size_t>(x)) *
      4;
  return {picture.Pixels[at], picture.Pixels[at + 1], picture.Pixels[at + 2], picture.Pixels[at + 3]};
}

// Writes the picture as PNG or JPEG by the path's ending, with the program's
// own writers (libpng, libjpeg); false when it could not be written.
inline bool WritePicture(const RgbaPicture& picture, const std::string& path) {
  // Captures hold their rows bottom-up.
  std::vector<std::uint8_t> rows;
  const auto rowBytes = static_cast<std::ptrdiff_t>(picture.Width) * 4;
  for (int y = picture.Height - 1; y >= 0; --y) {
    const auto row = picture.Pixels.begin() + y * rowBytes;
    rows.insert(rows.end(), row, row + rowBytes);
  }
  CaptureImage image(picture.Width, picture.Height, std::move(rows), CaptureImage::ChannelOrder::RGBA);
  return SaveCaptureImage(image, path) == ImageWriteStatus::Written;
}

}  // namespace brisel::testing
