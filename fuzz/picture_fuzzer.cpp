// Feeds arbitrary bytes to the reference picture reader: a picture it
// accepts has a size within the limits and every pixel, one it refuses
// says why and holds no pixels.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "export/picture_reader.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const brisel::PictureReadResult read =
      brisel::DecodePicture(std::string_view(reinterpret_cast<const char*>(data), size));
  const brisel::RgbaPicture& picture = read.Picture;
  if (!read.Read()) {
    brisel::fuzz::Require(picture.Pixels.empty(), "a refused picture holds no pixels");
    return 0;
  }
  brisel::fuzz::Require(brisel::PictureSizeProblem(picture.Width, picture.Height).empty(),
                        "the size is within the limits");
  brisel::fuzz::Require(picture.Pixels.size() == static_cast<std::size_t>(picture.Width) *
                                                     static_cast<std::size_t>(picture.Height) * 4,
                        "every pixel is read");
  return 0;
}
