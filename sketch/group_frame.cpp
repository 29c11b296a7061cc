/*
 * Turns a key press into a refit or a scaling of one group of segments. ApplyGroupKey picks the
 * operation, and both operations look the group up through GroupWithSegment and do nothing when
 * that fails. They share the group's FrameCorners: Fit writes them in a fixed order, and
 * ScaleGroup reads its centre and axes back from that order, fitting first when the group has an
 * outline but no frame yet.
 */
#include "sketch/group_frame.h"

#include <algorithm>
#include <array>

namespace brisel {

namespace {

constexpr double kFrameMargin = 0.6;  // half of 1.2 times the extent
constexpr double kFarAway = 1e20;

// The group with its first segment, or none when either is missing.
SkeletonGroup* GroupWithSegment(ModelObject& object, int groupIndex, const SkeletonSegment*& first) {
  if (groupIndex < 0 || static_cast<std::size_t>(groupIndex) >= object.Groups.size()) return nullptr;
  SkeletonGroup& group = object.Groups[static_cast<std::size_t>(groupIndex)];
  if (group.SegmentIndices.empty()) return nullptr;
  const int index = group.SegmentIndices.front();
  if (index < 0 || static_cast<std::size_t>(index) >= object.Segments.size()) return nullptr;
  // Points into Segments, so it holds only while that vector is not resized.
  first = &object.Segments[static_cast<std::size_t>(index)];
  return &group;
}

bool Fit(SkeletonGroup& group, const Point3D& normal) {
  if (group.OutlineEdges.empty()) return false;
  Point3D centre;
  // Only From is summed, so in a closed chain of edges each vertex counts once.
  for (const GroupEdge& edge : group.OutlineEdges) centre = centre + edge.From;
  centre = (1.0 / static_cast<double>(group.OutlineEdges.size())) * centre;
  const Point3D toFirst = group.OutlineEdges.front().From - centre;
  if (Length(toFirst) == 0.0) return false;
  const Point3D u = Normalized(toFirst);
  const Point3D across = Cross(u, normal);
  // Zero when the first vertex lies along the normal; the negated test also turns away NaN.
  // Nothing in the group has been written by this point, so a failed fit keeps the old frame.
  if (!(Length(across) > 0.0)) return false;
  const Point3D w = Normalized(across);

  double sMin = kFarAway, tMin = kFarAway, sMax = -kFarAway, tMax = -kFarAway;
  for (const GroupEdge& edge : group.OutlineEdges) {
    for (const Point3D& p : {edge.From, edge.To}) {
      const double s = Dot(p - centre, u);
      const double t = Dot(p - centre, w);
      sMin = std::min(sMin, s);
      sMax = std::max(sMax, s);
      tMin = std::min(tMin, t);
      tMax = std::max(tMax, t);
    }
  }
  // The vertex mean need not be the middle of the extent, so the frame is centred again here. With
  // s from -1 to 3, ms is 1 and hs is 2.4, giving sides at -1.4 and 3.4.
  const double ms = (sMax + sMin) * 0.5;
  const double mt = (tMax + tMin) * 0.5;
  const double hs = (sMax - sMin) * kFrameMargin;
  const double ht = (tMax - tMin) * kFrameMargin;
  // Bit 0 of k picks the side along u and bit 1 the side along w, so corners 1 and 2 are the
  // neighbours of corner 0. ScaleGroup relies on this order.
  for (std::size_t k = 0; k < 4; ++k) {
    const double s = (k & 1) != 0 ? ms + hs : ms - hs;
    const double t = (k & 2) != 0 ? mt + ht : mt - ht;
    group.FrameCorners[k] = centre + s * u + t * w;
  }
  group.HasFrame = true;
  return true;
}

}  // namespace

void FitGroupFrame(ModelObject& object, int groupIndex) {
  const SkeletonSegment* first = nullptr;
  SkeletonGroup* group = GroupWithSegment(object, groupIndex, first);
  if (group == nullptr) return;
  Fit(*group, Normalized(first->Orientation));
}

void ScaleGroup(ModelObject& object, int groupIndex, double a, double b, double c) {
  const SkeletonSegment* first = nullptr;
  SkeletonGroup* found = GroupWithSegment(object, groupIndex, first);
  if (found == nullptr) return;
  SkeletonGroup& group = *found;
  // Copied before the loop below updates the segments, the first one included.
  Point3D e = Normalized(first->Orientation);
  Point3D h, l, o;
  // Without an outline the group scales about the origin along the coordinate axes: a on x, b on
  // y, c on z.
  if (group.OutlineEdges.empty()) {
    h = {0.0, 0.0, 0.0};
    l = {1.0, 0.0, 0.0};
    o = {0.0, 1.0, 0.0};
    e = {0.0, 0.0, 1.0};
  } else {
    // A frame that cannot be fitted has no axes to scale along.
    if (!group.HasFrame && !Fit(group, e)) return;
    const std::array<Point3D, 4>& corner = group.FrameCorners;
    const Point3D alongFirst = corner[1] - corner[0];
    const Point3D alongSecond = corner[2] - corner[0];
    if (Length(alongFirst) == 0.0 || Length(alongSecond) == 0.0) return;
    h = 0.25 * (corner[0] + corner[1] + corner[2] + corner[3]);
    l = Normalized(alongFirst);
    o = Normalized(alongSecond);
  }
  // Scales the parts of the offset from h along l, o and e separately. Without an outline, factors
  // 1.1, 1.0 and 1.1 take (1, 2, 3) to (1.1, 2, 3.3).
  auto map = [&](const Point3D& p, double normalFactor) {
    const Point3D d = p - h;
    return h + (a * Dot(d, l)) * l + (b * Dot(d, o)) * o + (normalFactor * Dot(d, e)) * e;
  };

  for (GroupEdge& edge : group.OutlineEdges) {
    edge.From = map(edge.From, 1.0);
    edge.To = map(edge.To, 1.0);
  }
  for (const int index : group.SegmentIndices) {
    if (index < 0 || static_cast<std::size_t>(index) >= object.Segments.size()) continue;
    SkeletonSegment& segment = object.Segments[static_cast<std::size_t>(index)];
    segment.PointA = map(segment.PointA, c);
    segment.PointB = map(segment.PointB, c);
    segment.RadiusA = c * segment.RadiusA;
    segment.RadiusB = c * segment.RadiusB;
    // Both updates come after the ends and radii have their new values.
    UpdateSegmentFrame(segment);
    UpdateNormalization(segment);
  }
  for (Point3D& corner : group.FrameCorners) corner = map(corner, 1.0);
}

bool ApplyGroupKey(Scene& scene, const SelectionState& selection, char key) {
  struct KeyScale {
    char Key;
    double A, B, C;
  };
  static constexpr std::array<KeyScale, 6> kScales{{
      {'1', 1.1, 1.1, 1.1},
      {'2', 0.9, 0.9, 0.9},
      {'3', 1.1, 1.0, 1.1},
      {'4', 0.9, 1.0, 0.9},
      {'5', 1.0, 1.1, 1.0},
      {'6', 1.0, 0.9, 1.0},
  }};
  const auto scale =
      std::find_if(kScales.begin(), kScales.end(), [key](const KeyScale& s) { return s.Key == key; });
  // Tested before the object, so a group key counts as handled even with no current object. It
  // also ensures that scale points at an entry wherever it is dereferenced below.
  if (key != 'n' && scale == kScales.end()) return false;
  if (scene.CurrentObject == nullptr) return true;
  if (key == 'n') {
    FitGroupFrame(*scene.CurrentObject, selection.SelectedGroup);
  } else {
    ScaleGroup(*scene.CurrentObject, selection.SelectedGroup, scale->A, scale->B, scale->C);
  }
  return true;
}

}  // namespace brisel
