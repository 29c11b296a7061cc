#include "export/jpeg_writer.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include <csetjmp>
#include <cstdint>
#include <vector>

#include "export/channel_order_scope.h"

namespace brisel {
namespace {

constexpr int kQuality = 75;

// libjpeg's own error exit ends the process; this one jumps back to the
// writer instead.
struct JumpingErrorManager {
  jpeg_error_mgr Manager;
  std::jmp_buf Return;
};

[[noreturn]] void JumpBack(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JumpingErrorManager*>(info->err)->Return, 1);
}

// 4:1:1: every luma block row of four blocks shares one block of each
// chroma channel.
void SetSampling411(jpeg_compress_struct& info) {
  info.comp_info[0].h_samp_factor = 4;
  info.comp_info[0].v_samp_factor = 1;
  for (int chroma = 1; chroma <= 2; ++chroma) {
    info.comp_info[chroma].h_samp_factor = 1;
    info.comp_info[chroma].v_samp_factor = 1;
  }
}

}  // namespace

// Everything with a destructor is made before the setjmp, so the jump back
// from an error skips none.
bool WriteJpegImage(CaptureImage& image, std::FILE* stream) {
  jpeg_compress_struct info{};
  JumpingErrorManager errors{};
  info.err = jpeg_std_error(&errors.Manager);
  errors.Manager.error_exit = JumpBack;
  const ChannelOrderScope order(image, CaptureImage::ChannelOrder::RGBA);
  const std::uint8_t* pixels = image.Pixels().data();
  const auto width = static_cast<std::size_t>(image.Width());
  std::vector<JSAMPLE> rgbRow(width * 3);
  if (setjmp(errors.Return)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, stream);
  info.image_width = static_cast<JDIMENSION>(image.Width());
  info.image_height = static_cast<JDIMENSION>(image.Height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_colorspace(&info, JCS_YCbCr);
  SetSampling411(info);
  jpeg_set_quality(&info, kQuality, TRUE);
  jpeg_start_compress(&info, TRUE);
  JSAMPROW rows[1] = {rgbRow.data()};
  // The picture's rows run bottom-up, a JPEG's top-down.
  while (info.next_scanline < info.image_height) {
    const std::uint8_t* rgba = pixels + (info.image_height - 1 - info.next_scanline) * width * 4;
    for (std::size_t x = 0; x < width; ++x)
      for (std::size_t channel = 0; channel < 3; ++channel) rgbRow[x * 3 + channel] = rgba[x * 4 + channel];
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace brisel
