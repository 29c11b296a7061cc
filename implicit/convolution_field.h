#pragma once

#include "core/point3d.h"
#include "core/scene_records.h"

namespace brisel {

// The field of an object is 1 - sum of its segment contributions: negative
// inside, 0 on the surface, positive outside; 1 everywhere without segments.

// Every cross-section model, profile, carving and ripple rule.
double FullField(const ModelObject& object, double x, double y, double z);
// Circular cross-sections only: two arctangents and square roots per segment.
double FastField(const ModelObject& object, double x, double y, double z);

// The two end-weighted kernel integrals of one segment at a point, with the
// circular cross-section, no normalization and no Sign (used by fitting).
struct EndWeights {
  double IA;
  double IB;
};
EndWeights SegmentWeights(const SkeletonSegment& segment, const Point3D& point);

}  // namespace brisel
