/*
 * Holds the batched field to the exact bits of the one-point functions FastField and FullField,
 * and two kernel formulas to long double arithmetic. MixedObject builds the skeleton and
 * RandomPoints the sample positions for the first two tests: one compares lane kinds with the
 * one-point functions, the other compares parallel and short runs with a single serial batch. The
 * kernel tests need no model; they draw random inputs, keep the worst error seen and check it once
 * after the loop. Fixed seeds let a failure be repeated.
 */
#include "implicit/fast/fast_field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "core/kernel_integrals.h"
#include "implicit/convolution_field.h"
#include "implicit/fast/fast_worker_pool.h"
#include "support/model_builders.h"

namespace brisel::fast {
namespace {

// Compares representations rather than values: 0.0 and -0.0 differ here although == calls them
// equal, and a NaN matches a NaN with the same bits.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

constexpr LaneKind kLaneKinds[] = {LaneKind::Scalar, LaneKind::Sse2, LaneKind::Avx2};

// An object with every model, degenerate segments (zero length, S = 0) and a
// profile, so that the batched field meets every per-segment rule.
ModelObject MixedObject() {
  ModelObject object;
  object.Groups.resize(1);
  object.Groups[0].Profile = {1.0, 1.4, 0.8, 1.2, 1.1, 0.9};
  const int models[] = {0, 1, 2, 20, 3, 5, 7, 0, 0};
  for (int m = 0; m < 9; ++m) {
    const double angle = 0.7 * m;
    // Starts lie 0.3 apart in x while a segment reaches 0.8 along x, so neighbours overlap: m = 2
    // covers 0.6 to 1.4 and m = 3 begins at 0.9. The last two arguments cycle through the pairs
    // (0,1), (1,2) and (2,0).
    SkeletonSegment segment =
        testing::MakeSegment({0.3 * m, std::sin(angle), 0.2}, {0.3 * m + 0.8, 0.5, std::cos(angle)},
                             0.3 + 0.03 * m, 0.45, m % 3, (m + 1) % 3);
    segment.ModelType = models[m];
    segment.Orientation = {0.0, 0.6, 0.8};
    segment.Sign = m == 4 ? -2.0 : (m == 6 ? -1.0 : 1.0);
    segment.S = m == 8 ? 0.0 : (m == 2 ? 7.0 : 500.0);
    // The updates come after the assignments, so that what they derive matches the final values, S
    // included.
    UpdateSegmentFrame(segment);
    UpdateNormalization(segment);
    object.Segments.push_back(segment);
  }
  object.Segments.push_back(testing::MakeSegment({1, 1, 1}, {1, 1, 1}, 0.5, 0.5));  // no axis
  return object;
}

struct Points {
  std::vector<double> X, Y, Z;
};

Points RandomPoints(std::size_t count) {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> near(-1.0, 3.5);
  Points points;
  for (std::size_t i = 0; i < count; ++i) {
    // Mostly around the skeleton, some far out and some on an axis end.
    const double scale = i % 17 == 0 ? 1e4 : 1.0;
    // Every 23rd point is exactly (0, 0, 0.2), the first end of segment m = 0, since sin(0) is 0.
    // This wins over the scale, so i = 0 is on the axis end; i = 17 is the first far point, with x
    // between -1e4 and 3.5e4.
    points.X.push_back(i % 23 == 0 ? 0.0 : scale * near(random));
    points.Y.push_back(i % 23 == 0 ? 0.0 : scale * near(random) - 1.0);
    points.Z.push_back(i % 23 == 0 ? 0.2 : scale * near(random) - 1.0);
  }
  return points;
}

TEST(BatchedFieldTest, EveryLaneKindGivesTheFieldsBits) {
  const ModelObject object = MixedObject();
  // An odd count leaves a part-filled last block.
  const Points points = RandomPoints(1003);
  for (const FieldKind field : {FieldKind::Fast, FieldKind::Full}) {
    for (const LaneKind lanes : kLaneKinds) {
      SCOPED_TRACE(::testing::Message()
                   << (field == FieldKind::Full ? "full" : "fast") << " lanes " << static_cast<int>(lanes));
      const BatchedField batched(object, field, lanes);
      std::vector<double> values(points.X.size());
      batched.Evaluate(points.X.data(), points.Y.data(), points.Z.data(), values.data(), values.size());
      for (std::size_t i = 0; i < values.size(); ++i) {
        const double expected = field == FieldKind::Full
                                    ? FullField(object, points.X[i], points.Y[i], points.Z[i])
                                    : FastField(object, points.X[i], points.Y[i], points.Z[i]);
        ASSERT_TRUE(SameBits(expected, values[i]))
            << "sample " << i << ": " << expected << " vs " << values[i];
        // The one-point overload must give the bits of the batch too, so a sample's value can't
        // depend on its place in a block.
        ASSERT_TRUE(SameBits(expected, batched.Evaluate(points.X[i], points.Y[i], points.Z[i])))
            << "single " << i;
      }
    }
  }
}

TEST(BatchedFieldTest, SmallBatchesAndParallelChunksAgree) {
  const ModelObject object = MixedObject();
  const Points points = RandomPoints(5000);
  const BatchedField field(object, FieldKind::Fast);
  std::vector<double> serial(points.X.size()), parallel(points.X.size());
  field.Evaluate(points.X.data(), points.Y.data(), points.Z.data(), serial.data(), serial.size());
  // 5000 does not divide by three, so three threads can't all get chunks of one size.
  for (const int threads : {2, 3}) {
    EvaluateInParallel(field, WorkerPool::Shared(), threads, points.X.data(), points.Y.data(),
                       points.Z.data(), parallel.data(), parallel.size());
    for (std::size_t i = 0; i < serial.size(); ++i) ASSERT_TRUE(SameBits(serial[i], parallel[i])) << i;
  }
  for (std::size_t count = 1; count <= 20; ++count) {
    std::vector<double> values(count);
    // A short batch is a prefix of the same points, so serial[i] stays the expected value of
    // sample i whatever the count.
    field.Evaluate(points.X.data(), points.Y.data(), points.Z.data(), values.data(), count);
    for (std::size_t i = 0; i < count; ++i) ASSERT_TRUE(SameBits(serial[i], values[i])) << count << " " << i;
  }
}

// With nothing to sum only the constant 1 of the field remains, so the comparison can be exact, in
// the batch and in the one-point call.
TEST(BatchedFieldTest, NoSegmentsIsOneEverywhere) {
  const ModelObject empty;
  const BatchedField field(empty, FieldKind::Full);
  EXPECT_EQ(0u, field.SegmentCount());
  const double x[] = {0.0, 5.0, -2.0}, y[] = {1.0, 2.0, 3.0}, z[] = {0.0, 0.0, 9.0};
  double values[3];
  field.Evaluate(x, y, z, values, 3);
  for (const double value : values) EXPECT_EQ(1.0, value);
  EXPECT_EQ(1.0, field.Evaluate(0.5, 0.5, 0.5));
}

// Our arctangent against the long double one, over ratios from 1e-9 to 1e9,
// both signs of x and the switch points of the reduction.
TEST(KernelArctangentTest, StaysWithinTwoAndAHalfUlps) {
  std::mt19937 random(11);
  // x and y each run from about 2e-9 to 4.9e8 before the special cases below.
  std::uniform_real_distribution<double> exponent(-20.0, 20.0), angle(0.3, 1.3);
  double worstUlps = 0.0;
  for (int i = 0; i < 200000; ++i) {
    double y = std::exp(exponent(random));
    double x = std::exp(exponent(random));
    // Here y / x is tan(angle), and 0.3 to 1.3 brackets pi/8 = 0.393 and 3pi/8 = 1.178. These
    // samples have even i, so the sign flip below leaves them at positive x.
    if (i % 4 == 0) y = 1.0, x = 1.0 / std::tan(angle(random));  // around tan(pi/8) and tan(3pi/8)
    if (i % 2 == 1) x = -x;
    const long double exact = std::atan2(static_cast<long double>(y), static_cast<long double>(x));
    // The exact angle is at most pi, so stepping towards 4.0 moves up by one double and gives the
    // spacing at the result.
    const double ulp = std::nextafter(static_cast<double>(exact), 4.0) - static_cast<double>(exact);
    // The difference is taken in long double; rounding the exact angle to double first could add
    // half an ulp of its own.
    const double error =
        static_cast<double>(std::fabs(static_cast<long double>(UpperAtan2<ScalarLanes>(y, x)) - exact));
    worstUlps = std::max(worstUlps, error / ulp);
  }
  RecordProperty("WorstUlps", std::to_string(worstUlps));
  EXPECT_LT(worstUlps, 2.5);
}

// The rewritten closed form (one arctangent, one reciprocal) against the
// textbook one in long double, where the segment's samples lie. Far out on
// the axis line the closed form cancels some seven digits in any precision
// of double; near the segment it keeps nearly all of them.
TEST(KernelIntegralsAccuracyTest, MatchesTheLongDoubleClosedForm) {
  std::mt19937 random(3);
  std::uniform_real_distribution<double> length(0.1, 2.0), axial(-3.0, 5.0), radial(0.0, 5.0);
  double worst = 0.0, worstNear = 0.0;
  for (int i = 0; i < 100000; ++i) {
    const double widths[] = {500.0, 40.0, 6.0, 1.0};
    const double s = widths[i % 4];
    // t is the sample's position along the axis, measured from the first end, and rho its distance
    // from the axis line. With a below 2 and t from -3 to 5, samples fall before, beside and past
    // the segment.
    const double a = length(random), t = axial(random), rho = i % 10 == 0 ? 0.0 : radial(random);
    const long double c = 1.0L + static_cast<long double>(s) * s * rho * rho;
    const long double rootC = std::sqrt(c), rest = a - static_cast<long double>(t);
    // m and n are 1 + s * s * d * d, with d the distance from the sample to the far end and to the
    // first end.
    const long double m = c + s * s * rest * rest, n = c + s * s * static_cast<long double>(t) * t;
    // f0 integrates 1 / (1 + s * s * d * d)^2 along the segment, d being the distance to the point
    // at u; f1 integrates the same with the factor u. Writing u = t + (u - t) gives f1 its two
    // terms.
    const long double f0 = (std::atan(s * rest / rootC) + std::atan(s * t / rootC)) / (2 * s * c * rootC) +
                           (rest / m + t / n) / (2 * c);
    const long double f1 = t * f0 + (1 / n - 1 / m) / (2 * static_cast<long double>(s) * s);
    const KernelIntegrals kernel = EvaluateKernel(s, a, t, 1.0 + s * s * rho * rho);
    // Relative to the size of the end weights, which is what the field sums.
    const long double size = std::fabs(a * f0) + std::fabs(f1);
    const double error =
        static_cast<double>((std::fabs(kernel.F0 * a - a * f0) + std::fabs(kernel.F1 - f1)) / size);
    worst = std::max(worst, error);
    // Near means inside a ball of radius 1.5 a around the segment's middle: for a = 1 and rho = 0
    // that is t between -1 and 2.
    if (std::hypot(t - a / 2, rho) < 1.5 * a) worstNear = std::max(worstNear, error);
  }
  RecordProperty("WorstRelative", std::to_string(worst));
  RecordProperty("WorstRelativeNearTheSegment", std::to_string(worstNear));
  EXPECT_LT(worst, 1e-6);
  EXPECT_LT(worstNear, 1e-8);
}

}  // namespace
}  // namespace brisel::fast
