/*
 * Saves small pictures through SaveCaptureImage into a temporary folder and checks what arrives
 * there. BMP and Targa files are compared byte for byte, while PNG and JPEG files are decoded
 * first. Pictures hold their bottom row first and the decoders return the top row first, so those
 * comparisons turn the rows over. The later tests make saving fail and check that a file already
 * there survives. Several tests also check that the picture keeps its channel order and pixels,
 * although a writer may need another order.
 */
#include "export/capture_image.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include "support/png_pixels.h"
#include "support/temp_folder.h"

namespace brisel {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Order = CaptureImage::ChannelOrder;

// 3 × 2 pixels, bottom row first, every byte different: pixel p holds
// (10p + 1, 10p + 2, 10p + 3, 10p + 4) as R, G, B, A.
Bytes ThreeByTwoRgba() {
  // The last pixel holds 51 to 54, so a misplaced row, pixel or channel shows up in a comparison.
  Bytes pixels;
  for (int p = 0; p < 6; ++p)
    for (int channel = 1; channel <= 4; ++channel)
      pixels.push_back(static_cast<std::uint8_t>(10 * p + channel));
  return pixels;
}

CaptureImage ThreeByTwo() { return CaptureImage(3, 2, ThreeByTwoRgba(), Order::RGBA); }

// The same pixels with bytes 0 and 2 of each exchanged.
Bytes AsBgra(Bytes pixels) {
  // Pixel 1 2 3 4 becomes 3 2 1 4. The swap is its own inverse, and the length must be a multiple
  // of four.
  for (std::size_t at = 0; at < pixels.size(); at += 4) std::swap(pixels[at], pixels[at + 2]);
  return pixels;
}

Bytes Concatenated(Bytes head, const Bytes& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

TEST(CaptureImageTest, SwitchingOrderSwapsRedAndBlueOnlyWhenTheOrderChanges) {
  CaptureImage image = ThreeByTwo();
  // The result tells whether the bytes were rearranged; asking for the order already held changes
  // nothing.
  EXPECT_FALSE(image.SwitchOrder(Order::RGBA));
  EXPECT_EQ(image.Pixels(), ThreeByTwoRgba());
  EXPECT_TRUE(image.SwitchOrder(Order::BGRA));
  EXPECT_EQ(image.Order(), Order::BGRA);
  EXPECT_EQ(image.Pixels(), AsBgra(ThreeByTwoRgba()));
  EXPECT_TRUE(image.SwitchOrder(Order::RGBA));
  EXPECT_EQ(image.Pixels(), ThreeByTwoRgba());
}

TEST(CaptureImageTest, BmpOfThreeByTwoIsTheHeadersAndTheBgraPixelsBottomRowFirst) {
  // A row is 3 * 4 = 12 bytes, already a multiple of four, so the rows need no padding and the
  // pixels follow the headers directly.
  const Bytes headers = {
      'B', 'M', 78, 0, 0,  0,         // file size 54 + 24
      0,   0,   0,  0,                // reserved
      54,  0,   0,  0,                // pixel offset
      40,  0,   0,  0,                // info header size
      3,   0,   0,  0, 2,  0,  0, 0,  // width, height
      1,   0,   32, 0,                // planes, bits per pixel
      0,   0,   0,  0, 0,  0,  0, 0,  // compression, image size
      64,  11,  0,  0, 64, 11, 0, 0,  // 2880 pixels per metre both ways
      0,   0,   0,  0, 0,  0,  0, 0,  // colours used, important
  };
  testing::TempFolder folder;
  CaptureImage image = ThreeByTwo();
  ASSERT_EQ(SaveCaptureImage(image, folder.File("shot.bmp")), ImageWriteStatus::Written);
  EXPECT_EQ(testing::ReadBytes(folder.File("shot.bmp")), Concatenated(headers, AsBgra(ThreeByTwoRgba())));
  // The file holds BGRA, yet the caller's picture must come back in the order it had before
  // saving.
  EXPECT_EQ(image.Order(), Order::RGBA);
  EXPECT_EQ(image.Pixels(), ThreeByTwoRgba());
}

TEST(CaptureImageTest, TgaOfThreeByTwoIsTheHeaderAndTheBgraPixelsBottomRowFirst) {
  const Bytes header = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 32, 0};
  testing::TempFolder folder;
  CaptureImage image = ThreeByTwo();
  ASSERT_EQ(SaveCaptureImage(image, folder.File("shot.tga")), ImageWriteStatus::Written);
  // Comparing whole vectors also checks the length: 18 header bytes and 24 pixel bytes, with
  // nothing after them.
  EXPECT_EQ(testing::ReadBytes(folder.File("shot.tga")), Concatenated(header, AsBgra(ThreeByTwoRgba())));
  EXPECT_EQ(image.Pixels(), ThreeByTwoRgba());
}

// A picture decoded back to RGBA (or RGB) rows, top row first.
struct Decoded {
  int Width = 0;
  int Height = 0;
  // Bytes per pixel, or 0 when nothing was decoded.
  int Components = 0;
  Bytes Pixels;
  // Horizontal factor first, then vertical. Only ReadJpeg fills the sampling factors and the
  // colour space.
  int LumaSampling[2] = {0, 0};
  int ChromaSampling[2] = {0, 0};
  J_COLOR_SPACE ColourSpace = JCS_UNKNOWN;
};

Decoded ReadPng(const std::string& path) {
  const testing::PngPixels png = testing::ReadPng(path);
  return {png.Width, png.Height, png.Rgba.empty() ? 0 : 4, png.Rgba};
}

Decoded ReadJpeg(const std::string& path) {
  Decoded decoded;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  // The sizes stay 0, so the caller's check of the width fails rather than the decoder running on
  // a null file.
  if (file == nullptr) return decoded;
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);  // a broken file ends the test program
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  // The file's own colour space and sampling factors are known once the header is read. They are
  // copied out here because destroying the decoder frees the component table.
  decoded.ColourSpace = info.jpeg_color_space;
  decoded.LumaSampling[0] = info.comp_info[0].h_samp_factor;
  decoded.LumaSampling[1] = info.comp_info[0].v_samp_factor;
  decoded.ChromaSampling[0] = info.comp_info[1].h_samp_factor;
  decoded.ChromaSampling[1] = info.comp_info[1].v_samp_factor;
  // Must come after reading the header, which sets a default output space, and before
  // decompression starts, which fixes the output format.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  // The output sizes are filled in by jpeg_start_decompress, so they cannot be read earlier.
  decoded.Width = static_cast<int>(info.output_width);
  decoded.Height = static_cast<int>(info.output_height);
  decoded.Components = info.output_components;
  const std::size_t rowBytes = info.output_width * static_cast<std::size_t>(info.output_components);
  decoded.Pixels.resize(rowBytes * info.output_height);
  while (info.output_scanline < info.output_height) {
    // Each call advances output_scanline, so the target row is worked out afresh every time round.
    JSAMPROW row = decoded.Pixels.data() + info.output_scanline * rowBytes;
    jpeg_read_scanlines(&info, &row, 1);
  }
  // Allowed only after every row has been read; the library treats finishing early as an error.
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  std::fclose(file);
  return decoded;
}

// The RGB of image pixel (x, y), y counted from the bottom.
std::uint8_t Channel(const CaptureImage& rgba, int x, int y, int channel) {
  // The picture must be in RGBA order for channel 0 to be red. In the 3 × 2 picture, (1, 1) with
  // channel 2 is byte (3 + 1) * 4 + 2 = 18, which holds 43.
  return rgba.Pixels()[(static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba.Width()) +
                        static_cast<std::size_t>(x)) *
                           4 +
                       static_cast<std::size_t>(channel)];
}

TEST(CaptureImageTest, PngReadsBackAsTheSamePixelsTopRowFirst) {
  testing::TempFolder folder;
  CaptureImage image = ThreeByTwo();
  image.SwitchOrder(Order::BGRA);  // the writer asks for its own order
  ASSERT_EQ(SaveCaptureImage(image, folder.File("shot.png")), ImageWriteStatus::Written);
  EXPECT_EQ(image.Order(), Order::BGRA);
  EXPECT_EQ(image.Pixels(), AsBgra(ThreeByTwoRgba()));

  const Decoded png = ReadPng(folder.File("shot.png"));
  ASSERT_EQ(png.Width, 3);
  ASSERT_EQ(png.Height, 2);
  const Bytes rgba = ThreeByTwoRgba();
  // A row is 12 bytes, so exchanging the two halves puts the top row first, beginning with pixel
  // 31 32 33 34.
  const Bytes topRowFirst =
      Concatenated(Bytes(rgba.begin() + 12, rgba.end()), Bytes(rgba.begin(), rgba.begin() + 12));
  EXPECT_EQ(png.Pixels, topRowFirst);
}

// Wide bands of colour, one per quarter of the height, each a gentle
// gradient: what 4:1:1 keeps well, and the bands tell top from bottom.
CaptureImage ColourBands(int width, int height) {
  const std::uint8_t bands[4][3] = {{200, 40, 40}, {40, 180, 60}, {50, 60, 200}, {230, 220, 90}};
  Bytes pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Integer division picks the band: at height 48, rows 0 to 11 give band 0 and row 47 gives
      // 188 / 48 = 3.
      const std::uint8_t* band = bands[y * 4 / height];
      // At width 64 the gradient adds 0 to 7, so the largest value is 237 and nothing wraps past
      // 255.
      for (int channel = 0; channel < 3; ++channel)
        pixels.push_back(static_cast<std::uint8_t>(band[channel] + x / 8));
      pixels.push_back(255);
    }
  return CaptureImage(width, height, std::move(pixels), Order::RGBA);
}

TEST(CaptureImageTest, JpegIsYCbCr411AndReadsBackCloseToThePicture) {
  testing::TempFolder folder;
  CaptureImage image = ColourBands(64, 48);
  ASSERT_EQ(SaveCaptureImage(image, folder.File("shot.jpg")), ImageWriteStatus::Written);
  EXPECT_EQ(image.Order(), Order::RGBA);

  const Decoded jpeg = ReadJpeg(folder.File("shot.jpg"));
  EXPECT_EQ(jpeg.ColourSpace, JCS_YCbCr);
  // Four luma samples across for each chroma sample, and one down, are what 4:1:1 means.
  EXPECT_EQ(jpeg.LumaSampling[0], 4);
  EXPECT_EQ(jpeg.LumaSampling[1], 1);
  EXPECT_EQ(jpeg.ChromaSampling[0], 1);
  EXPECT_EQ(jpeg.ChromaSampling[1], 1);
  ASSERT_EQ(jpeg.Width, 64);
  ASSERT_EQ(jpeg.Height, 48);
  ASSERT_EQ(jpeg.Components, 3);
  // JPEG is lossy, so the mean difference over 64 * 48 * 3 = 9216 values is limited instead of
  // asking for equality. An upside-down picture would fail clearly: the outer bands alone differ
  // by about 87 on average.
  double errorSum = 0.0;
  for (int row = 0; row < jpeg.Height; ++row)
    for (int x = 0; x < jpeg.Width; ++x)
      for (int channel = 0; channel < 3; ++channel) {
        const int read = jpeg.Pixels[(static_cast<std::size_t>(row) * 64 + static_cast<std::size_t>(x)) * 3 +
                                     static_cast<std::size_t>(channel)];
        // Decoded row 0 is the top of the picture, which is y = 47 there.
        errorSum += std::abs(read - Channel(image, x, jpeg.Height - 1 - row, channel));
      }
  EXPECT_LT(errorSum / (64.0 * 48.0 * 3.0), 4.0);
}

// A file name in mixed case and the first bytes expected in a file saved under it.
struct EndingCase {
  const char* Name;
  Bytes Signature;
};

class CaptureEndingTest : public ::testing::TestWithParam<EndingCase> {};

TEST_P(CaptureEndingTest, TheLastThreeLettersChooseTheFormatInAnyCase) {
  testing::TempFolder folder;
  CaptureImage image = ThreeByTwo();
  const std::string path = folder.File(GetParam().Name);
  ASSERT_EQ(SaveCaptureImage(image, path), ImageWriteStatus::Written);
  const Bytes written = testing::ReadBytes(path);
  // Checked first because the range taken below would otherwise run past the end of a short file.
  ASSERT_GE(written.size(), GetParam().Signature.size());
  EXPECT_EQ(
      Bytes(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(GetParam().Signature.size())),
      GetParam().Signature);
}

// A Targa has no signature: its first three bytes say no id, no colour map,
// true colour.
INSTANTIATE_TEST_SUITE_P(Endings, CaptureEndingTest,
                         ::testing::Values(EndingCase{"SHOT.BMP", {'B', 'M', 78}},
                                           EndingCase{"shot.Png", {0x89, 'P', 'N', 'G'}},
                                           EndingCase{"shot.JPG", {0xFF, 0xD8, 0xFF}},
                                           EndingCase{"shot.tGa", {0, 0, 2}}));

TEST(CaptureImageTest, AnUnknownEndingWritesNothing) {
  // The last three letters of shot.jpeg are peg, which is no known ending, and bm is too short to
  // have three letters at all.
  for (const char* name : {"shot.gif", "shot.jpeg", "shot", "bm"}) {
    // A fresh folder for each name, so that a file left by one name is not blamed on the next.
    testing::TempFolder folder;
    CaptureImage image = ThreeByTwo();
    EXPECT_EQ(SaveCaptureImage(image, folder.File(name)), ImageWriteStatus::UnknownFormat) << name;
    EXPECT_TRUE(folder.Entries().empty()) << name;
  }
}

TEST(CaptureImageTest, AFolderThatDoesNotExistFails) {
  testing::TempFolder folder;
  CaptureImage image = ThreeByTwo();
  EXPECT_EQ(SaveCaptureImage(image, folder.File("missing/shot.png")), ImageWriteStatus::Failed);
  EXPECT_TRUE(folder.Entries().empty());
}

TEST(CaptureImageTest, AReadOnlyFolderFailsAndKeepsThePreviousFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  testing::TempFolder folder;
  const std::string path = folder.File("shot.bmp");
  testing::WriteFile(path, "previous");
  // This mode forbids creating, renaming or deleting entries in the folder, but not writing to a
  // file already there. Opening shot.bmp directly could therefore still overwrite it.
  ASSERT_EQ(chmod(folder.Path().c_str(), 0555), 0);
  CaptureImage image = ThreeByTwo();
  // An EXPECT, not an ASSERT, so that the test goes on to restore the folder's permissions,
  // without which its contents could not be deleted.
  EXPECT_EQ(SaveCaptureImage(image, path), ImageWriteStatus::Failed);
  chmod(folder.Path().c_str(), 0755);
  EXPECT_EQ(testing::ReadFile(path), "previous");
}

// A file size limit makes the writes run short, even for root.
class ShortWriteTest : public ::testing::TestWithParam<const char*> {
 protected:
  // The order matters: the old limit is saved first, and SIGXFSZ is ignored before the limit
  // drops, since its default action ends the process. Once ignored, a write beyond the limit fails
  // with an error instead.
  void SetUp() override {
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved_), 0);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved_;
    // Only the soft limit is lowered, which an unprivileged process may raise again up to the hard
    // one. The 8 bytes of the previous file still fit.
    limited.rlim_cur = 256;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  }
  void TearDown() override {
    // The limit goes back before the signal handler, so the default action is never in force while
    // the low limit still applies.
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  // The limits and the handler found at SetUp. They belong to the whole process, so later tests
  // would inherit the changes if they were not put back.
  rlimit saved_{};
  void (*previousHandler_)(int) = nullptr;
};

TEST_P(ShortWriteTest, FailsAndKeepsThePreviousFile) {
  testing::TempFolder folder;
  const std::string path = folder.File(GetParam());
  testing::WriteFile(path, "previous");
  // Noise does not compress, so every format outgrows the limit.
  Bytes noise(64 * 64 * 4);
  // A fixed seed gives the same picture on every run. Unsigned overflow wraps by definition, and
  // the byte comes from bits 16 to 23 because the low bits of such a generator repeat quickly.
  unsigned state = 12345;
  for (std::uint8_t& byte : noise)
    byte = static_cast<std::uint8_t>((state = state * 1103515245u + 12345u) >> 16);
  CaptureImage image(64, 64, noise, Order::RGBA);
  EXPECT_EQ(SaveCaptureImage(image, path), ImageWriteStatus::Failed);
  EXPECT_EQ(testing::ReadFile(path), "previous");
  // Only the previous file may remain; a partly written temporary file would count as a second
  // entry.
  EXPECT_EQ(folder.Entries().size(), 1u);
  // The order and pixels must be restored on the failing path too, not just after a successful
  // save.
  EXPECT_EQ(image.Order(), Order::RGBA);
  EXPECT_EQ(image.Pixels(), noise);
}

// The ending picks the writer, so each format goes through the same failure.
INSTANTIATE_TEST_SUITE_P(Formats, ShortWriteTest,
                         ::testing::Values("shot.bmp", "shot.png", "shot.jpg", "shot.tga"));

}  // namespace
}  // namespace brisel
