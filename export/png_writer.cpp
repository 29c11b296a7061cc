#include "export/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstddef>
#include <cstdint>

#include "export/channel_order_scope.h"

namespace brisel {
namespace {

// Errors come back as a false result, not as text on the terminal; a
// warning changes nothing written.
[[noreturn]] void JumpBack(png_structp png, png_const_charp /*message*/) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp /*png*/, png_const_charp /*message*/) {}

}  // namespace

// libpng reports errors by jumping back to the setjmp below; everything
// with a destructor is made before it, so the jump skips none.
bool WritePngImage(CaptureImage& image, std::FILE* stream) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpBack, IgnoreWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  const ChannelOrderScope order(image, CaptureImage::ChannelOrder::RGBA);
  const std::uint8_t* pixels = image.Pixels().data();
  const auto rowBytes = static_cast<std::size_t>(image.Width()) * 4;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, stream);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.Width()), static_cast<png_uint_32>(image.Height()),
               8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // The picture's rows run bottom-up, a PNG's top-down.
  for (int row = image.Height() - 1; row >= 0; --row)
    png_write_row(png, pixels + static_cast<std::size_t>(row) * rowBytes);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace brisel
