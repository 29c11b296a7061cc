#pragma once

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

namespace brisel::testing {

// Frames read back as RGB rows, three bytes a pixel.
using FramePixels = std::vector<unsigned char>;

// The largest difference of one channel of one pixel between two frames of
// one size; 256 when their sizes differ.
inline int LargestDifference(const FramePixels& a, const FramePixels& b) {
  if (a.size() != b.size() || a.empty()) return 256;
  int largest = 0;
  for (std::size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(a[i] - b[i]));
  return largest;
}

// How many colours other than the white background a frame holds: a lit
// mesh shades off across its surface, an unlit one is a flat colour.
inline std::size_t Shades(const FramePixels& frame) {
  std::set<int> shades;
  for (std::size_t i = 0; i + 2 < frame.size(); i += 3) {
    const int rgb = frame[i] << 16 | frame[i + 1] << 8 | frame[i + 2];
    if (rgb != 0xffffff) shades.insert(rgb);
  }
  return shades.size();
}

}  // namespace brisel::testing
