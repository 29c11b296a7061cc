#include "editing/picking.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <string_view>

#include "editing/attachment.h"
#include "support/geometry_matchers.h"

namespace brisel {
namespace {

using testing::PointEq;
using testing::PointNear;

constexpr int kWindowSize = 200;  // pixels; the ortho box is 10 units wide: 20 pixels per unit

// The view's orthographic box: left -5, right 5, bottom -5, top 5, near -1, far 50.
std::array<double, 16> OrthoProjection() {
  std::array<double, 16> p{};
  p[0] = 0.2;
  p[5] = 0.2;
  p[10] = -2.0 / 51.0;
  p[14] = -49.0 / 51.0;
  p[15] = 1.0;
  return p;
}

// translate (0, 0, -12), scale s, rotation r: written out column by column.
std::array<double, 16> SceneModelview(const Matrix4& r, double s) {
  std::array<double, 16> m{};
  for (int c = 0; c < 3; ++c)
    for (int row = 0; row < 3; ++row) m[static_cast<std::size_t>(4 * c + row)] = s * r[4 * c + row];
  m[14] = -12.0;
  m[15] = 1.0;
  return m;
}

PickMatrices Matrices(const Matrix4& r, double s) {
  return {SceneModelview(r, s), OrthoProjection(), {0, 0, kWindowSize, kWindowSize}};
}

Matrix4 RotationMatrix(std::array<float, 9> columns) {
  Matrix4 m{};
  for (int c = 0; c < 3; ++c)
    for (int row = 0; row < 3; ++row) m[4 * c + row] = columns[static_cast<std::size_t>(3 * c + row)];
  m[15] = 1.0f;
  return m;
}

// A quarter turn about z: (x, y, z) -> (-y, x, z).
const Matrix4 kQuarterAboutZ = RotationMatrix({0, 1, 0, -1, 0, 0, 0, 0, 1});
// A quarter turn about y, (x, y, z) -> (z, y, -x), and its inverse.
const Matrix4 kQuarterAboutY = RotationMatrix({0, 0, -1, 0, 1, 0, 1, 0, 0});
const Matrix4 kQuarterAboutYInverse = RotationMatrix({0, 0, 1, 0, 1, 0, -1, 0, 0});

// One triangle in the mesh plane z = 0 around (0, -1, 0), stored clockwise
// as seen from +z (the polygonizer's order; it is drawn reversed, facing +z).
ModelObject TriangleObject() {
  ModelObject object;
  object.Mesh.Vertices = {{-1, -2, 0}, {0, 1, 0}, {1, -2, 0}};
  object.Mesh.Indices = {0, 1, 2};
  return object;
}

TEST(IntersectRayTriangle, FollowsTheCulledMollerTrumboreTest) {
  struct Case {
    Point3D Origin, Direction, T0, T1, T2;
    bool Hit;
    double T, U, V;
  };
  const Case cases[] = {
      {{0.25, 0.25, 1}, {0, 0, -1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, true, 1.0, 0.25, 0.25},
      {{0.5, 0.25, 3}, {0, 0, -2}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, true, 1.5, 0.5, 0.25},
      // Behind the origin still counts: there is no test on the sign of t.
      {{0.25, 0.25, -1}, {0, 0, -1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, true, -1.0, 0.25, 0.25},
      // Seen from its back side.
      {{0.25, 0.25, 1}, {0, 0, -1}, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, false, 0, 0, 0},
      // Parallel to the triangle.
      {{0.25, 0.25, 1}, {1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, false, 0, 0, 0},
      // Outside: u + v > 1, and u < 0.
      {{0.75, 0.75, 1}, {0, 0, -1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, false, 0, 0, 0},
      {{-0.1, 0.2, 1}, {0, 0, -1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, false, 0, 0, 0},
      // det = 1e-6 lies below the epsilon.
      {{0.0002, 0.0002, 1}, {0, 0, -1}, {0, 0, 0}, {0.001, 0, 0}, {0, 0.001, 0}, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const RayTriangleHit hit = IntersectRayTriangle(c.Origin, c.Direction, c.T0, c.T1, c.T2);
    EXPECT_EQ(hit.Hit, c.Hit) << c.Origin.x << " " << c.Direction.x;
    if (!c.Hit || !hit.Hit) continue;
    EXPECT_DOUBLE_EQ(hit.T, c.T);
    EXPECT_DOUBLE_EQ(hit.U, c.U);
    EXPECT_DOUBLE_EQ(hit.V, c.V);
  }
}

TEST(UnprojectWindowPoint, InvertsTheOrthographicView) {
  const PickMatrices matrices{SceneModelview(Matrix4::Identity(), 1.0), OrthoProjection(), {0, 0, 200, 200}};
  // The window centre on the near plane lies 13 units in front of the pivot.
  EXPECT_THAT(UnprojectWindowPoint(100, 100, 0, matrices), PointNear({0, 0, 13}, 1e-9));
  // Half way to the right edge, a quarter down, depth 0.5 (eye z -24.5).
  EXPECT_THAT(UnprojectWindowPoint(150, 50, 0.5, matrices), PointNear({2.5, -2.5, -12.5}, 1e-9));
}

TEST(UnprojectWindowPoint, GivesTheOriginWhenItCannotUnproject) {
  PickMatrices singular{{}, OrthoProjection(), {0, 0, 200, 200}};
  EXPECT_THAT(UnprojectWindowPoint(150, 50, 0.5, singular), PointEq({0, 0, 0}));
  PickMatrices noViewport{SceneModelview(Matrix4::Identity(), 1.0), OrthoProjection(), {0, 0, 0, 0}};
  EXPECT_THAT(UnprojectWindowPoint(150, 50, 0.5, noViewport), PointEq({0, 0, 0}));
}

TEST(PickModelview, IsTheViewsPivotZoomAndRotation) {
  CameraState camera;
  camera.ViewRotation = kQuarterAboutY;
  camera.ViewScale = 2.0;
  const PickMatrices matrices{PickModelview(camera), OrthoProjection(), {0, 0, 200, 200}};
  const auto& m = matrices.Modelview;
  // (1, 2, 3) turns to (3, 2, -1), doubles and moves 12 back.
  const Point3D p{1, 2, 3};
  EXPECT_DOUBLE_EQ(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], 6.0);
  EXPECT_DOUBLE_EQ(m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13], 4.0);
  EXPECT_DOUBLE_EQ(m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14], -14.0);
  EXPECT_EQ(m[15], 1.0);
}

// The mesh point (0, -1, 0) of the triangle drawn with pan, zoom, the
// object's screen-aligned translation and its own rotation, and the pixel
// it is drawn at (worked out by hand from the drawing transform
// pan · (0, 0, -12) · zoom · translation · view rotation · object rotation).
struct KnownPixelCase {
  const char* Name;
  Matrix4 ViewRotation;
  Matrix4 InverseViewRotation;
  Matrix4 LocalRotation;
  std::array<float, 3> LocalTranslation;
  std::array<float, 3> Pan;
  double ViewScale;
  int X, Y;
};

void PrintTo(const KnownPixelCase& c, std::ostream* os) { *os << c.Name; }

class PickAtKnownPixel : public ::testing::TestWithParam<KnownPixelCase> {};

TEST_P(PickAtKnownPixel, FindsThePointDrawnUnderTheCursor) {
  const KnownPixelCase& c = GetParam();
  ModelObject object = TriangleObject();
  object.LocalRotation = c.LocalRotation;
  object.LocalTranslation = c.LocalTranslation;
  CameraState camera;
  camera.ViewRotation = c.ViewRotation;
  camera.InverseViewRotation = c.InverseViewRotation;
  camera.PanOffset = c.Pan;
  camera.ViewScale = c.ViewScale;

  Point3D hit;
  hit.Normal = {7, 8, 9};
  EXPECT_EQ(PickSurface(c.X, c.Y, &object, &hit, Matrices(c.ViewRotation, c.ViewScale), camera), 1);
  EXPECT_THAT(hit, PointNear({0, -1, 0}, 1e-9));
  EXPECT_EQ(hit.Normal.x, 7.0);  // the pick computes no normal
}

INSTANTIATE_TEST_SUITE_P(
    Transforms, PickAtKnownPixel,
    ::testing::Values(
        // Object rotation takes (0, -1) to (1, 0); + (1, 0.5); pan (0.5, -1): (2.5, -0.5).
        KnownPixelCase{"PanAndLocalRotation",
                       Matrix4::Identity(),
                       Matrix4::Identity(),
                       kQuarterAboutZ,
                       {1.0f, 0.5f, 0.0f},
                       {0.5f, -1.0f, 0.0f},
                       1.0,
                       150,
                       110},
        // As above with zoom 2: (2 · (2, 0.5)) + pan = (4.5, 0).
        KnownPixelCase{"Zoomed",
                       Matrix4::Identity(),
                       Matrix4::Identity(),
                       kQuarterAboutZ,
                       {1.0f, 0.5f, 0.0f},
                       {0.5f, -1.0f, 0.0f},
                       2.0,
                       190,
                       100},
        // The object's rotation undoes the view's; its translation stays
        // screen-aligned: (0, -1) + (1, 0.5) + pan (0.5, -1) = (1.5, -1.5).
        KnownPixelCase{"TurnedView",
                       kQuarterAboutY,
                       kQuarterAboutYInverse,
                       kQuarterAboutYInverse,
                       {1.0f, 0.5f, 0.0f},
                       {0.5f, -1.0f, 0.0f},
                       1.0,
                       130,
                       130}),
    [](const ::testing::TestParamInfo<KnownPixelCase>& info) { return std::string(info.param.Name); });

TEST(PickSurface, MissesOutsideTheSilhouetteAndLeavesTheOutputAlone) {
  const ModelObject object = TriangleObject();
  Point3D out{5, 6, 7};
  // (10, 10) is (-4.5, 4.5) in view units, far from the triangle.
  EXPECT_EQ(PickSurface(10, 10, &object, &out, Matrices(Matrix4::Identity(), 1.0), CameraState{}), 0);
  EXPECT_THAT(out, PointEq({5, 6, 7}));
}

TEST(PickSurface, NeverHitsATriangleFromBehind) {
  ModelObject object = TriangleObject();
  object.Mesh.Indices = {0, 2, 1};
  Point3D out;
  // (100, 120) is (0, -1) in view units.
  EXPECT_EQ(PickSurface(100, 120, &object, &out, Matrices(Matrix4::Identity(), 1.0), CameraState{}), 0);
}

TEST(PickSurface, ReturnsTheNearestOfSeveralHitsWithTheirCount) {
  ModelObject object = TriangleObject();
  // A second copy two units nearer the viewer, listed after the far one.
  for (int k = 0; k < 3; ++k) {
    Point3D v = object.Mesh.Vertices[static_cast<std::size_t>(k)];
    v.z = 2.0;
    object.Mesh.Vertices.push_back(v);
  }
  object.Mesh.Indices = {0, 1, 2, 3, 4, 5};
  Point3D out;
  EXPECT_EQ(PickSurface(100, 120, &object, &out, Matrices(Matrix4::Identity(), 1.0), CameraState{}), 2);
  EXPECT_THAT(out, PointNear({0, -1, 2}, 1e-9));
}

TEST(PickSurface, SkipsTrianglesMarkedUnusedOrNamingMissingVertices) {
  ModelObject object = TriangleObject();
  object.Mesh.Indices = {-1, 1, 2, 0, 1, 9, 0, 1, 2};
  Point3D out;
  EXPECT_EQ(PickSurface(100, 120, &object, &out, Matrices(Matrix4::Identity(), 1.0), CameraState{}), 1);
  EXPECT_THAT(out, PointNear({0, -1, 0}, 1e-9));
}

TEST(PickSurface, ReportsMissingInputAndAnEmptyMeshAsNoHit) {
  const ModelObject object = TriangleObject();
  const PickMatrices matrices = Matrices(Matrix4::Identity(), 1.0);
  Point3D out;
  EXPECT_EQ(PickSurface(100, 120, nullptr, &out, matrices, CameraState{}), -1);
  EXPECT_EQ(PickSurface(100, 120, &object, nullptr, matrices, CameraState{}), -1);
  const ModelObject empty;
  EXPECT_EQ(PickSurface(100, 120, &empty, &out, matrices, CameraState{}), 0);
  // Matrices that cannot be unprojected give no ray and no hit.
  EXPECT_EQ(PickSurface(100, 120, &object, &out, PickMatrices{}, CameraState{}), 0);
}

// Attachment picks on a scene whose current object is the triangle;
// pixel (100, 120) is over it, (10, 10) is not.
struct AttachmentFixture : ::testing::Test {
  Scene scene;
  DocumentState document;
  const PickMatrices matrices = Matrices(Matrix4::Identity(), 1.0);

  AttachmentFixture() {
    ModelObject& object = scene.AppendObject();
    object.Mesh = TriangleObject().Mesh;
    document.Sketch.HitPoint = {9, 9, 9};
  }
};

TEST(HitPointTitle, PrintsThePointWithSixDecimals) {
  EXPECT_EQ(HitPointTitle({1.5, -2, 0.25}), "Hit point : (1.500000, -2.000000, 0.250000)");
}

TEST_F(AttachmentFixture, APressOnTheObjectStoresTheHitPointAndGivesTheTitle) {
  document.Sketch.AttachComponents = true;
  const auto title = PickAttachmentOnPress(scene, document, matrices, 100, 120);
  ASSERT_TRUE(title.has_value());
  EXPECT_THAT(document.Sketch.HitPoint, PointNear({0, -1, 0}, 1e-9));
  EXPECT_EQ(*title, HitPointTitle(document.Sketch.HitPoint));
  EXPECT_TRUE(document.Sketch.AttachComponents);
}

TEST_F(AttachmentFixture, APressThatMissesSwitchesAttachmentOffSilently) {
  document.Sketch.AttachComponents = true;
  EXPECT_FALSE(PickAttachmentOnPress(scene, document, matrices, 10, 10).has_value());
  EXPECT_FALSE(document.Sketch.AttachComponents);
  EXPECT_THAT(document.Sketch.HitPoint, PointEq({9, 9, 9}));
}

TEST_F(AttachmentFixture, APressWithAttachmentOffPicksNothing) {
  EXPECT_FALSE(PickAttachmentOnPress(scene, document, matrices, 100, 120).has_value());
  EXPECT_THAT(document.Sketch.HitPoint, PointEq({9, 9, 9}));
}

TEST_F(AttachmentFixture, ACtrlReleaseOnTheObjectStartsAnAttachedSketch) {
  document.Display.SurfaceShown = true;
  document.Sketch.OutlineDone = true;
  document.Sketch.StrokeSegments.push_back({});
  EXPECT_EQ(PickAttachmentOnRelease(scene, document, matrices, 100, 120), ReleasePick::Attached);
  EXPECT_TRUE(document.Sketch.AttachComponents);
  EXPECT_THAT(document.Sketch.HitPoint, PointNear({0, -1, 0}, 1e-9));
  // The document side of "&Sketch" ran.
  EXPECT_FALSE(document.Display.SurfaceShown);
  EXPECT_FALSE(document.Sketch.OutlineDone);
  EXPECT_TRUE(document.Sketch.StrokeSegments.empty());
}

TEST_F(AttachmentFixture, ACtrlReleaseThatMissesIsNoHitAndChangesNothing) {
  document.Display.SurfaceShown = true;
  EXPECT_EQ(PickAttachmentOnRelease(scene, document, matrices, 10, 10), ReleasePick::NoHit);
  EXPECT_FALSE(document.Sketch.AttachComponents);
  EXPECT_TRUE(document.Display.SurfaceShown);
  EXPECT_THAT(document.Sketch.HitPoint, PointEq({9, 9, 9}));

  scene.CurrentObject = nullptr;
  EXPECT_EQ(PickAttachmentOnRelease(scene, document, matrices, 100, 120), ReleasePick::NoHit);
  EXPECT_FALSE(document.Sketch.AttachComponents);
}

TEST(ReleasePickText, IsWhatTheUserIsToldAfterTheRelease) {
  const struct {
    ReleasePick Pick;
    std::string_view Text;
  } cases[] = {{ReleasePick::Attached, ""}, {ReleasePick::NoHit, "No Hit, :("}};
  for (const auto& c : cases) EXPECT_EQ(ReleasePickText(c.Pick), c.Text);
}

}  // namespace
}  // namespace brisel
