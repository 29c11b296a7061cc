#pragma once

#include "core/matrix.h"
#include "core/point3d.h"

namespace brisel {

// Cross-section model of a segment (see the field evaluation for formulas).
enum ModelTypeCode : int {
  kModelCircular = 0,
  kModelSuperelliptic = 1,
  kModelProfileQuadratic = 2,
  kModelPower = 3,
  kModelRipple = 5,
  kModelProfileCubic = 20,
};

// One convolution line primitive between two joints.
struct SkeletonSegment {
  int EndKindA = 0;
  int EndKindB = 0;
  int EndIdA = 0;
  int EndIdB = 0;
  int GroupIndex = 0;
  Point3D PointA;
  Point3D PointB;
  Point3D Orientation{1.0, 0.0, 0.0};
  Point3D Axis;       // derived: (PointB - PointA) normalized
  Point3D CrossAxis;  // derived: Cross(Axis, Orientation), not normalized
  double SegmentLength = 0.0;
  Matrix4 SegmentRotation = Matrix4::Identity();
  double RadiusA = 0.0;
  double RadiusB = 0.0;
  double AlphaX = 1.0;
  double AlphaY = 1.0;
  double Beta = 1.0;
  double Sign = 1.0;
  double NormA = 1.0;
  double NormB = 1.0;
  double NormMid = 1.0;
  double S = 500.0;
  int ModelType = kModelCircular;
};

// Recomputes Axis, SegmentLength and CrossAxis from the ends and Orientation.
void UpdateSegmentFrame(SkeletonSegment& segment);

}  // namespace brisel

namespace brisel {

// Recomputes NormA, NormB and NormMid from the kernel integrals, so that the
// contribution is 1 at half the summed radii from the axis midpoint.
void UpdateNormalization(SkeletonSegment& segment);

}  // namespace brisel
