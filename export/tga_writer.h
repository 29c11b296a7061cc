#pragma once

#include <cstdio>

#include "export/capture_image.h"

namespace brisel {

// An uncompressed 32-bit true-colour Targa with its origin at the bottom
// left: the 18-byte header, then the pixels in B, G, R, A order, bottom row
// first. False on a short write or a side longer than the format holds.
bool WriteTgaImage(CaptureImage& image, std::FILE* stream);

}  // namespace brisel
