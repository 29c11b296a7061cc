#pragma once

#include <memory>
#include <vector>

#include "core/rgba_picture.h"

namespace brisel {

// What the contexts of one share group hold in common, and what is known of
// it: the objects' display lists and the toon texture are one set for every
// view whose context shares them, so whether the texture is up to date and
// where each object's band lies belong to the group, not to one view.
struct SharedGlObjects {
  // A reference picture's texture, kept while some document holds the picture.
  struct PictureTexture {
    std::weak_ptr<const RgbaPicture> Picture;
    unsigned Name = 0;
    double UsedS = 1.0;  // the picture's share of the texture across and down
    double UsedT = 1.0;
  };

  int HighestList = 0;  // lists 1 ... HighestList may exist
  bool ToonBuilt = false;
  std::vector<float> ShadingRows;  // per object: the t coordinate of its band
  std::vector<PictureTexture> PictureTextures;
};

}  // namespace brisel
