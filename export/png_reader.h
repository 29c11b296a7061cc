#pragma once

#include <string_view>

#include "export/picture_reader.h"

namespace brisel {

// Whether the bytes start with the PNG signature.
bool HasPngSignature(std::string_view bytes);

// Any PNG colour type and depth, as 8-bit RGBA (libpng's simplified reader).
PictureReadResult DecodePng(std::string_view bytes);

}  // namespace brisel
