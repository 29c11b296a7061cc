/*
 * Decodes a JPEG held in memory to RGBA pixels with libjpeg and turns the library's errors into
 * the result's error text. The callbacks reach the decoder through ErrorTrap: a fatal error jumps
 * back to the setjmp in DecodeJpeg, while an early end of the data just sets a flag that the row
 * loop checks. The size is checked between reading the header and allocating the pixels. Each way
 * out destroys the decompressor, and a failed decode returns no pixels.
 */
#include "export/jpeg_reader.h"

// jpeglib.h needs FILE and size_t declared before it.
#include <cstddef>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <csetjmp>
#include <vector>

namespace brisel {
namespace {

// libjpeg's errors jump back to the decoder with their text; its warnings
// are kept quiet, but data that ends early is remembered.
struct ErrorTrap {
  // Has to stay the first member: libjpeg hands back a pointer to it, which TrapOf casts to the
  // whole ErrorTrap.
  jpeg_error_mgr Manager;
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX] = {};
  bool EndedEarly = false;
};

ErrorTrap& TrapOf(j_common_ptr info) { return *reinterpret_cast<ErrorTrap*>(info->err); }

[[noreturn]] void JumpBack(j_common_ptr info) {
  ErrorTrap& trap = TrapOf(info);
  info->err->format_message(info, trap.Message);
  std::longjmp(trap.Jump, 1);
}

void NoteWarning(j_common_ptr info, int level) {
  // libjpeg passes level -1 for warnings and 0 or more for trace messages. Other warnings are
  // dropped and decoding goes on.
  if (level == -1 && info->err->msg_code == JWRN_JPEG_EOF) {
    ErrorTrap& trap = TrapOf(info);
    trap.EndedEarly = true;
    info->err->format_message(info, trap.Message);
  }
}

// Replaces libjpeg's default, which prints to stderr.
void KeepQuiet(j_common_ptr /*info*/) {}

std::string DamagedText(const char* why) { return std::string("damaged JPEG data (") + why + ")"; }

}  // namespace

bool HasJpegSignature(std::string_view bytes) {
  return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
         static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

// Everything with a destructor is made before the setjmp, so a jump back
// skips none.
PictureReadResult DecodeJpeg(std::string_view bytes) {
  PictureReadResult result;
  std::vector<JSAMPLE> row;
  jpeg_decompress_struct info{};
  ErrorTrap trap;
  info.err = jpeg_std_error(&trap.Manager);
  trap.Manager.error_exit = JumpBack;
  trap.Manager.emit_message = NoteWarning;
  trap.Manager.output_message = KeepQuiet;
  // Set before jpeg_create_decompress, which can already raise an error; `info` is zeroed, so
  // destroying it is valid even then.
  if (setjmp(trap.Jump)) {
    jpeg_destroy_decompress(&info);
    result.Picture = {};
    result.Error = DamagedText(trap.Message);
    return result;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  result.Error = PictureSizeProblem(info.image_width, info.image_height);
  if (!result.Read()) {
    jpeg_destroy_decompress(&info);
    return result;
  }
  // jpeg_read_header sets a default here and jpeg_start_decompress acts on it, so the choice has
  // to fall between the two.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  RgbaPicture& picture = result.Picture;
  picture.Width = static_cast<int>(info.output_width);
  picture.Height = static_cast<int>(info.output_height);
  picture.Pixels.resize(static_cast<std::size_t>(picture.Width) * static_cast<std::size_t>(picture.Height) *
                        4);
  row.resize(static_cast<std::size_t>(picture.Width) * 3);
  std::uint8_t* out = picture.Pixels.data();
  // After an early end libjpeg would go on supplying filler rows; the flag stops the loop instead.
  // Each row grows from three to four bytes a pixel.
  while (info.output_scanline < info.output_height && !trap.EndedEarly) {
    JSAMPROW rows[] = {row.data()};
    jpeg_read_scanlines(&info, rows, 1);
    for (std::size_t x = 0; x < row.size(); x += 3) {
      *out++ = row[x];
      *out++ = row[x + 1];
      *out++ = row[x + 2];
      *out++ = 0xFF;
    }
  }
  // Checked before jpeg_finish_decompress: if the data runs out only there, all rows have been
  // read and the picture is kept.
  if (trap.EndedEarly) {
    jpeg_destroy_decompress(&info);
    result.Picture = {};
    result.Error = DamagedText(trap.Message);
    return result;
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return result;
}

}  // namespace brisel
