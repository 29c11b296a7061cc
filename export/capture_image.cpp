/*
 * Reads the OpenGL viewport into a CaptureImage and saves such an image in a format chosen by the
 * file name. Saving looks the writer up in a table, lets it fill the atomic file's stream and
 * commits only when it reports success. Writers take the image by non-const reference because they
 * may reorder its channels in place while they run.
 */
#include "export/capture_image.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <utility>

#include "core/atomic_file.h"
#include "export/bmp_writer.h"
#include "export/jpeg_writer.h"
#include "export/png_writer.h"
#include "export/tga_writer.h"

namespace brisel {
namespace {

using ImageWriter = bool (*)(CaptureImage&, std::FILE*);

struct ImageFormat {
  const char* Ending;
  ImageWriter Write;
};

constexpr std::array<ImageFormat, 4> kFormats{{
    {"bmp", WriteBmpImage},
    {"jpg", WriteJpegImage},
    {"png", WritePngImage},
    {"tga", WriteTgaImage},
}};

// The writer whose ending matches the path's last three characters in any
// letter case; null for none.
ImageWriter WriterFor(const std::string& path) {
  // Without this check the unsigned subtraction below would wrap for a shorter path. No dot is
  // looked for, and "photo.jpeg" finds no writer since it ends in "peg".
  if (path.size() < 3) return nullptr;
  std::string ending = path.substr(path.size() - 3);
  std::transform(ending.begin(), ending.end(), ending.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const ImageFormat& format : kFormats)
    if (ending == format.Ending) return format.Write;
  return nullptr;
}

}  // namespace

CaptureImage::CaptureImage(int width, int height, std::vector<std::uint8_t> pixels, ChannelOrder order)
    : width_(width), height_(height), pixels_(std::move(pixels)), order_(order) {}

bool CaptureImage::SwitchOrder(ChannelOrder order) {
  if (order == order_) return false;
  // The swap is its own inverse, so the same loop serves both directions; green and alpha stay
  // where they are.
  for (std::size_t at = 0; at + 3 < pixels_.size(); at += 4) std::swap(pixels_[at], pixels_[at + 2]);
  order_ = order;
  return true;
}

std::optional<CaptureImage> ReadViewportImage() {
  // The zeros make a failed query look like an empty viewport, which returns none below.
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  const int width = viewport[2];
  const int height = viewport[3];
  if (width <= 0 || height <= 0) return std::nullopt;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  // Errors left by earlier drawing are not the read's; GL keeps at most one
  // flag per kind of error.
  for (int flag = 0; flag < 8 && glGetError() != GL_NO_ERROR; ++flag) {
  }
  glFinish();
  // These four settings make GL write exactly width * 4 bytes per row from the start of the
  // buffer; a leftover row length or skip could push the write past its end. They stay set
  // afterwards.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glPixelStorei(GL_PACK_SKIP_ROWS, 0);
  glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  if (glGetError() != GL_NO_ERROR) return std::nullopt;
  return CaptureImage(width, height, std::move(pixels), CaptureImage::ChannelOrder::RGBA);
}

ImageWriteStatus SaveCaptureImage(CaptureImage& image, const std::string& path) {
  const ImageWriter write = WriterFor(path);
  if (write == nullptr) return ImageWriteStatus::UnknownFormat;
  // Opened only once a writer is known, so an unknown ending never gets as far as the file.
  AtomicFileWriter file(path);
  if (!file.IsOpen() || !write(image, file.Stream())) return ImageWriteStatus::Failed;
  return file.Commit() == 0 ? ImageWriteStatus::Written : ImageWriteStatus::Failed;
}

}  // namespace brisel
