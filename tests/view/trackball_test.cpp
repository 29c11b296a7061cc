/*
 * Checks the rotation arithmetic behind turning the scene with the mouse. Drags between two points
 * become unit quaternions, which are turned into matrices and composed. Directions are checked by
 * moving a point with the matrix, because the sign of a quaternion alone doesn't show which way
 * the scene turns. Composition keeps a counter for the whole process, so its results depend on how
 * many calls came before.
 */
#include "view/trackball.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "support/geometry_matchers.h"
#include "view/view_camera.h"

namespace brisel {
namespace {

using testing::PointNear;

// Products are taken in double, so the check adds no float rounding of its own.
double SquaredLength(const Quaternion& q) {
  return static_cast<double>(q[0]) * q[0] + static_cast<double>(q[1]) * q[1] +
         static_cast<double>(q[2]) * q[2] + static_cast<double>(q[3]) * q[3];
}

// The fourth component is the cosine of half the angle. It must lie within -1 to 1, or acos gives
// NaN.
double AngleOf(const Quaternion& q) { return 2.0 * std::acos(static_cast<double>(q[3])); }

void ExpectMatrixNear(const Matrix4& actual, const Matrix4& expected, float tolerance) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
}

TEST(TrackballDrag, DragEndingWhereItBeganIsTheIdentity) {
  // The points include two outside the ball. The comparison is exact, so a click without movement
  // adds no drift.
  for (const auto& p : {std::array<float, 2>{0.0f, 0.0f}, {0.3f, -0.2f}, {0.9f, 0.9f}, {-2.0f, 1.5f}}) {
    EXPECT_EQ(TrackballDrag(p[0], p[1], p[0], p[1]), kIdentityQuaternion);
  }
}

TEST(TrackballDrag, GivesUnitQuaternions) {
  const float drags[][4] = {{0.0f, 0.0f, 0.1f, 0.0f},
                            {0.2f, 0.3f, -0.4f, 0.1f},
                            {0.7f, 0.7f, 0.0f, 0.0f},
                            {-0.9f, 0.1f, 0.95f, -0.3f},
                            {0.0f, 0.0f, 0.0f, 1.0f}};
  for (const auto& d : drags) EXPECT_NEAR(SquaredLength(TrackballDrag(d[0], d[1], d[2], d[3])), 1.0, 1e-6);
}

TEST(TrackballDrag, QuarterDragToTheRightTurnsAboutMinusYBySlightlyLessThanNinetyDegrees) {
  // Lifted points (0, 0, 0.8) and (1, 0, 0.32): angle 2 asin(|(-1, 0, 0.48)| / 1.6).
  const Quaternion q = TrackballDrag(0.0f, 0.0f, 1.0f, 0.0f);
  // At distance 1 the lifted height is 0.64 / 2 = 0.32. The chord is about 1.109 long, and 1.109 /
  // 1.6 = 0.693 is the sine of 43.9 degrees, half the turn.
  const double expected = 2.0 * std::asin(std::sqrt(1.0 + 0.48 * 0.48) / 1.6);
  EXPECT_NEAR(AngleOf(q), expected, 1e-5);
  EXPECT_NEAR(expected * 180.0 / std::numbers::pi, 87.8, 0.05);
  const double s = std::sin(expected / 2.0);
  EXPECT_NEAR(q[0], 0.0, 1e-6);
  EXPECT_NEAR(q[1], -s, 1e-6);
  EXPECT_NEAR(q[2], 0.0, 1e-6);
}

TEST(TrackballDrag, DragRightMovesTheFrontOfTheSceneRight) {
  // The point (0, 0, 1) faces the viewer, so it has to follow the mouse: right for a drag to the
  // right, up for a drag upwards.
  const Point3D front = Transform(QuatToMatrix(TrackballDrag(0.0f, 0.0f, 0.1f, 0.0f)), {0.0, 0.0, 1.0});
  EXPECT_GT(front.x, 0.05);
  EXPECT_NEAR(front.y, 0.0, 1e-6);
  const Point3D top = Transform(QuatToMatrix(TrackballDrag(0.0f, 0.0f, 0.0f, 0.1f)), {0.0, 0.0, 1.0});
  EXPECT_GT(top.y, 0.05);
}

TEST(TrackballDrag, DragLongerThanTheBallIsClampedToAHalfTurn) {
  // The chord is 4 long, and 4 / 1.6 = 2.5 is no valid sine. Limited to 1 it gives a half angle of
  // 90 degrees, so the cosine part is 0 and the axis part has length 1.
  const Quaternion q = TrackballDrag(-2.0f, 0.0f, 2.0f, 0.0f);
  EXPECT_NEAR(q[3], 0.0, 1e-6);
  EXPECT_NEAR(q[1], -1.0, 1e-6);
}

TEST(QuatToMatrix, IdentityQuaternionGivesIdentityMatrix) {
  EXPECT_EQ(QuatToMatrix(kIdentityQuaternion), Matrix4::Identity());
}

TEST(QuatToMatrix, MatrixIsARotation) {
  const Quaternion q = TrackballDrag(0.2f, 0.3f, -0.4f, 0.1f);
  const Matrix4 m = QuatToMatrix(q);
  ExpectMatrixNear(Multiply(m, Inverse(m)), Matrix4::Identity(), 1e-5f);
  for (int c = 0; c < 3; ++c) {
    double length = 0.0;
    // Elements are stored by column, so column c starts at 4c.
    for (int r = 0; r < 3; ++r) length += static_cast<double>(m[4 * c + r]) * m[4 * c + r];
    EXPECT_NEAR(length, 1.0, 1e-5);
  }
  // Unit columns would also fit a reflection; a determinant of +1 excludes it.
  EXPECT_NEAR(Determinant(m), 1.0f, 1e-5f);
  EXPECT_EQ(m[3], 0.0f);
  EXPECT_EQ(m[12], 0.0f);
  EXPECT_EQ(m[15], 1.0f);
}

TEST(QuatToMatrix, QuarterTurnAboutZ) {
  // Column 0 holds the image of the x axis.
  const float h = static_cast<float>(std::sqrt(0.5));
  const Matrix4 m = QuatToMatrix({0.0f, 0.0f, h, h});
  // The x axis goes to -y, the opposite of the usual sense for this quaternion. It is also why a
  // drag to the right, whose axis is -y, brings the front to the right.
  EXPECT_THAT(Transform(m, {1.0, 0.0, 0.0}), PointNear({0.0, -1.0, 0.0}, 1e-6));
}

TEST(ComposeRotations, IsTheMatrixProductFirstAfterSecond) {
  const Quaternion q1 = TrackballDrag(0.0f, 0.0f, 0.3f, 0.1f);
  const Quaternion q2 = TrackballDrag(0.1f, -0.2f, 0.4f, 0.5f);
  // With the product in this order, the second rotation acts on a point first and the first one
  // after it.
  ExpectMatrixNear(QuatToMatrix(ComposeRotations(q1, q2)), Multiply(QuatToMatrix(q1), QuatToMatrix(q2)),
                   1e-5f);
}

TEST(ComposeRotations, EveryNinetyEighthCompositionIsRenormalisedBySquaredLength) {
  // Composing with the identity keeps a quaternion unchanged, except when
  // the process-wide counter runs over and divides it by its squared length.
  const Quaternion doubled{0.0f, 0.0f, 0.0f, 2.0f};
  int firstRenormalised = -1;
  // Calls made by earlier tests leave the counter anywhere in its cycle, so this loop first finds
  // the point where it runs over.
  for (int call = 0; call < 98 && firstRenormalised < 0; ++call) {
    const Quaternion q = ComposeRotations(kIdentityQuaternion, doubled);
    if (q != doubled) {
      // The squared length is 4, so 2 becomes 2 / 4 = 0.5. A quaternion of length 2 makes the
      // division visible, which a unit one would hide.
      EXPECT_EQ(q, (Quaternion{0.0f, 0.0f, 0.0f, 0.5f}));
      firstRenormalised = call;
    }
  }
  ASSERT_GE(firstRenormalised, 0) << "no renormalisation within 98 compositions";
  // From that point, 97 calls must leave the value alone and the 98th divides again.
  for (int call = 1; call < 98; ++call)
    EXPECT_EQ(ComposeRotations(kIdentityQuaternion, doubled), doubled) << call;
  EXPECT_EQ(ComposeRotations(kIdentityQuaternion, doubled), (Quaternion{0.0f, 0.0f, 0.0f, 0.5f}));
}

}  // namespace
}  // namespace brisel
