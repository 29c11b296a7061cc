#pragma once

#include <cstdio>

#include "export/capture_image.h"

namespace brisel {

// An 8-bit RGBA PNG, not interlaced, stored top row first. False when
// libpng reports an error (a short write among them).
bool WritePngImage(CaptureImage& image, std::FILE* stream);

}  // namespace brisel
