#pragma once

#include <cstdio>

#include "export/capture_image.h"

namespace brisel {

// A baseline JPEG of quality 75, YCbCr with 4:1:1 sampling (four luma
// samples across for one of each chroma), stored top row first; the alpha
// channel is dropped. False when libjpeg reports an error (a short write
// among them).
bool WriteJpegImage(CaptureImage& image, std::FILE* stream);

}  // namespace brisel
