#include "export/tga_writer.h"

#include <array>
#include <cstdint>
#include <limits>

#include "export/channel_order_scope.h"

namespace brisel {
namespace {

constexpr std::uint8_t kUncompressedTrueColour = 2;

void PutLittleEndian16(std::uint8_t* at, int value) {
  at[0] = static_cast<std::uint8_t>(value & 0xFF);
  at[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

}  // namespace

bool WriteTgaImage(CaptureImage& image, std::FILE* stream) {
  constexpr int kLongestSide = std::numeric_limits<std::uint16_t>::max();
  if (image.Width() > kLongestSide || image.Height() > kLongestSide) return false;
  // Id length, colour map type, the colour map and the origin stay zero;
  // descriptor 0 puts the first row at the bottom.
  std::array<std::uint8_t, 18> header{};
  header[2] = kUncompressedTrueColour;
  PutLittleEndian16(&header[12], image.Width());
  PutLittleEndian16(&header[14], image.Height());
  header[16] = 32;  // bits per pixel

  const ChannelOrderScope order(image, CaptureImage::ChannelOrder::BGRA);
  const std::vector<std::uint8_t>& pixels = image.Pixels();
  return std::fwrite(header.data(), 1, header.size(), stream) == header.size() &&
         std::fwrite(pixels.data(), 1, pixels.size(), stream) == pixels.size();
}

}  // namespace brisel
