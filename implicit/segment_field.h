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
// field (the plain loops in convolution_field.cpp, the batched engine) calls
// these exact routines and sums the contributions in segment order, so their
// results agree bit for bit. The circular routines are written once for every
// lane type (see core/kernel_integrals.h).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

// Axial coordinate t of a sample and its squared cross-section distance.
template <class Real>
struct SegmentSampleOf {
  Real T;
  Real Rho2;
};
using SegmentSample = SegmentSampleOf<double>;

// What the circular field reads of a segment. P is a double, or a vector
// holding one segment per lane.
template <class P>
struct CircularSegmentOf {
  P AX, AY, AZ;  // PointA
  P UX, UY, UZ;  // Axis
  KernelShapeOf<P> Shape;
  P NormA, NormB, NormMid, Sign;
};
using CircularSegment = CircularSegmentOf<double>;

inline CircularSegment MakeCircularSegment(const SkeletonSegment& segment) {
  return {segment.PointA.x,
          segment.PointA.y,
          segment.PointA.z,
          segment.Axis.x,
          segment.Axis.y,
          segment.Axis.z,
          MakeKernelShape(segment.S, segment.SegmentLength),
          segment.NormA,
          segment.NormB,
          segment.NormMid,
          segment.Sign};
}

// Circular section: rho^2 is the squared distance to the axis line. On that
// line rounding can make Dot(d, d) - t^2 slightly negative, which far out
// would push c below 0; such values are taken as 0.
template <class L, class P, class Q, class Real = typename L::Real>
[[gnu::always_inline]] inline SegmentSampleOf<Real> CircularSampleLanes(const CircularSegmentOf<P>& segment,
                                                                        const Q& x, const Q& y, const Q& z) {
  const Real dx = x - segment.AX;
  const Real dy = y - segment.AY;
  const Real dz = z - segment.AZ;
  const Real t = dx * segment.UX + dy * segment.UY + dz * segment.UZ;
  const Real rho2 = dx * dx + dy * dy + dz * dz - t * t;
  return {t, L::Select(rho2 > 0.0, rho2, L::Splat(0.0))};
}

// The usual rule, normalized end weights with the signed influence, from the
// kernel taken with scale NormMid.
template <class P, class Real>
[[gnu::always_inline]] inline Real NormalizedContribution(const CircularSegmentOf<P>& segment,
                                                          const KernelIntegralsOf<Real>& scaled) {
  const Real ia = segment.Shape.Length * scaled.F0 - scaled.F1;
  return (segment.NormA * ia + segment.NormB * scaled.F1) * segment.Sign;
}

// The field from the sum of the contributions: 1 - sum. Far out along a
// segment's axis (|t| of about 1e77 and more) the closed form's products m·n
// overflow and that segment's integrals come out as 0·inf, NaN; at such a
// distance from the model every contribution is far below rounding, so the
// field is 1 there, as without segments. Every other value passes unchanged;
// the test is made once per sample, not per segment, to keep it off the
// field's inner loop.
template <class L, class Real>
[[gnu::always_inline]] inline Real FieldFromSum(const Real& sum) {
  const Real value = 1.0 - sum;
  return L::Select(value == value, value, L::Splat(1.0));
}

// Contribution to the field sum with the circular section and the usual rule.
template <class L, class P, class Q, class Real = typename L::Real>
[[gnu::always_inline]] inline Real CircularContribution(const CircularSegmentOf<P>& segment, const Q& x,
                                                        const Q& y, const Q& z) {
  const SegmentSampleOf<Real> sample = CircularSampleLanes<L>(segment, x, y, z);
  const Real c = 1.0 + segment.Shape.S2 * sample.Rho2;
  return NormalizedContribution(segment, EvaluateKernelLanes<L>(segment.Shape, sample.T, c, segment.NormMid));
}

#pragma GCC diagnostic pop

inline SegmentSample CircularSample(const SkeletonSegment& segment, double x, double y, double z) {
  return CircularSampleLanes<ScalarLanes>(MakeCircularSegment(segment), x, y, z);
}

// The unnormalized kernel integrals at a sample.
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

// Contribution to the field sum with the circular section and the usual rule.
inline double FastContribution(const SkeletonSegment& segment, double x, double y, double z) {
  if (!HasAxis(segment)) return 0.0;
  return CircularContribution<ScalarLanes>(MakeCircularSegment(segment), x, y, z);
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
  const double c = 1.0 + segment.S * segment.S * *rho2;
  const KernelShape shape = MakeKernelShape(segment.S, segment.SegmentLength);
  if (segment.ModelType == kModelRipple) {
    // Unnormalized, unsigned, rippled along the axis.
    const KernelIntegrals kernel = EvaluateKernelLanes<ScalarLanes>(shape, t, c, 1.0);
    return segment.SegmentLength * kernel.F0 * (std::cos(12.0 * t + v) + 7.0) * 0.125;
  }
  // The normalized rules take the kernel divided by NormMid.
  const KernelIntegrals scaled = EvaluateKernelLanes<ScalarLanes>(shape, t, c, segment.NormMid);
  if (segment.ModelType == kModelSuperelliptic && segment.Sign < -1.0) {
    // Carving: subtracts its normalized field plus one, whatever the Sign's size.
    const EndWeights w = KernelEndWeights(segment, scaled);
    return -((segment.NormA * w.IA + segment.NormB * w.IB) + 1.0);
  }
  const EndWeights w = KernelEndWeights(segment, scaled);
  return (segment.NormA * w.IA + segment.NormB * w.IB) * segment.Sign;
}

}  // namespace brisel
