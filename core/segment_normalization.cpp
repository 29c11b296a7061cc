/*
 * Derives a segment's end and middle normalization factors from kernel integrals sampled at each
 * end's radius and at the mean radius halfway along.
 */
#include <cmath>

#include "core/kernel_integrals.h"
#include "core/skeleton_segment.h"

namespace brisel {
namespace {

double EndShare(int endKind) {
  if (endKind == 1) return 0.5;
  if (endKind == 2) return 0.3333333333333333;
  return 1.0;
}

}  // namespace

void UpdateNormalization(SkeletonSegment& segment) {
  const double a = segment.SegmentLength;
  const double s = segment.S;
  const double cA = 1.0 + s * s * segment.RadiusA * segment.RadiusA;
  const KernelIntegrals atA = EvaluateKernel(s, a, 0.0, cA);
  // Weights the kernel by a - t, falling from a at end A to zero at B. With S = 0 and a = 2, F0 =
  // 2 and F1 = 2, giving 2 * 2 - 2 = 2.
  const double weightA = a * atA.F0 - atA.F1;
  const double cB = 1.0 + s * s * segment.RadiusB * segment.RadiusB;
  const double weightB = EvaluateKernel(s, a, a, cB).F1;
  // The negated comparisons also catch NaN, and the reciprocal tests catch positive weights too
  // tiny to invert.
  if (!(weightA > 0.0) || !(weightB > 0.0) || !std::isfinite(1.0 / weightA) ||
      !std::isfinite(1.0 / weightB)) {
    // A zero-length (or vanishingly short) segment has no end weights to
    // normalize: it contributes nothing to the field instead of 0/0 or inf.
    segment.NormA = 0.0;
    segment.NormB = 0.0;
    segment.NormMid = 1.0;
    return;
  }
  segment.NormA = 1.0 / weightA;
  segment.NormB = 1.0 / weightB;
  const double radiusSum = segment.RadiusA + segment.RadiusB;
  const double cM = 1.0 + s * s * radiusSum * radiusSum * 0.25;
  const KernelIntegrals atMid = EvaluateKernel(s, a, a * 0.5, cM);
  segment.NormMid = (a * atMid.F0 - atMid.F1) * segment.NormA + atMid.F1 * segment.NormB;
  // Applied last, so that NormMid is computed from the full end factors.
  segment.NormA *= EndShare(segment.EndKindA);
  segment.NormB *= EndShare(segment.EndKindB);
}

}  // namespace brisel
