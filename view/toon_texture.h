#pragma once

#include <cstdint>
#include <vector>

#include "core/scene_records.h"

namespace brisel {

inline constexpr int kToonTextureWidth = 128;

// The toon shading image: two grey rows, then two identical rows per object
// holding its shadow, lit and highlight tones along the lighting term.
struct ToonImage {
  int Height = 0;                    // power of two, at least 2 * objects + 2
  std::vector<std::uint8_t> Texels;  // RGB, row after row, 128 texels a row
  std::vector<float> ShadingRows;    // per object: the t coordinate of its band
};

// The image for objects of these colours, in ObjectList order.
ToonImage BuildToonImage(const std::vector<Color4>& colors);

}  // namespace brisel
