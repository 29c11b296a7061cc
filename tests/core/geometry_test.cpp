/*
 * Pins down the sign, tolerance and storage conventions of the point and matrix helpers, using
 * small inputs whose results can be worked out by hand. The rotation and inverse tests share
 * RotationZ, so a change to its layout affects them together.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "core/matrix.h"
#include "core/point2d.h"
#include "core/point3d.h"
#include "support/geometry_matchers.h"

namespace brisel {
namespace {

using testing::PointEq;
using testing::PointNear;

TEST(Point2DTest, ClassifyCoversEverySide) {
  const Point2D a{0.0, 0.0};
  const Point2D b{2.0, 0.0};
  struct Case {
    Point2D p;
    PointSide side;
  };
  // The segment runs along +x, so positive y is Left. The last point, 0.00005 from a, lies
  // strictly between the ends yet counts as Origin: closeness to an end wins over Between.
  const Case cases[] = {
      {{1.0, 1.0}, PointSide::Left},        {{1.0, -1.0}, PointSide::Right},
      {{3.0, 0.0}, PointSide::Beyond},      {{-1.0, 0.0}, PointSide::Behind},
      {{1.0, 0.0}, PointSide::Between},     {{0.0, 0.0}, PointSide::Origin},
      {{2.0, 0.0}, PointSide::Destination}, {{0.00005, 0.0}, PointSide::Origin},
  };
  for (const Case& c : cases) EXPECT_EQ(Classify(c.p, a, b), c.side) << c.p.x << ", " << c.p.y;
}

// Both ends have x = 0, so comparing x alone could not tell Behind from Beyond.
TEST(Point2DTest, ClassifyBehindOnVerticalSegment) {
  EXPECT_EQ(Classify({0.0, -1.0}, {0.0, 0.0}, {0.0, 2.0}), PointSide::Behind);
  EXPECT_EQ(Classify({0.0, 3.0}, {0.0, 0.0}, {0.0, 2.0}), PointSide::Beyond);
}

TEST(Point2DTest, ApproxEqualBoundIsStrict) {
  EXPECT_FALSE(ApproxEqual({0.0, 0.0}, {0.0001, 0.0}));
  // The bound holds for each coordinate, not for the distance: these points are about 0.000127
  // apart and still count as equal.
  EXPECT_TRUE(ApproxEqual({0.0, 0.0}, {0.00009, -0.00009}));
  EXPECT_FALSE(ApproxEqual({0.0, 0.0}, {0.0, -0.0001}));
}

TEST(Point3DTest, CrossAndNormalized) {
  EXPECT_THAT(Cross({1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}), PointEq({0.0, 0.0, 1.0}));
  const Point3D n = Normalized({3.0, 0.0, 4.0});
  EXPECT_DOUBLE_EQ(n.x, 0.6);
  EXPECT_DOUBLE_EQ(n.z, 0.8);
  EXPECT_DOUBLE_EQ(Dot({1.0, 2.0, 3.0}, {4.0, 5.0, 6.0}), 32.0);
}

// Elements 0 and 1 are the image of the x axis, (cos, sin), and 4 and 5 that of the y axis, so
// positive angles turn x towards y.
Matrix4 RotationZ(float angle) {
  Matrix4 m = Matrix4::Identity();
  m[0] = std::cos(angle);
  m[1] = std::sin(angle);
  m[4] = -std::sin(angle);
  m[5] = std::cos(angle);
  return m;
}

TEST(Matrix4Test, TransformIdentityAndTranslation) {
  const Point3D p{1.5, -2.0, 3.25};
  EXPECT_THAT(Transform(Matrix4::Identity(), p), PointEq(p));
  Matrix4 t = Matrix4::Identity();
  t[12] = 1.0f;
  t[13] = 2.0f;
  t[14] = -3.0f;
  EXPECT_THAT(Transform(t, p), PointEq({2.5, 0.0, 0.25}));
}

// Read row by row, the same matrix would send the x axis to (0, -1, 0). The tolerance is there
// because the cosine of pi/2 rounded to float is about -4e-8, not 0.
TEST(Matrix4Test, TransformIsColumnMajor) {
  EXPECT_THAT(Transform(RotationZ(static_cast<float>(M_PI / 2)), {1.0, 0.0, 0.0}),
              PointNear({0.0, 1.0, 0.0}, 1e-7));
}

TEST(Matrix4Test, DeterminantOfScaleAndShear) {
  Matrix4 m = Matrix4::Identity();
  m[0] = 2.0f;
  m[5] = 3.0f;
  m[10] = 4.0f;
  m[4] = 7.0f;  // shear does not change the determinant
  EXPECT_FLOAT_EQ(Determinant(m), 24.0f);
  // Exchanging the x and y axes is a mirroring, which shows that the sign is kept.
  Matrix4 swap = Matrix4::Identity();
  swap[0] = swap[5] = 0.0f;
  swap[1] = swap[4] = 1.0f;
  EXPECT_FLOAT_EQ(Determinant(swap), -1.0f);
}

TEST(Matrix4Test, InverseOfRotationIsTranspose) {
  const Matrix4 r = RotationZ(0.7f);
  const Matrix4 inv = Inverse(r);
  // Both indices name the same element with row and column exchanged: inv at (row, col) against r
  // at (col, row).
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) EXPECT_NEAR(inv[4 * col + row], r[4 * row + col], 1e-6);
}

TEST(Matrix4Test, InverseUndoesAffineMap) {
  Matrix4 m = RotationZ(0.3f);
  // Scaling z by 2 makes the inverse differ from the transpose, so a shortcut for pure rotations
  // would fail here: z goes from -2 to -4 and must come back.
  m[10] = 2.0f;
  m[12] = 1.0f;
  m[13] = -4.0f;
  const Point3D p{0.5, 1.5, -2.0};
  EXPECT_THAT(Transform(Inverse(m), Transform(m, p)), PointNear(p, 1e-5));
}

}  // namespace
}  // namespace brisel
