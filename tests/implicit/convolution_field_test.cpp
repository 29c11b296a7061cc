#include "implicit/convolution_field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "core/kernel_integrals.h"
#include "core/point3d.h"
#include "core/scene_records.h"
#include "core/skeleton_segment.h"
#include "implicit/cross_section_distance.h"

namespace brisel {
namespace {

constexpr double kPi = 3.141592653589793;

// Re-derives the frame and the normalization after a test changed the segment.
void Refresh(SkeletonSegment& segment) {
  UpdateSegmentFrame(segment);
  UpdateNormalization(segment);
}

SkeletonSegment MakeSegment(Point3D a, Point3D b, double radiusA, double radiusB) {
  SkeletonSegment segment;
  segment.PointA = a;
  segment.PointB = b;
  segment.RadiusA = radiusA;
  segment.RadiusB = radiusB;
  Refresh(segment);
  return segment;
}

// The segment most cases use: (0, 0, 0)-(2, 0, 0), radii 0.5, defaults.
SkeletonSegment UnitBar() { return MakeSegment({0, 0, 0}, {2, 0, 0}, 0.5, 0.5); }

ModelObject ObjectOf(std::vector<SkeletonSegment> segments) {
  ModelObject object;
  object.Segments = std::move(segments);
  return object;
}

// Simpson's rule along the segment, directly on the kernel 1 / (1 + S^2 r^2)^2
// of the 3-D distance r to each axis point: an oracle independent of the
// closed form and of the section coordinates.
struct QuadratureWeights {
  double F0;  // weight 1
  double F1;  // weight s, the distance along the axis from PointA
  double IA;  // weight a - s
};

QuadratureWeights IntegrateKernel(double s, const Point3D& from, const Point3D& to, const Point3D& q) {
  constexpr int kSteps = 20000;  // even
  const double a = Length(to - from);
  const double h = a / kSteps;
  QuadratureWeights sum{0.0, 0.0, 0.0};
  for (int i = 0; i <= kSteps; ++i) {
    const double along = i * h;
    const Point3D p = from + (along / a) * (to - from);
    const Point3D d = q - p;
    const double denominator = 1.0 + s * s * Dot(d, d);
    const double kernel = 1.0 / (denominator * denominator);
    const double simpson = (i == 0 || i == kSteps) ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0);
    sum.F0 += simpson * kernel;
    sum.F1 += simpson * kernel * along;
    sum.IA += simpson * kernel * (a - along);
  }
  return {sum.F0 * h / 3.0, sum.F1 * h / 3.0, sum.IA * h / 3.0};
}

void ExpectRelativelyNear(double expected, double actual, double relative) {
  EXPECT_NEAR(expected, actual, relative * std::fabs(expected)) << "expected " << expected;
}

TEST(KernelIntegrals, MatchQuadratureOfTheKernel) {
  struct Case {
    double length, t, rho;
  };
  const Case cases[] = {{1.5, 0.4, 0.3},  {1.5, 0.0, 0.0}, {1.5, 1.5, 1.1},
                        {1.5, -0.7, 0.3}, {1.5, 2.3, 0.0}, {0.2, 0.1, 2.0}};
  const double s = 2.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "a " << c.length << " t " << c.t << " rho " << c.rho);
    const QuadratureWeights expected = IntegrateKernel(s, {0, 0, 0}, {c.length, 0, 0}, {c.t, c.rho, 0});
    const KernelIntegrals actual = EvaluateKernel(s, c.length, c.t, 1.0 + s * s * c.rho * c.rho);
    ExpectRelativelyNear(expected.F0, actual.F0, 1e-10);
    ExpectRelativelyNear(expected.F1, actual.F1, 1e-9);
  }
}

TEST(SegmentWeights, MatchQuadratureOnAnObliqueSegment) {
  SkeletonSegment segment = MakeSegment({0.3, -0.2, 0.5}, {1.1, 0.9, -0.4}, 0.4, 0.6);
  segment.S = 2.0;
  segment.Sign = -1.0;  // neither the sign nor the normalization enters the weights
  segment.ModelType = kModelRipple;
  Refresh(segment);
  const Point3D points[] = {{0.7, 0.35, 0.05}, {0.3, -0.2, 0.5}, {2.0, 1.0, 1.0}, {-1.0, 0.0, 0.2}};
  for (const Point3D& q : points) {
    SCOPED_TRACE(testing::Message() << "point " << q.x << ", " << q.y << ", " << q.z);
    const QuadratureWeights expected = IntegrateKernel(segment.S, segment.PointA, segment.PointB, q);
    const EndWeights actual = SegmentWeights(segment, q);
    ExpectRelativelyNear(expected.IA, actual.IA, 1e-9);
    ExpectRelativelyNear(expected.F1, actual.IB, 1e-9);
  }
}

TEST(Fields, AreOneWithoutSegments) {
  const ModelObject empty;
  EXPECT_EQ(1.0, FastField(empty, 0.3, -2.0, 7.0));
  EXPECT_EQ(1.0, FullField(empty, 0.3, -2.0, 7.0));
}

TEST(FastField, SingleBarHasTheExpectedShape) {
  struct Case {
    Point3D point;
    double expected, tolerance;
  };
  const Case cases[] = {
      {{1, 0.5, 0}, 0.0, 1e-12},   // half the summed radii from the middle
      {{0, 0.5, 0}, 0.482, 1e-3},  // the surface narrows towards the ends
      {{2, 0.5, 0}, 0.482, 1e-3},  //
      {{1, 5, 0}, 0.99974, 1e-5},  // far out
      {{1, 0, -0.5}, 0.0, 1e-12},  // circular: any direction across the axis
  };
  const ModelObject object = ObjectOf({UnitBar()});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "point " << c.point.x << ", " << c.point.y << ", " << c.point.z);
    EXPECT_NEAR(c.expected, FastField(object, c.point.x, c.point.y, c.point.z), c.tolerance);
  }
  EXPECT_LT(FastField(object, 1.0, 0.0, 0.0), -1e6);
}

TEST(FastField, SleeveEndHalvesTheEndShare) {
  SkeletonSegment segment = UnitBar();
  segment.EndKindA = 1;
  UpdateNormalization(segment);
  const ModelObject object = ObjectOf({segment});
  EXPECT_NEAR(0.702, FastField(object, 0.0, 0.5, 0.0), 1e-3);
}

TEST(FastField, IgnoresEveryShapeParameter) {
  SkeletonSegment shaped = UnitBar();
  shaped.ModelType = kModelSuperelliptic;
  shaped.AlphaX = 3.0;
  shaped.AlphaY = 0.2;
  shaped.Beta = 2.5;
  shaped.Sign = -2.0;  // carving in the full field only
  SkeletonSegment negative = UnitBar();
  negative.Sign = -2.0;
  const ModelObject reference = ObjectOf({negative});
  const ModelObject object = ObjectOf({shaped});
  for (const Point3D& q : {Point3D{0.7, 0.4, 0.1}, Point3D{1.0, 0.0, 0.5}}) {
    EXPECT_EQ(FastField(reference, q.x, q.y, q.z), FastField(object, q.x, q.y, q.z));
  }
}

TEST(FullField, CircularModelIsTheFastField) {
  SkeletonSegment oblique = MakeSegment({0.3, -0.2, 0.5}, {1.1, 0.9, -0.4}, 0.4, 0.6);
  const ModelObject object = ObjectOf({UnitBar(), oblique});
  for (const Point3D& q : {Point3D{0.7, 0.35, 0.05}, Point3D{1.0, 0.5, 0.0}, Point3D{-3.0, 2.0, 1.0}}) {
    EXPECT_EQ(FastField(object, q.x, q.y, q.z), FullField(object, q.x, q.y, q.z));
  }
}

// Points around the unit bar, on and off the surface, inside and beyond the ends.
const Point3D kProbePoints[] = {{1.0, 0.5, 0.0},  {0.3, 0.2, -0.3}, {1.7, -0.1, 0.45},
                                {-0.2, 0.3, 0.1}, {2.4, 0.0, -0.6}, {1.0, 2.0, 1.0}};

TEST(FullField, UnitSuperellipseAcrossThePerpendicularFrameIsCircular) {
  SkeletonSegment superelliptic = UnitBar();
  superelliptic.ModelType = kModelSuperelliptic;
  superelliptic.Orientation = {0.0, 0.6, 0.8};
  Refresh(superelliptic);
  const ModelObject full = ObjectOf({superelliptic});
  const ModelObject fast = ObjectOf({UnitBar()});
  for (const Point3D& q : kProbePoints) {
    SCOPED_TRACE(testing::Message() << "point " << q.x << ", " << q.y << ", " << q.z);
    EXPECT_NEAR(FastField(fast, q.x, q.y, q.z), FullField(full, q.x, q.y, q.z), 1e-9);
  }
}

TEST(FullField, SuperellipseWithOrientationAlongTheAxisIsNotCircular) {
  SkeletonSegment superelliptic = UnitBar();
  superelliptic.ModelType = kModelSuperelliptic;  // default Orientation (1, 0, 0): CrossAxis is 0
  const ModelObject full = ObjectOf({superelliptic});
  const ModelObject fast = ObjectOf({UnitBar()});
  EXPECT_NEAR(0.0, FastField(fast, 1.0, 0.5, 0.0), 1e-12);
  EXPECT_GT(std::fabs(FullField(full, 1.0, 0.5, 0.0)), 0.5);
}

// The unit bar with a frame across it, so that u runs along z and v along y.
SkeletonSegment FramedBar(int modelType) {
  SkeletonSegment segment = UnitBar();
  segment.ModelType = modelType;
  segment.Orientation = {0.0, 1.0, 0.0};
  Refresh(segment);
  return segment;
}

TEST(FullField, SignScalesOrCarves) {
  // With w the normalized field of the positive primitive (1 - its field):
  // sign s gives 1 - s w; model 1 below -1 gives 1 + w + 1 whatever s is.
  struct Case {
    int modelType;
    double sign;
    double wFactor, offset;  // expected field = 1 + wFactor * w + offset
  };
  const Case cases[] = {{kModelCircular, -1.0, 1.0, 0.0},      {kModelCircular, -2.0, 2.0, 0.0},
                        {kModelSuperelliptic, -1.0, 1.0, 0.0}, {kModelSuperelliptic, -0.5, 0.5, 0.0},
                        {kModelSuperelliptic, -2.0, 1.0, 1.0}, {kModelSuperelliptic, -7.0, 1.0, 1.0}};
  const ModelObject positive = ObjectOf({UnitBar()});
  for (const Case& c : cases) {
    SkeletonSegment segment = FramedBar(c.modelType);
    segment.Sign = c.sign;
    const ModelObject object = ObjectOf({segment});
    for (const Point3D& q : kProbePoints) {
      SCOPED_TRACE(testing::Message() << "model " << c.modelType << " sign " << c.sign << " point " << q.x
                                      << ", " << q.y << ", " << q.z);
      const double w = 1.0 - FastField(positive, q.x, q.y, q.z);
      EXPECT_NEAR(1.0 + c.wFactor * w + c.offset, FullField(object, q.x, q.y, q.z), 1e-9 * (1.0 + w));
    }
  }
}

TEST(FastField, OppositeSignsCancel) {
  SkeletonSegment negative = UnitBar();
  negative.Sign = -1.0;
  const ModelObject object = ObjectOf({UnitBar(), negative});
  for (const Point3D& q : kProbePoints) EXPECT_EQ(1.0, FastField(object, q.x, q.y, q.z));
}

TEST(FullField, EmptyOrMissingProfileIsTheScaledEllipse) {
  // With no profile, models 2 and 20 take the distance sqrt((AlphaX u)^2 + (AlphaY v)^2),
  // which the unit-exponent superellipse reaches as a plain sum of squares.
  SkeletonSegment ellipse = FramedBar(kModelSuperelliptic);
  ellipse.AlphaX = 1.7;
  ellipse.AlphaY = 0.6;
  const ModelObject reference = ObjectOf({ellipse});
  struct Case {
    int modelType;
    int groupIndex;
  };
  const Case cases[] = {{kModelProfileQuadratic, 0},
                        {kModelProfileCubic, 0},
                        {kModelProfileQuadratic, 1},
                        {kModelProfileQuadratic, -1},
                        {kModelProfileCubic, 5}};
  for (const Case& c : cases) {
    SkeletonSegment profiled = ellipse;
    profiled.ModelType = c.modelType;
    profiled.GroupIndex = c.groupIndex;
    ModelObject object = ObjectOf({profiled});
    object.Groups.resize(1);  // group 0 with an empty profile
    for (const Point3D& q : kProbePoints) {
      SCOPED_TRACE(testing::Message() << "model " << c.modelType << " group " << c.groupIndex << " point "
                                      << q.x << ", " << q.y << ", " << q.z);
      EXPECT_NEAR(FullField(reference, q.x, q.y, q.z), FullField(object, q.x, q.y, q.z), 1e-9);
    }
  }
}

TEST(FullField, ConstantProfileScalesTheSection) {
  // A profile of constant radius 2 halves every distance: the same field as
  // scales 0.5 with no profile.
  struct Case {
    int modelType;
    std::vector<double> profile;
  };
  const Case cases[] = {{kModelProfileQuadratic, {2, 2, 2, 2, 2, 2}},
                        {kModelProfileCubic, {2, 2, 2, 2, 2, 2}}};
  SkeletonSegment halved = FramedBar(kModelProfileQuadratic);
  halved.AlphaX = 0.5;
  halved.AlphaY = 0.5;
  ModelObject reference = ObjectOf({halved});
  reference.Groups.resize(1);
  for (const Case& c : cases) {
    ModelObject object = ObjectOf({FramedBar(c.modelType)});
    object.Groups.resize(1);
    object.Groups[0].Profile = c.profile;
    for (const Point3D& q : kProbePoints) {
      SCOPED_TRACE(testing::Message()
                   << "model " << c.modelType << " point " << q.x << ", " << q.y << ", " << q.z);
      EXPECT_NEAR(FullField(reference, q.x, q.y, q.z), FullField(object, q.x, q.y, q.z), 1e-12);
    }
  }
}

TEST(ProfileDistance, FollowsTheBezierPieces) {
  // Section radii worked by hand from the Bernstein forms.
  const std::vector<double> quadratic{1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 2.5};  // four (P, Q) pairs
  const std::vector<double> cubic{1.0, 2.0, 3.0, 4.0, 5.0, 6.0};                // two (P0, P1, P2) triples
  struct Case {
    bool cubicPieces;
    double x, y;
    double radius;
  };
  const Case cases[] = {
      {false, 1.0, 0.0, 1.0},     // angle 0: P[0]
      {false, 1.0, 1.0, 1.5},     // pi/4, halfway along piece 0: 0.25 + 0.75 + 0.5
      {false, -1.0, -1.0, 3.5},   // 5pi/4, halfway along piece 2: 0.75 + 1.75 + 1
      {false, 1.0, -1.0, 2.5},    // 7pi/4, halfway along piece 3 back to P[0]: 1 + 1.25 + 0.25
      {false, 1.0, -1e-12, 1.0},  // just below 2pi wraps to P[0]
      {true, 0.0, 2.0, 2.5},      // pi/2, halfway along piece 0: 0.125 + 0.75 + 1.125 + 0.5
      {true, 0.0, -0.5, 4.75},    // 3pi/2, halfway along piece 1: 0.5 + 1.875 + 2.25 + 0.125
      {true, std::cos(kPi / 6), std::sin(kPi / 6), (125.0 + 150.0 + 45.0 + 4.0) / 216.0},  // f = 1/6
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.cubicPieces ? "cubic " : "quadratic ") << c.x << ", " << c.y);
    const std::optional<double> distance =
        c.cubicPieces ? ProfileDistance3(cubic, c.x, c.y) : ProfileDistance2(quadratic, c.x, c.y);
    ASSERT_TRUE(distance.has_value());
    EXPECT_NEAR(std::hypot(c.x, c.y) / c.radius, *distance, 1e-9);
  }
}

TEST(ProfileDistance, TinyDistanceComesBackUnchanged) {
  const std::vector<double> profile{0.0, 0.0, 0.0};  // radius 0 everywhere
  const std::optional<double> distances[] = {ProfileDistance2(profile, 0.0, 0.0),
                                             ProfileDistance3(profile, 3e-21, 4e-21),
                                             LobedDistance(0.0, 5e-21, -3.3)};
  const double expected[] = {0.0, 5e-21, 5e-21};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(distances[i].has_value());
    EXPECT_DOUBLE_EQ(expected[i], *distances[i]);
  }
}

TEST(ProfileDistance, VanishingRadiusHasNoDistance) {
  const std::vector<double> zeros{0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  EXPECT_FALSE(ProfileDistance2(zeros, 0.3, 0.4).has_value());
  EXPECT_FALSE(ProfileDistance3(zeros, -0.3, 0.4).has_value());
  // Radius 0 only at angle 0, where the piece starts at P = 0.
  const std::vector<double> pinched{0.0, 1.0, 1.0, 1.0};
  EXPECT_FALSE(ProfileDistance2(pinched, 1.0, 0.0).has_value());
  EXPECT_TRUE(ProfileDistance2(pinched, 1.0, 0.5).has_value());
}

TEST(FullField, VanishingProfileContributesNothing) {
  for (int modelType : {kModelProfileQuadratic, kModelProfileCubic}) {
    SCOPED_TRACE(testing::Message() << "model " << modelType);
    ModelObject object = ObjectOf({FramedBar(modelType), UnitBar()});
    object.Groups.resize(1);
    object.Groups[0].Profile = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    const ModelObject rest = ObjectOf({UnitBar()});
    for (const Point3D& q : kProbePoints)
      EXPECT_EQ(FullField(rest, q.x, q.y, q.z), FullField(object, q.x, q.y, q.z));
    // On the axis the distance is below 1e-20 and is used unchanged.
    EXPECT_LT(FullField(object, 1.0, 0.0, 0.0), FullField(rest, 1.0, 0.0, 0.0));
  }
}

TEST(LobedDistance, WrapsTheLobeTableForAnyAxialCoordinate) {
  // Along the x direction (angle 0) e = t. Radius 1 - f (2 - T)(1 - f) with
  // f = e - trunc(e) and T = table[trunc(e) mod 5], the remainder in 0 .. 4.
  struct Case {
    double t;
    double radius;
  };
  const Case cases[] = {
      {0.5, 0.75},         // k 0, T 1
      {1.5, 1.0},          // k 1, T 2
      {2.5, 1.25},         // k 2, T 3
      {-0.5, 1.75},        // k 0, f -0.5: 1 + 0.75
      {-1.5, 1.75},        // k -1 -> 4, T 1
      {-2.5, 1.0},         // k -2 -> 3, T 2
      {-3.5, 0.25},        // k -3 -> 2, T 3: 1 - 0.75
      {-6.5, 1.75},        // k -6 -> 4, T 1
      {-1000000.5, 1.75},  // k -1000000 -> 0, T 1
      {-1e300, 1.0},       // far beyond int range: f 0
      {1e300, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "t " << c.t);
    const std::optional<double> distance = LobedDistance(2.0, 0.0, c.t);
    ASSERT_TRUE(distance.has_value());
    EXPECT_NEAR(2.0 / c.radius, *distance, 1e-12);
  }
}

TEST(LobedDistance, AdvancesOneLobePerFifthOfATurn) {
  // 0.7 of a fifth of a turn plus t = 1.6, or angle 0 and t = 2.3: both give
  // e = 2.3, lobe T 3, radius 1 + 0.3 * 0.7.
  const double angle = 0.7 * 2.0 * kPi / 5.0;
  const std::optional<double> turned = LobedDistance(std::cos(angle), std::sin(angle), 1.6);
  const std::optional<double> advanced = LobedDistance(1.0, 0.0, 2.3);
  ASSERT_TRUE(turned && advanced);
  EXPECT_NEAR(1.0 / 1.21, *turned, 1e-12);
  EXPECT_NEAR(1.0 / 1.21, *advanced, 1e-12);
}

TEST(LobedDistance, StaysFiniteNearItsVanishingRadius) {
  // At T 3 and f = (1 - sqrt 5) / 2 the lobe radius is 0: scan the doubles
  // around it, where distances are huge but never infinite.
  double t = -3.0 + (1.0 - std::sqrt(5.0)) / 2.0;
  for (int i = 0; i < 1000; ++i) t = std::nextafter(t, -4.0);
  for (int i = 0; i < 2000; ++i, t = std::nextafter(t, 0.0)) {
    const std::optional<double> distance = LobedDistance(1.0, 0.0, t);
    if (!distance) continue;
    EXPECT_TRUE(std::isfinite(*distance)) << "t " << t;
    EXPECT_GT(std::fabs(*distance), 1e10) << "t " << t;
  }
}

TEST(FullField, LobedModelIsCircularWithTheScaledDistance) {
  // Points at angle 0 (along CrossAxis, i.e. z) have lobe radius r, so the
  // field equals the circular one at distance z / r.
  struct Case {
    double t, radius;
  };
  const Case cases[] = {{0.5, 0.75}, {1.5, 1.0}, {2.5, 1.25}, {-0.5, 1.75}};
  for (int modelType : {4, 7, -1}) {
    const ModelObject lobed = ObjectOf({FramedBar(modelType)});
    const ModelObject circular = ObjectOf({UnitBar()});
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "model " << modelType << " t " << c.t);
      EXPECT_NEAR(FastField(circular, c.t, 0.0, 0.3 / c.radius), FullField(lobed, c.t, 0.0, 0.3), 1e-9);
    }
  }
}

TEST(FullField, PowerModelScalesOnlyAcrossOrientation) {
  // rho^2 = u^2 + (AlphaY |v|)^Beta; with Beta 2 it is the ellipse with AlphaX 1.
  SkeletonSegment power = FramedBar(kModelPower);
  power.AlphaX = 5.0;  // unused by this model
  power.AlphaY = 0.7;
  power.Beta = 2.0;
  SkeletonSegment ellipse = FramedBar(kModelSuperelliptic);
  ellipse.AlphaY = 0.7;
  const ModelObject object = ObjectOf({power});
  const ModelObject reference = ObjectOf({ellipse});
  for (const Point3D& q : kProbePoints) {
    SCOPED_TRACE(testing::Message() << "point " << q.x << ", " << q.y << ", " << q.z);
    EXPECT_NEAR(FullField(reference, q.x, q.y, q.z), FullField(object, q.x, q.y, q.z), 1e-9);
  }
}

TEST(FullField, RippleIsTheUnnormalizedKernelWithACosineAlongTheAxis) {
  // 1 - a F0 (cos(12 t + v) + 7) / 8, whatever the Sign and normalization.
  SkeletonSegment ripple = FramedBar(kModelRipple);
  ripple.S = 2.0;
  ripple.Sign = -3.0;
  ripple.EndKindA = 2;
  Refresh(ripple);
  const ModelObject object = ObjectOf({ripple});
  // On the axis, or where the lobe radius is 1 (e an integer): at angle 0
  // (along z), and a quarter turn round (along y) with e = 1.25 + 0.75.
  const Point3D points[] = {{1.0, 0.0, 0.0}, {0.3, 0.0, 0.0}, {-0.6, 0.0, 0.0},
                            {1.0, 0.0, 0.3}, {2.0, 0.0, 0.8}, {0.75, 0.4, 0.0}};
  for (const Point3D& q : points) {
    SCOPED_TRACE(testing::Message() << "point " << q.x << ", " << q.y << ", " << q.z);
    const double f0 = IntegrateKernel(ripple.S, ripple.PointA, ripple.PointB, q).F0;
    const double expected = 1.0 - 2.0 * f0 * (std::cos(12.0 * q.x + q.y) + 7.0) * 0.125;
    EXPECT_NEAR(expected, FullField(object, q.x, q.y, q.z), 1e-10);
  }
}

TEST(Fields, DegenerateSegmentsContributeNothing) {
  // A zero-length segment, also as a carving one, leaves the field at 1.
  struct Case {
    int modelType;
    double sign;
  };
  const Case cases[] = {{kModelCircular, 1.0},         {kModelSuperelliptic, -2.0}, {kModelRipple, 1.0},
                        {kModelProfileQuadratic, 1.0}, {kModelPower, 1.0},          {9, -1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "model " << c.modelType);
    SkeletonSegment point = MakeSegment({1, 1, 1}, {1, 1, 1}, 0.5, 0.5);
    point.ModelType = c.modelType;
    point.Sign = c.sign;
    const ModelObject object = ObjectOf({point});
    for (const Point3D& q : {Point3D{1, 1, 1}, Point3D{1.2, 1, 0.9}, Point3D{-4, 0, 0}}) {
      EXPECT_EQ(1.0, FullField(object, q.x, q.y, q.z));
      EXPECT_EQ(1.0, FastField(object, q.x, q.y, q.z));
      const EndWeights weights = SegmentWeights(point, q);
      EXPECT_EQ(0.0, weights.IA);
      EXPECT_EQ(0.0, weights.IB);
    }
  }
}

TEST(Fields, ZeroKernelWidthGivesEveryPointTheMidpointWeights) {
  // With S = 0 the kernel is 1 everywhere: every point has the weights of the
  // normalization point, so a lone segment contributes exactly its 1.
  SkeletonSegment flat = UnitBar();
  flat.S = 0.0;
  UpdateNormalization(flat);
  const ModelObject object = ObjectOf({flat});
  for (const Point3D& q : kProbePoints) EXPECT_NEAR(0.0, FastField(object, q.x, q.y, q.z), 1e-12);
  const EndWeights weights = SegmentWeights(flat, {7.0, -3.0, 2.0});
  EXPECT_DOUBLE_EQ(2.0, weights.IA);  // a^2 / 2
  EXPECT_DOUBLE_EQ(2.0, weights.IB);
}

TEST(Fields, StayFiniteFarAlongAnObliqueAxisLine) {
  // There rounding makes the squared distance to the axis slightly negative,
  // enough to turn 1 + S^2 rho^2 negative without a guard.
  const SkeletonSegment segment = MakeSegment({0.1, 0.2, 0.3}, {1.3, 0.7, -0.4}, 0.5, 0.5);
  const ModelObject object = ObjectOf({segment});
  const Point3D axis = segment.PointB - segment.PointA;
  for (int i = 0; i < 200; ++i) {
    const Point3D q = segment.PointA + (1e5 + 0.37 * i) * axis;
    EXPECT_TRUE(std::isfinite(FastField(object, q.x, q.y, q.z))) << "step " << i;
    EXPECT_TRUE(std::isfinite(SegmentWeights(segment, q).IB)) << "step " << i;
  }
}

TEST(Fields, StayFiniteForEveryModelAndDegenerateParameter) {
  // Every model with the open cases: S 0, zero length, radius 0, vanishing
  // profile, group outside the groups, negative scales and odd exponents;
  // sampled on the axis line (also far out), at the ends and far away.
  const Point3D ends[][2] = {
      {{0, 0, 0}, {2, 0, 0}}, {{0.1, 0.2, 0.3}, {1.3, 0.7, -0.4}}, {{1, 1, 1}, {1, 1, 1}}};
  const int modelTypes[] = {0, 1, 2, 20, 3, 5, 8};
  const double kernelWidths[] = {0.0, 1e-3, 2.0, 500.0};
  const double radii[] = {0.0, 0.5};
  const double signs[] = {1.0, -1.0, -2.0};
  const double betas[] = {1.0, 0.0, -1.0, 2.5};
  const std::vector<std::vector<double>> profiles = {
      {}, {0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, {1.0, 0.0, 2.0, 0.0, 0.5, 3.0}};
  for (const auto& end : ends) {
    for (int modelType : modelTypes) {
      for (double s : kernelWidths) {
        for (double radius : radii) {
          for (double sign : signs) {
            for (double beta : betas) {
              for (int groupIndex : {0, 1, 2, 3, -1}) {
                SkeletonSegment segment = MakeSegment(end[0], end[1], radius, 0.5);
                segment.ModelType = modelType;
                segment.S = s;
                segment.Sign = sign;
                segment.Beta = beta;
                segment.AlphaY = -0.5;
                segment.Orientation = {0.0, 0.0, 1.0};
                segment.GroupIndex = groupIndex;
                Refresh(segment);
                ModelObject object = ObjectOf({segment});
                for (const auto& profile : profiles) {
                  object.Groups.emplace_back();
                  object.Groups.back().Profile = profile;
                }
                const Point3D axis = end[1] - end[0];
                const Point3D points[] = {end[0],
                                          end[1],
                                          end[0] + 0.5 * axis,
                                          end[0] + 1e5 * axis,
                                          end[0] + (-3e4) * axis,
                                          Point3D{0.3, -0.4, 0.2},
                                          Point3D{1e6, 2e6, -1e6}};
                for (const Point3D& q : points) {
                  const double full = FullField(object, q.x, q.y, q.z);
                  const double fast = FastField(object, q.x, q.y, q.z);
                  const EndWeights weights = SegmentWeights(segment, q);
                  if (!std::isfinite(full) || !std::isfinite(fast) || !std::isfinite(weights.IA) ||
                      !std::isfinite(weights.IB)) {
                    ADD_FAILURE() << "model " << modelType << " S " << s << " radius " << radius << " sign "
                                  << sign << " beta " << beta << " group " << groupIndex << " length "
                                  << segment.SegmentLength << " point " << q.x << ", " << q.y << ", " << q.z
                                  << ": full " << full << " fast " << fast;
                    return;
                  }
                }
              }
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace brisel
