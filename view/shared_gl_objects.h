#pragma once

#include <vector>

namespace brisel {

// What the contexts of one share group hold in common, and what is known of
// it: the objects' display lists and the toon texture are one set for every
// view whose context shares them, so whether the texture is up to date and
// where each object's band lies belong to the group, not to one view.
struct SharedGlObjects {
  int HighestList = 0;  // lists 1 ... HighestList may exist
  bool ToonBuilt = false;
  std::vector<float> ShadingRows;  // per object: the t coordinate of its band
};

}  // namespace brisel
