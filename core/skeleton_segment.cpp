#include "core/skeleton_segment.h"

namespace brisel {

void UpdateSegmentFrame(SkeletonSegment& segment) {
  const Point3D d = segment.PointB - segment.PointA;
  segment.SegmentLength = Length(d);
  // A zero-length segment has no axis: keep it zero rather than NaN so the
  // field stays finite (its kernel degenerates to a point).
  segment.Axis = segment.SegmentLength > 0.0 ? Normalized(d) : Point3D{};
  segment.CrossAxis = Cross(segment.Axis, segment.Orientation);
}

}  // namespace brisel
