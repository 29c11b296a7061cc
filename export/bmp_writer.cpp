/*
 * Fills the headers byte by byte at fixed offsets and writes them ahead of the pixels, whose
 * channel order is switched only for the duration of the call.
 */
#include "export/bmp_writer.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "export/channel_order_scope.h"

namespace brisel {
namespace {

constexpr std::uint32_t kHeadersSize = 54;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kPixelsPerMetre = 2880;

void PutLittleEndian(std::uint8_t* at, std::uint32_t value, int bytes) {
  // Shifting puts the lowest byte first whatever the host's byte order: 54 in four bytes becomes
  // 54, 0, 0, 0.
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

bool WriteBmpImage(CaptureImage& image, std::FILE* stream) {
  const auto width = static_cast<std::uint32_t>(image.Width());
  const auto height = static_cast<std::uint32_t>(image.Height());
  // The zero fill supplies the fields not set below, among them compression 0 for plain pixels.
  std::array<std::uint8_t, kHeadersSize> header{};
  header[0] = 'B';
  header[1] = 'M';
  PutLittleEndian(&header[2], kHeadersSize + width * height * 4, 4);
  PutLittleEndian(&header[10], kHeadersSize, 4);
  PutLittleEndian(&header[14], kInfoHeaderSize, 4);
  PutLittleEndian(&header[18], width, 4);
  PutLittleEndian(&header[22], height, 4);  // positive: rows bottom-up
  PutLittleEndian(&header[26], 1, 2);       // planes
  PutLittleEndian(&header[28], 32, 2);      // bits per pixel
  PutLittleEndian(&header[38], kPixelsPerMetre, 4);
  PutLittleEndian(&header[42], kPixelsPerMetre, 4);

  // Has to outlive both writes: its destructor restores the caller's order after the return
  // expression is evaluated, on a short write too.
  const ChannelOrderScope order(image, CaptureImage::ChannelOrder::BGRA);
  const std::vector<std::uint8_t>& pixels = image.Pixels();
  return std::fwrite(header.data(), 1, header.size(), stream) == header.size() &&
         std::fwrite(pixels.data(), 1, pixels.size(), stream) == pixels.size();
}

}  // namespace brisel
