#pragma once

#include <string_view>

#include "export/picture_reader.h"

namespace brisel {

// Whether the bytes start with a JPEG start-of-image marker.
bool HasJpegSignature(std::string_view bytes);

// A greyscale or colour JPEG as opaque 8-bit RGBA. Data that ends before
// the picture does is refused rather than shown half grey.
PictureReadResult DecodeJpeg(std::string_view bytes);

}  // namespace brisel
