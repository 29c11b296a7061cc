/*
 * Writes small pictures to a temporary folder, reads them back with ReadPictureFile and compares
 * size and pixels. Damaged, foreign and missing files must give an error text and no pixels. The
 * size limits are checked by calling PictureSizeProblem directly, so no huge picture is needed.
 */
#include "export/picture_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/picture_files.h"
#include "support/temp_folder.h"

namespace brisel {
namespace {

using testing::Rgba;

constexpr Rgba kRed{200, 30, 40, 255};
// Partly transparent, for the PNG test only; JPEG has no alpha channel, so its tests use the
// opaque kTeal.
constexpr Rgba kTealHalfSeen{20, 160, 150, 128};
constexpr Rgba kTeal{20, 160, 150, 255};

bool Near(const Rgba& a, const Rgba& b, int tolerance) {
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::abs(a[i] - b[i]) > tolerance) return false;
  return true;
}

class PictureReaderTest : public ::testing::Test {
 protected:
  testing::TempFolder folder;
};

TEST_F(PictureReaderTest, APngComesBackPixelForPixelWithItsAlpha) {
  const RgbaPicture written = testing::TwoHalvesPicture(6, 3, kRed, kTealHalfSeen);
  ASSERT_TRUE(testing::WritePicture(written, folder.File("halves.png")));
  const PictureReadResult read = ReadPictureFile(folder.File("halves.png"));
  ASSERT_TRUE(read.Read()) << read.Error;
  EXPECT_EQ(read.Picture.Width, 6);
  EXPECT_EQ(read.Picture.Height, 3);
  EXPECT_EQ(read.Picture.Pixels, written.Pixels);
}

// JPEG is lossy: colours come back close, and opaque; the top row is the
// file's first, so nothing is upside down.
TEST_F(PictureReaderTest, AJpegComesBackOpaqueWithItsColoursNearlyKept) {
  RgbaPicture written = testing::TwoHalvesPicture(32, 32, kRed, kTeal);
  // 16 rows of 32 pixels at 4 bytes each; i + 1 is the green byte. Green 250 differs from the 30
  // and 160 below by 220 and 90, far over the tolerance of 24, so swapped rows would show.
  for (std::size_t i = 0; i < 16 * 4 * 32; i += 4) written.Pixels[i + 1] = 250;  // the top half yellowish
  ASSERT_TRUE(testing::WritePicture(written, folder.File("halves.jpg")));
  const PictureReadResult read = ReadPictureFile(folder.File("halves.jpg"));
  ASSERT_TRUE(read.Read()) << read.Error;
  ASSERT_EQ(read.Picture.Width, 32);
  ASSERT_EQ(read.Picture.Height, 32);
  // The samples lie 12 pixels or so from the middle lines, where JPEG smears the colours into each
  // other.
  for (const auto& [x, y] : {std::pair{4, 4}, std::pair{28, 4}, std::pair{4, 28}, std::pair{28, 28}})
    EXPECT_TRUE(Near(testing::PixelOf(read.Picture, x, y), testing::PixelOf(written, x, y), 24))
        << x << ", " << y;
}

TEST_F(PictureReaderTest, WhatCannotBeReadSaysWhy) {
  ASSERT_TRUE(
      testing::WritePicture(testing::TwoHalvesPicture(64, 64, kRed, kTeal), folder.File("whole.png")));
  ASSERT_TRUE(
      testing::WritePicture(testing::TwoHalvesPicture(64, 64, kRed, kTeal), folder.File("whole.jpg")));
  const std::string png = testing::ReadFile(folder.File("whole.png"));
  const std::string jpeg = testing::ReadFile(folder.File("whole.jpg"));
  // The first half keeps the signature, so the file is still recognised by its format and fails as
  // damaged, not as a foreign file.
  testing::WriteFile(folder.File("cut.png"), png.substr(0, png.size() / 2));
  testing::WriteFile(folder.File("cut.jpg"), jpeg.substr(0, jpeg.size() / 2));
  std::string badCrc = png;
  // 8 bytes of signature, 4 of length, 4 of type and 13 of header data put the CRC at byte 29. XOR
  // with a nonzero value is sure to change it.
  badCrc[29] = static_cast<char>(badCrc[29] ^ 0x55);  // inside the header chunk's CRC
  testing::WriteFile(folder.File("crc.png"), badCrc);
  testing::WriteFile(folder.File("notes.png"), "just some text\n");
  testing::WriteFile(folder.File("empty.jpg"), "");

  struct Case {
    const char* Name;
    const char* ErrorStart;
  };
  for (const Case& c :
       {Case{"missing.png", "No such file or directory"}, Case{"notes.png", "not a PNG or JPEG picture"},
        Case{"empty.jpg", "not a PNG or JPEG picture"}, Case{"cut.png", "damaged PNG data ("},
        Case{"crc.png", "damaged PNG data ("}, Case{"cut.jpg", "damaged JPEG data ("}}) {
    const PictureReadResult read = ReadPictureFile(folder.File(c.Name));
    EXPECT_FALSE(read.Read()) << c.Name;
    EXPECT_TRUE(read.Error.starts_with(c.ErrorStart)) << c.Name << ": " << read.Error;
    // Rows decoded before the damage must not be handed out.
    EXPECT_TRUE(read.Picture.Pixels.empty()) << c.Name;
  }
  EXPECT_EQ(ReadPictureFile(folder.Path().string()).Error, "Is a directory");
}

TEST(PictureSizeTest, SizesBeyondTheLimitsAreRefusedBeforeDecoding) {
  struct Case {
    long long Width;
    long long Height;
    bool Refused;
  };
  // 8192 x 8192 is exactly 64 x 1024 x 1024 pixels and still allowed. 16384 x 8192 is twice that
  // and refused, though each side is within its limit.
  for (const Case& c : {Case{1, 1, false}, Case{kMaxPictureSide, 1, false},
                        Case{kMaxPictureSide + 1, 1, true}, Case{1, kMaxPictureSide + 1, true},
                        Case{8192, 8192, false}, Case{16384, 8192, true}, Case{0, 10, true}}) {
    EXPECT_EQ(!PictureSizeProblem(c.Width, c.Height).empty(), c.Refused) << c.Width << " x " << c.Height;
  }
  EXPECT_EQ(PictureSizeProblem(20000, 10),
            "the picture is too large (20000 x 10 pixels; at most 16384 a side and 64 megapixels)");
}

}  // namespace
}  // namespace brisel
