#pragma once

#include <cstdio>

#include "export/capture_image.h"

namespace brisel {

// A 32-bit uncompressed Windows bitmap: the 54-byte file and info headers,
// then the pixels in B, G, R, A order, bottom row first, rows unpadded.
// False on a short write.
bool WriteBmpImage(CaptureImage& image, std::FILE* stream);

}  // namespace brisel
