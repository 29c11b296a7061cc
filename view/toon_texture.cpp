/*
 * Builds an RGB image of tone bands: two grey rows first, then two equal rows per object in its
 * own colour, running from shadow to highlight across the width. Along with the texels it records
 * where each object's band lies, in the order of the colours passed in.
 */
#include "view/toon_texture.h"

#include <algorithm>

namespace brisel {
namespace {

constexpr int kShadowEnd = 15;      // texels up to here take the shadow tone
constexpr int kHighlightEnd = 124;  // (1 - 0.5^5) * 128: beyond it the highlight

// Clips only at the top, so values must not be negative. A full channel in the highlight reaches
// 0.9 * 1.02 + 0.5 = 1.418 and is stored as 255.
std::uint8_t ToByte(float value) { return static_cast<std::uint8_t>(std::min(value, 1.0f) * 255.0f); }

void FillRow(ToonImage& image, int row, const float (&tones)[kToonTextureWidth][3]) {
  auto out = image.Texels.begin() + static_cast<std::ptrdiff_t>(row) * kToonTextureWidth * 3;
  for (const auto& texel : tones) {
    for (float channel : texel) *out++ = ToByte(channel);
  }
}

}  // namespace

ToonImage BuildToonImage(const std::vector<Color4>& colors) {
  const int objectCount = static_cast<int>(colors.size());
  ToonImage image;
  // Doubling keeps the height a power of two: 3 objects need 8 rows and get 8, 4 need 10 and get
  // 16.
  image.Height = 2;
  while (image.Height < 2 * objectCount + 2) image.Height *= 2;
  image.Texels.assign(static_cast<std::size_t>(image.Height) * kToonTextureWidth * 3, 0);

  float tones[kToonTextureWidth][3];
  for (int j = 0; j < kToonTextureWidth; ++j) std::fill_n(tones[j], 3, j <= 32 ? 0.5f : 0.7f);
  FillRow(image, 0, tones);
  FillRow(image, 1, tones);

  // With 3 objects the height is 8; object 0 fills rows 2 and 3 and gets the coordinate 3 / 8 =
  // 0.375.
  for (int i = 0; i < objectCount; ++i) {
    const Color4& color = colors[static_cast<std::size_t>(i)];
    for (int j = 0; j < kToonTextureWidth; ++j) {
      for (int channel = 0; channel < 3; ++channel) {
        const float base = 1.02f * color[static_cast<std::size_t>(channel)];
        float tone = (j <= kShadowEnd ? 0.6f : 0.9f) * base;
        if (j > kHighlightEnd) tone += 0.5f;
        tones[j][channel] = tone;
      }
    }
    FillRow(image, 2 + 2 * i, tones);
    FillRow(image, 3 + 2 * i, tones);
    // The boundary between the two rows, so nearest sampling hits the band.
    image.ShadingRows.push_back(static_cast<float>((i + 1) * 2 + 1) / static_cast<float>(image.Height));
  }
  return image;
}

}  // namespace brisel
