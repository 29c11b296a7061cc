#include "core/kernel_integrals.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/skeleton_segment.h"

namespace brisel {
namespace {

// The two integrals by Simpson's rule in long double, straight from their
// definition: K(x) = 1 / (c + S^2 (t - x)^2)^2 over 0 <= x <= a, plain and
// weighted by x.
KernelIntegrals Quadrature(double s, double a, double t, double c) {
  constexpr int kSteps = 20000;
  const long double h = static_cast<long double>(a) / kSteps;
  long double f0 = 0.0L, f1 = 0.0L;
  for (int i = 0; i <= kSteps; ++i) {
    const long double x = h * i;
    const long double d = static_cast<long double>(t) - x;
    const long double q = static_cast<long double>(c) + static_cast<long double>(s) * s * d * d;
    const long double weight = (i == 0 || i == kSteps) ? 1.0L : (i % 2 == 1 ? 4.0L : 2.0L);
    f0 += weight / (q * q);
    f1 += weight * x / (q * q);
  }
  return {static_cast<double>(f0 * h / 3.0L), static_cast<double>(f1 * h / 3.0L)};
}

struct KernelCase {
  double S, A, T, C;
};

// Short segments seen from far along their axis were the closed form's weak
// spot: written literally, these cases keep no correct digit.
TEST(KernelIntegralsTest, MatchesQuadratureAlsoForShortSegmentsSeenFromAfar) {
  const KernelCase cases[] = {
      {2.0, 1.0, 0.5, 1.5},       {2.0, 1.0, -0.7, 2.0},    {2.0, 1.0, 3.0, 1.0},
      {500.0, 0.01, 0.005, 30.0}, {500.0, 1e-3, 1.3, 1e4},  {500.0, 1e-6, 1.3, 1e4},
      {500.0, 1e-9, -2.0, 5e4},   {500.0, 1e-12, 0.4, 1e3}, {-2.0, 1.0, 0.25, 1.2},
      {500.0, 8e-4, -0.3, 4.5e5},
  };
  for (const KernelCase& k : cases) {
    const KernelIntegrals closed = EvaluateKernel(k.S, k.A, k.T, k.C);
    const KernelIntegrals exact = Quadrature(k.S, k.A, k.T, k.C);
    EXPECT_NEAR(closed.F0, exact.F0, 1e-9 * std::fabs(exact.F0)) << k.A << " " << k.T;
    EXPECT_NEAR(closed.F1, exact.F1, 1e-9 * std::fabs(exact.F1) + 1e-12 * std::fabs(k.T * exact.F0))
        << k.A << " " << k.T;
  }
}

TEST(KernelIntegralsTest, ZeroWidthIsTheConstantKernel) {
  const KernelIntegrals k = EvaluateKernel(0.0, 2.0, 0.7, 1.0);
  EXPECT_EQ(k.F0, 2.0);
  EXPECT_EQ(k.F1, 2.0);
  const KernelIntegrals tiny = EvaluateKernel(1e-170, 2.0, 0.7, 1.0);
  EXPECT_EQ(tiny.F0, 2.0);
}

// A segment of rounding-noise length behaves like a ball of its radius, not
// like a source of huge values.
TEST(KernelIntegralsTest, VanishingSegmentNormalizesLikeABall) {
  for (double length : {1e-3, 1e-8, 1e-16}) {
    SkeletonSegment segment;
    segment.PointB = {length, 0.0, 0.0};
    segment.RadiusA = segment.RadiusB = 1.0;
    UpdateSegmentFrame(segment);
    UpdateNormalization(segment);
    ASSERT_TRUE(std::isfinite(segment.NormA)) << length;
    for (double distance : {0.5, 1.0, 2.0}) {
      const KernelIntegrals k = EvaluateKernel(segment.S, length, distance, 1.0);
      const double contribution =
          (segment.NormA * (length * k.F0 - k.F1) + segment.NormB * k.F1) / segment.NormMid;
      EXPECT_GT(contribution, 0.0) << length << " " << distance;
      if (distance == 1.0) {
        EXPECT_NEAR(contribution, 1.0, 1e-2) << length;
      }
    }
  }
}

}  // namespace
}  // namespace brisel
