/*
 * Checks the image used for cartoon shading, in which every object owns a pair of equal rows below
 * two grey ones. Images are built from lists of object colours, and single texels are compared
 * with values worked out by hand. The shading rows returned with the image are checked as texture
 * coordinates, since they must lead back to the right object's pair.
 */
#include "view/toon_texture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace brisel {
namespace {

// Rows follow each other without padding, 3 bytes a texel.
std::array<int, 3> Texel(const ToonImage& image, int row, int j) {
  const std::size_t at =
      (static_cast<std::size_t>(row) * kToonTextureWidth + static_cast<std::size_t>(j)) * 3;
  return {image.Texels[at], image.Texels[at + 1], image.Texels[at + 2]};
}

TEST(BuildToonImage, HeightIsThePowerOfTwoHoldingTwoRowsPerObjectPlusTwo) {
  // The height is the smallest power of two that holds 2n + 2 rows: 3 objects need exactly 8,
  // while 4 need 10 and get 16.
  const std::pair<int, int> cases[] = {{0, 2}, {1, 4}, {2, 8}, {3, 8}, {4, 16}, {7, 16}, {8, 32}};
  for (const auto& [objects, height] : cases) {
    const ToonImage image =
        BuildToonImage(std::vector<Color4>(static_cast<std::size_t>(objects), kDefaultObjectColor));
    EXPECT_EQ(image.Height, height) << objects;
    EXPECT_EQ(image.Texels.size(), static_cast<std::size_t>(height) * 128 * 3);
    ASSERT_EQ(image.ShadingRows.size(), static_cast<std::size_t>(objects));
  }
}

// With one object: the grey rows 0 and 1, then its band in rows 2 and 3.
// Each run of equal texels is given by its first and last texel.
struct BandCase {
  // Becomes part of the test's name, so it may hold only letters and digits.
  std::string Name;
  std::array<int, 2> Rows;
  // Listing both ends of a run pins the texel at which the colour steps.
  std::vector<std::pair<int, std::array<int, 3>>> Texels;  // texel j along the row, its colour
};

class ToonBandTest : public ::testing::TestWithParam<BandCase> {};

TEST_P(ToonBandTest, BothRowsHoldTheTexelsOfTheBand) {
  const BandCase& c = GetParam();
  const ToonImage image = BuildToonImage({kDefaultObjectColor});
  for (const int row : c.Rows) {
    for (const auto& [j, colour] : c.Texels)
      EXPECT_EQ(Texel(image, row, j), colour) << "row " << row << " texel " << j;
  }
}

// Channels are cut to whole numbers, not rounded: 178.5 gives 178. The band's green is 1.02 x
// 0.843 = 0.860, so its shadow is 0.516 x 255 = 131 and its lit part 0.774 x 255 = 197.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToonBandTest,
    ::testing::Values(
        // 0.7 * 255 = 178.5 from texel 33 on.
        BandCase{
            "GreyRowsStepUpAfterTexel32",
            {0, 1},
            {{0, {127, 127, 127}}, {32, {127, 127, 127}}, {33, {178, 178, 178}}, {127, {178, 178, 178}}}},
        // Base 1.02 * (1, 0.843, 0): shadow 0.6 x, lit 0.9 x (red 0.918),
        // highlight +0.5 clamped to 1.
        BandCase{"DefaultColourBandHasShadowLitAndClampedHighlight",
                 {2, 3},
                 {{0, {156, 131, 0}},
                  {15, {156, 131, 0}},
                  {16, {234, 197, 0}},
                  {124, {234, 197, 0}},
                  {125, {255, 255, 127}},
                  {127, {255, 255, 127}}}}),
    [](const ::testing::TestParamInfo<BandCase>& info) { return info.param.Name; });

TEST(BuildToonImage, EachObjectGetsItsOwnBandAndRowBetweenItsTwoRows) {
  const Color4 red{1.0f, 0.0f, 0.0f, 1.0f};
  const Color4 blue{0.0f, 0.0f, 0.5f, 1.0f};
  const ToonImage image = BuildToonImage({red, blue, kDefaultObjectColor});
  ASSERT_EQ(image.Height, 8);
  // Object i has rows 2 + 2i and 3 + 2i. Its coordinate (3 + 2i) / 8 is the border between them,
  // so a small error to either side still meets the same colours.
  EXPECT_EQ(image.ShadingRows, (std::vector<float>{3.0f / 8.0f, 5.0f / 8.0f, 7.0f / 8.0f}));
  EXPECT_EQ(Texel(image, 2, 50), (std::array<int, 3>{234, 0, 0}));
  EXPECT_EQ(Texel(image, 4, 50), (std::array<int, 3>{0, 0, 117}));  // 0.9 * 1.02 * 0.5 = 0.459
  EXPECT_EQ(Texel(image, 5, 50), Texel(image, 4, 50));
  EXPECT_EQ(Texel(image, 6, 50), (std::array<int, 3>{234, 197, 0}));
  // Nearest sampling at a shading row lands in that object's band.
  for (std::size_t i = 0; i < image.ShadingRows.size(); ++i) {
    // The heights are powers of two, so dividing and multiplying back is exact, and the cut lands
    // on the upper row of the pair.
    const int row = static_cast<int>(image.ShadingRows[i] * static_cast<float>(image.Height));
    EXPECT_EQ(row, 3 + 2 * static_cast<int>(i));
  }
}

}  // namespace
}  // namespace brisel
