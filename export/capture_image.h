#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brisel {

// The pixels of a picture as OpenGL reads them back: rows bottom-up,
// 4 bytes a pixel, in R, G, B, A order or swapped to B, G, R, A.
class CaptureImage {
 public:
  enum class ChannelOrder { BGRA = 0, RGBA = 1 };

  CaptureImage(int width, int height, std::vector<std::uint8_t> pixels, ChannelOrder order);

  int Width() const { return width_; }
  int Height() const { return height_; }
  ChannelOrder Order() const { return order_; }
  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }

  // Swaps bytes 0 and 2 of every pixel when the order differs; true when a
  // swap happened (the writer then restores the previous order).
  bool SwitchOrder(ChannelOrder order);

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
  ChannelOrder order_;
};

// The current viewport's pixels from the current read buffer, after
// glFinish, as RGBA bytes (pack alignment 4, no row length or skips). None
// when the viewport is empty or the buffer cannot be had.
std::optional<CaptureImage> ReadViewportImage();

enum class ImageWriteStatus {
  Written,
  UnknownFormat,  // the name ends in none of bmp, jpg, png, tga
  Failed,         // the file could not be written
};

// Writes the image as BMP, JPEG, PNG or TGA by the last three characters of
// the path (any case), through the atomic writer.
ImageWriteStatus SaveCaptureImage(CaptureImage& image, const std::string& path);

}  // namespace brisel
