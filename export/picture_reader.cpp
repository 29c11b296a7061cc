/*
 * Reads a picture file and picks the PNG or JPEG decoder by the leading bytes, not by the file's
 * name.
 */
#include "export/picture_reader.h"

#include <cstring>

#include "core/file_contents.h"
#include "export/jpeg_reader.h"
#include "export/png_reader.h"

namespace brisel {

std::string PictureSizeProblem(long long width, long long height) {
  if (width <= 0 || height <= 0) return "the picture has no pixels";
  // The sides are tested first, so the product is formed only for sides within the limit.
  if (width > kMaxPictureSide || height > kMaxPictureSide || width * height > kMaxPicturePixels)
    return "the picture is too large (" + std::to_string(width) + " x " + std::to_string(height) +
           " pixels; at most " + std::to_string(kMaxPictureSide) + " a side and " +
           std::to_string(kMaxPicturePixels / (1024 * 1024)) + " megapixels)";
  // An empty text means the size is acceptable; DecodeJpeg stores it directly as its result's
  // error.
  return {};
}

PictureReadResult DecodePicture(std::string_view bytes) {
  if (HasPngSignature(bytes)) return DecodePng(bytes);
  if (HasJpegSignature(bytes)) return DecodeJpeg(bytes);
  return {{}, "not a PNG or JPEG picture"};
}

PictureReadResult ReadPictureFile(const std::string& path) {
  const FileContents contents = ReadFileContents(path);
  if (contents.Error != 0) return {{}, std::strerror(contents.Error)};
  return DecodePicture(contents.Bytes);
}

}  // namespace brisel
