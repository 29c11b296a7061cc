#pragma once

#include <string>
#include <string_view>

#include "core/rgba_picture.h"

namespace brisel {

// A picture read, or why it could not be: the system's reason for a file
// that cannot be opened, the decoder's for damaged data.
struct PictureReadResult {
  RgbaPicture Picture;
  std::string Error;  // empty when the picture was read

  bool Read() const { return Error.empty(); }
};

// Larger pictures are refused before any pixel is decoded, so damaged or
// hostile sizes cannot make the reader allocate without bound.
inline constexpr int kMaxPictureSide = 16384;
inline constexpr long long kMaxPicturePixels = 64LL * 1024 * 1024;

// Why a picture of this size is refused; empty when it is not.
std::string PictureSizeProblem(long long width, long long height);

// PNG or JPEG, told apart by their signatures rather than by any name.
PictureReadResult DecodePicture(std::string_view bytes);
PictureReadResult ReadPictureFile(const std::string& path);

}  // namespace brisel
