#pragma once

#include <cmath>
#include <cstddef>
#include <optional>
#include <span>

#include "core/kernel_integrals.h"
#include "core/point3d.h"
#include "core/scene_records.h"
#include "core/skeleton_segment.h"
#include "implicit/convolution_field.h"
#include "implicit/cross_section_distance.h"

namespace brisel {

// Per-segment pieces of the convolution field. Every engine that evaluates the
// field (the plain loops in convolution_field.cpp, batched or threaded ones)
// calls these exact routines and sums the contributions in segment order, so
// their results agree bit for bit.

// Axial coordinate t of a sample and its squared cross-section distance.
struct SegmentSample {
  double T;
  double Rho2;
};

// Circular section: rho^2 is the squared distance to the axis line. On that
// line rounding can make Dot(d, d) - t^2 slightly negative, which far out
// would push c below 0; such values are taken as 0.
inline SegmentSample CircularSample(const SkeletonSegment& segment, double x, double y, double z) {
  const Point3D d = Point3D{x, y, z} - segment.PointA;
  const double t = Dot(d, segment.Axis);
  const double rho2 = Dot(d, d) - t * t;
  return {t, rho2 > 0.0 ? rho2 : 0.0};
}

inline KernelIntegrals SegmentKernel(const SkeletonSegment& segment, double t, double rho2) {
  const double s = segment.S;
  const double c = 1.0 + s * s * rho2;
  return EvaluateKernel(s, segment.SegmentLength, t, c);
}

// End-weighted integrals: weight a - s for end A, s for end B.
inline EndWeights KernelEndWeights(const SkeletonSegment& segment, const KernelIntegrals& kernel) {
  return {segment.SegmentLength * kernel.F0 - kernel.F1, kernel.F1};
}

// A zero-length segment has no axis and contributes nothing, whatever its model.
inline bool HasAxis(const SkeletonSegment& segment) { return segment.SegmentLength > 0.0; }

// The usual rule: normalized end weights with the signed influence.
inline double NormalizedContribution(const SkeletonSegment& segment, const KernelIntegrals& kernel) {
  const EndWeights w = KernelEndWeights(segment, kernel);
  return (segment.NormA * w.IA + segment.NormB * w.IB) * segment.Sign / segment.NormMid;
}

// Contribution to the field sum with the circular section and the usual rule.
inline double FastContribution(const SkeletonSegment& segment, double x, double y, double z) {
  if (!HasAxis(segment)) return 0.0;
  const SegmentSample sample = CircularSample(segment, x, y, z);
  return NormalizedContribution(segment, SegmentKernel(segment, sample.T, sample.Rho2));
}

// The profile a segment of model type 2 or 20 reads; a group index outside the
// object's groups reads an empty profile (the unit circle).
inline std::span<const double> SegmentProfile(const ModelObject& object, const SkeletonSegment& segment) {
  if (segment.GroupIndex < 0 || static_cast<std::size_t>(segment.GroupIndex) >= object.Groups.size())
    return {};
  return object.Groups[static_cast<std::size_t>(segment.GroupIndex)].Profile;
}

namespace detail {
inline std::optional<double> Squared(std::optional<double> distance) {
  if (!distance) return std::nullopt;
  return *distance * *distance;
}
}  // namespace detail

// Squared cross-section distance of the non-circular models, from the section
// coordinates u (along CrossAxis), v (along Orientation) and t (along Axis).
// None where the section radius vanishes.
inline std::optional<double> SectionDistance2(const SkeletonSegment& segment, std::span<const double> profile,
                                              double u, double v, double t) {
  const double x = segment.AlphaX * u;
  const double y = segment.AlphaY * v;
  switch (segment.ModelType) {
    case kModelSuperelliptic:
      return std::pow(std::pow(x * x, segment.Beta) + std::pow(y * y, segment.Beta), 1.0 / segment.Beta);
    case kModelProfileQuadratic:
      return detail::Squared(ProfileDistance2(profile, x, y));
    case kModelProfileCubic:
      return detail::Squared(ProfileDistance3(profile, x, y));
    case kModelPower:
      // u is not scaled. |AlphaY v| equals AlphaY |v| for the usual AlphaY >= 0
      // and keeps a negative AlphaY from raising a negative base to Beta.
      return u * u + std::pow(std::fabs(y), segment.Beta);
    default:  // 5 and every unnamed model
      return detail::Squared(LobedDistance(x, y, t));
  }
}

// Contribution to the field sum with the segment's own model and rule.
inline double FullContribution(const SkeletonSegment& segment, std::span<const double> profile, double x,
                               double y, double z) {
  if (segment.ModelType == kModelCircular) return FastContribution(segment, x, y, z);
  if (!HasAxis(segment)) return 0.0;
  const Point3D d = Point3D{x, y, z} - segment.PointA;
  const double u = Dot(d, segment.CrossAxis);
  const double v = Dot(d, segment.Orientation);
  const double t = Dot(d, segment.Axis);
  const std::optional<double> rho2 = SectionDistance2(segment, profile, u, v, t);
  if (!rho2) return 0.0;
  const KernelIntegrals kernel = SegmentKernel(segment, t, *rho2);
  if (segment.ModelType == kModelSuperelliptic && segment.Sign < -1.0) {
    // Carving: subtracts its normalized field plus one, whatever the Sign's size.
    const EndWeights w = KernelEndWeights(segment, kernel);
    return -((segment.NormA * w.IA + segment.NormB * w.IB) / segment.NormMid + 1.0);
  }
  if (segment.ModelType == kModelRipple) {
    // Unnormalized, unsigned, rippled along the axis.
    return segment.SegmentLength * kernel.F0 * (std::cos(12.0 * t + v) + 7.0) * 0.125;
  }
  return NormalizedContribution(segment, kernel);
}

}  // namespace brisel
