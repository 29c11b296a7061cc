#pragma once

#include "core/scene.h"
#include "core/skeleton_segment.h"

namespace brisel::testing {

// A segment with its derived frame and normalization, default parameters.
inline SkeletonSegment MakeSegment(const Point3D& a, const Point3D& b, double radiusA, double radiusB,
                                   int kindA = 0, int kindB = 0) {
  SkeletonSegment segment;
  segment.PointA = a;
  segment.PointB = b;
  segment.RadiusA = radiusA;
  segment.RadiusB = radiusB;
  segment.EndKindA = kindA;
  segment.EndKindB = kindB;
  UpdateSegmentFrame(segment);
  UpdateNormalization(segment);
  return segment;
}

// The usual test primitive: (0, 0, 0) to (2, 0, 0), both radii 0.5.
inline SkeletonSegment UnitCapsule() { return MakeSegment({0, 0, 0}, {2, 0, 0}, 0.5, 0.5); }

// Appends an object made of the given segments, all in one group.
inline ModelObject& AppendObjectWith(Scene& scene, std::initializer_list<SkeletonSegment> segments) {
  ModelObject& object = scene.AppendObject();
  SkeletonGroup& group = object.Groups.emplace_back();
  for (const SkeletonSegment& segment : segments) {
    group.SegmentIndices.push_back(static_cast<int>(object.Segments.size()));
    object.Segments.push_back(segment);
  }
  return object;
}

// Appends a group to `object`: `segments` unit segments end to end along x
// from the origin, radii 0.5, with their own weights. Returns the group.
inline SkeletonGroup& AppendChainGroup(ModelObject& object, int segments) {
  SkeletonGroup& group = object.Groups.emplace_back();
  for (int i = 0; i < segments; ++i) {
    group.SegmentIndices.push_back(static_cast<int>(object.Segments.size()));
    object.Segments.push_back(
        MakeSegment({static_cast<double>(i), 0, 0}, {static_cast<double>(i + 1), 0, 0}, 0.5, 0.5));
  }
  return group;
}

}  // namespace brisel::testing
