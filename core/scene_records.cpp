#include "core/scene_records.h"

#include <tuple>

namespace brisel {

SkeletonGroup WholeCopy(const SkeletonGroup& group) {
  // The binding names every member, so a member added to the record stops
  // this compiling until it is copied too.
  const auto members = [](auto& g) {
    auto& [segmentIndices, outlineEdges, contourStarts, profile, profileStride, profilePoints, hasFrame,
           frameCorners] = g;
    return std::tie(segmentIndices, outlineEdges, contourStarts, profile, profileStride, profilePoints,
                    hasFrame, frameCorners);
  };
  SkeletonGroup copy;
  members(copy) = members(group);
  return copy;
}

}  // namespace brisel
