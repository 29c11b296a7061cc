/*
 * Checks how a picture becomes a texture and how large it is shown. The texture tests build small
 * pictures with known colours, convert them under a side limit, with or without free side lengths,
 * and compare sizes and texels. The quad test compares the picture's half sizes with the extent
 * seen in a parallel and a perspective projection.
 */
#include "view/reference_image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "support/picture_files.h"

namespace brisel {
namespace {

using testing::Rgba;

constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

// Texels are stored row by row with 4 bytes each: in a texture 8 wide, (3, 1) starts at byte (8 +
// 3) x 4 = 44. The caller keeps x and y in range.
Rgba TexelOf(const ReferenceTexture& texture, int x, int y) {
  const auto at =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(texture.Width) + static_cast<std::size_t>(x)) *
      4;
  return {texture.Texels[at], texture.Texels[at + 1], texture.Texels[at + 2], texture.Texels[at + 3]};
}

TEST(ReferenceTextureTest, PowerOfTwoSidesArePaddedWithTheLastColumnAndRow) {
  const RgbaPicture picture = testing::TwoHalvesPicture(6, 3, kBlack, kWhite);
  const ReferenceTexture texture = BuildReferenceTexture(picture, 64, false);
  ASSERT_EQ(texture.Width, 8);
  ASSERT_EQ(texture.Height, 4);
  EXPECT_DOUBLE_EQ(texture.UsedS, 6.0 / 8.0);
  EXPECT_DOUBLE_EQ(texture.UsedT, 3.0 / 4.0);
  for (int y = 0; y < 4; ++y) {
    // Columns 0 to 2 are black and 3 to 5 white. Columns 6 and 7 repeat column 5, and row 3
    // repeats row 2.
    for (int x = 0; x < 8; ++x) EXPECT_EQ(TexelOf(texture, x, y), x < 3 ? kBlack : kWhite) << x << ", " << y;
  }
}

TEST(ReferenceTextureTest, AnySideIsKeptWhereTheContextTakesIt) {
  const RgbaPicture picture = testing::TwoHalvesPicture(6, 3, kBlack, kWhite);
  const ReferenceTexture texture = BuildReferenceTexture(picture, 64, true);
  EXPECT_EQ(texture.Width, 6);
  EXPECT_EQ(texture.Height, 3);
  EXPECT_DOUBLE_EQ(texture.UsedS, 1.0);
  EXPECT_EQ(texture.Texels, picture.Pixels);
}

// Halving averages 2 x 2 blocks: a black and white column pair turns grey.
TEST(ReferenceTextureTest, ATooLargePictureIsHalvedUntilItFits) {
  RgbaPicture stripes{20, 4, {}};
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 20; ++x) {
      const Rgba& colour = x % 2 == 0 ? kBlack : kWhite;
      stripes.Pixels.insert(stripes.Pixels.end(), colour.begin(), colour.end());
    }
  }
  // With a limit of 8, 20 x 4 becomes 10 x 2, still too wide, and then 5 x 1. The first halving
  // turns 0 and 255 into 128; the second averages equal greys.
  const ReferenceTexture texture = BuildReferenceTexture(stripes, 8, true);
  EXPECT_EQ(texture.Width, 5);
  EXPECT_EQ(texture.Height, 1);
  EXPECT_EQ(TexelOf(texture, 2, 0), (Rgba{128, 128, 128, 255}));
}

TEST(ReferenceQuadTest, ThePictureIsAsWideAsTheViewShowsAtThePivot) {
  const RgbaPicture picture = testing::TwoHalvesPicture(400, 100, kBlack, kWhite);
  const ProjectionSetup parallel;  // -5 ... 5 across
  const ReferenceQuad flat = ReferenceImageQuad(picture, parallel, 12.0);
  EXPECT_DOUBLE_EQ(flat.HalfWidth, 5.0);
  EXPECT_DOUBLE_EQ(flat.HalfHeight, 1.25);

  ProjectionSetup perspective;
  perspective.Perspective = true;
  perspective.Aspect = 2.0;
  const ReferenceQuad deep = ReferenceImageQuad(picture, perspective, 12.0);
  // The view spans 20 degrees above and below its axis, so at distance 12 it shows about 4.37
  // units each way. Aspect 2 doubles that to a half width of about 8.74.
  const double halfHeightSeen = 12.0 * std::tan(20.0 * std::numbers::pi / 180.0);
  EXPECT_NEAR(deep.HalfWidth, 2.0 * halfHeightSeen, 1e-12);
  EXPECT_NEAR(deep.HalfHeight, deep.HalfWidth / 4.0, 1e-12);
}

}  // namespace
}  // namespace brisel
