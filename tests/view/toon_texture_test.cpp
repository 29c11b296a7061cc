#include "view/toon_texture.h"

#include <gtest/gtest.h>

namespace brisel {
namespace {

std::array<int, 3> Texel(const ToonImage& image, int row, int j) {
  const std::size_t at =
      (static_cast<std::size_t>(row) * kToonTextureWidth + static_cast<std::size_t>(j)) * 3;
  return {image.Texels[at], image.Texels[at + 1], image.Texels[at + 2]};
}

TEST(BuildToonImage, HeightIsThePowerOfTwoHoldingTwoRowsPerObjectPlusTwo) {
  const std::pair<int, int> cases[] = {{0, 2}, {1, 4}, {2, 8}, {3, 8}, {4, 16}, {7, 16}, {8, 32}};
  for (const auto& [objects, height] : cases) {
    const ToonImage image =
        BuildToonImage(std::vector<Color4>(static_cast<std::size_t>(objects), kDefaultObjectColor));
    EXPECT_EQ(image.Height, height) << objects;
    EXPECT_EQ(image.Texels.size(), static_cast<std::size_t>(height) * 128 * 3);
    ASSERT_EQ(image.ShadingRows.size(), static_cast<std::size_t>(objects));
  }
}

TEST(BuildToonImage, GreyRowsStepUpAfterTexel32) {
  const ToonImage image = BuildToonImage({kDefaultObjectColor});
  for (int row : {0, 1}) {
    EXPECT_EQ(Texel(image, row, 0), (std::array<int, 3>{127, 127, 127}));
    EXPECT_EQ(Texel(image, row, 32), (std::array<int, 3>{127, 127, 127}));
    EXPECT_EQ(Texel(image, row, 33), (std::array<int, 3>{178, 178, 178}));  // 0.7 * 255 = 178.5
    EXPECT_EQ(Texel(image, row, 127), (std::array<int, 3>{178, 178, 178}));
  }
}

TEST(BuildToonImage, DefaultColourBandHasShadowLitAndClampedHighlight) {
  const ToonImage image = BuildToonImage({kDefaultObjectColor});
  // Base 1.02 * (1, 0.843, 0): shadow 0.6 x, lit 0.9 x, highlight +0.5 clamped to 1.
  for (int row : {2, 3}) {
    EXPECT_EQ(Texel(image, row, 0), (std::array<int, 3>{156, 131, 0}));
    EXPECT_EQ(Texel(image, row, 15), (std::array<int, 3>{156, 131, 0}));
    EXPECT_EQ(Texel(image, row, 16), (std::array<int, 3>{234, 197, 0}));  // red 0.918
    EXPECT_EQ(Texel(image, row, 124), (std::array<int, 3>{234, 197, 0}));
    EXPECT_EQ(Texel(image, row, 125), (std::array<int, 3>{255, 255, 127}));
    EXPECT_EQ(Texel(image, row, 127), (std::array<int, 3>{255, 255, 127}));
  }
}

TEST(BuildToonImage, EachObjectGetsItsOwnBandAndRowBetweenItsTwoRows) {
  const Color4 red{1.0f, 0.0f, 0.0f, 1.0f};
  const Color4 blue{0.0f, 0.0f, 0.5f, 1.0f};
  const ToonImage image = BuildToonImage({red, blue, kDefaultObjectColor});
  ASSERT_EQ(image.Height, 8);
  EXPECT_EQ(image.ShadingRows, (std::vector<float>{3.0f / 8.0f, 5.0f / 8.0f, 7.0f / 8.0f}));
  EXPECT_EQ(Texel(image, 2, 50), (std::array<int, 3>{234, 0, 0}));
  EXPECT_EQ(Texel(image, 4, 50), (std::array<int, 3>{0, 0, 117}));  // 0.9 * 1.02 * 0.5 = 0.459
  EXPECT_EQ(Texel(image, 5, 50), Texel(image, 4, 50));
  EXPECT_EQ(Texel(image, 6, 50), (std::array<int, 3>{234, 197, 0}));
  // Nearest sampling at a shading row lands in that object's band.
  for (std::size_t i = 0; i < image.ShadingRows.size(); ++i) {
    const int row = static_cast<int>(image.ShadingRows[i] * static_cast<float>(image.Height));
    EXPECT_EQ(row, 3 + 2 * static_cast<int>(i));
  }
}

}  // namespace
}  // namespace brisel
