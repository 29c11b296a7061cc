/*
 * Decodes PNG bytes from memory in two stages: the first call yields the size, which is checked
 * before the pixel buffer is allocated, and the second fills that buffer. Each way out of
 * DecodePng frees the image.
 */
#include "export/png_reader.h"

#include <png.h>

#include <array>

namespace brisel {
namespace {

constexpr std::array<unsigned char, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::string DamagedText(const char* why) { return std::string("damaged PNG data (") + why + ")"; }

}  // namespace

bool HasPngSignature(std::string_view bytes) {
  // The length test comes first, so short input is never compared past its end.
  return bytes.size() >= kPngSignature.size() &&
         std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin(),
                    [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); });
}

PictureReadResult DecodePng(std::string_view bytes) {
  PictureReadResult result;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
    result.Error = DamagedText(image.message);
    png_image_free(&image);
    return result;
  }
  result.Error = PictureSizeProblem(image.width, image.height);
  if (!result.Read()) {
    png_image_free(&image);
    return result;
  }
  // Must precede PNG_IMAGE_SIZE, which depends on the format: 10 by 5 pixels take 200 bytes.
  image.format = PNG_FORMAT_RGBA;
  RgbaPicture& picture = result.Picture;
  picture.Width = static_cast<int>(image.width);
  picture.Height = static_cast<int>(image.height);
  picture.Pixels.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, picture.Pixels.data(), 0, nullptr) == 0) {
    result.Error = DamagedText(image.message);
    // Drops partly decoded pixels, so a failed read returns none.
    result.Picture = {};
  }
  png_image_free(&image);
  return result;
}

}  // namespace brisel
