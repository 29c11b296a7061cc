/*
 * Checks the camera arithmetic behind resizing, zooming, dragging, resetting and preset views by
 * calling the free functions directly, with no window. The state is split in two: ViewCamera holds
 * one view's quaternion, client metrics and last mouse position, while CameraState holds the pan,
 * the scale and the rotation matrices. ResizeViewport has to run before a drag, because the drags
 * measure mouse travel against the client size it stores. With LocalRotate on, translate and
 * rotate drags write to the object and not to the camera.
 */
#include "view/view_camera.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/geometry_matchers.h"
#include "view/trackball.h"

namespace brisel {
namespace {

using testing::PointNear;

// One client size and projection with its expected aspect ratio. The aspect is compared in the
// perspective cases alone, so the orthographic ones carry a plain 0.
struct ResizeCase {
  int Width;
  int Height;
  bool Perspective;
  double ExpectedAspect;
};

class ResizeViewportTest : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(ResizeViewportTest, StoresPixelFactorsAndChoosesTheProjection) {
  const ResizeCase& c = GetParam();
  ViewCamera view;
  view.PerspectiveProjection = c.Perspective;
  const CameraState camera;  // a 10 x 10 world window
  const ProjectionSetup p = ResizeViewport(view, camera, c.Width, c.Height);
  EXPECT_EQ(view.Metrics.ClientWidth, c.Width);
  EXPECT_EQ(view.Metrics.ClientHeight, c.Height);
  // The factor is client pixels over world units: 800 x 600 gives 80 and 60. A zero height gives a
  // factor of 0, which must not be divided by later.
  EXPECT_DOUBLE_EQ(view.Metrics.PixelsPerUnitX, c.Width / 10.0);
  EXPECT_DOUBLE_EQ(view.Metrics.PixelsPerUnitY, c.Height / 10.0);
  EXPECT_EQ(p.ViewportWidth, c.Width);
  EXPECT_EQ(p.ViewportHeight, c.Height);
  EXPECT_EQ(p.Perspective, c.Perspective);
  if (c.Perspective) {
    // A zero height must not reach the division. The 800 x 0 case expects 800, as if the height
    // were 1, and 0 x 0 expects 0.
    EXPECT_TRUE(std::isfinite(p.Aspect));
    EXPECT_DOUBLE_EQ(p.Aspect, c.ExpectedAspect);
    EXPECT_EQ(p.FieldOfViewY, 40.0);
    EXPECT_EQ(p.Near, 1.0);
  } else {
    // The orthographic box is half the 10-unit window to either side, whatever the shape of the
    // client area, which is why the two pixel factors can differ.
    EXPECT_EQ(p.Left, -5.0);
    EXPECT_EQ(p.Right, 5.0);
    EXPECT_EQ(p.Bottom, -5.0);
    EXPECT_EQ(p.Top, 5.0);
    EXPECT_EQ(p.Near, -1.0);
  }
  EXPECT_EQ(p.Far, 50.0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ResizeViewportTest,
                         ::testing::Values(ResizeCase{800, 600, false, 0.0},
                                           ResizeCase{640, 480, true, 4.0 / 3.0},
                                           ResizeCase{800, 0, true, 800.0}, ResizeCase{0, 0, true, 0.0},
                                           ResizeCase{300, 0, false, 0.0}),
                         [](const ::testing::TestParamInfo<ResizeCase>& info) {
                           // The text becomes part of the test name, such as 800x600Orthographic,
                           // so it must be unique and use just letters, digits and underscores.
                           const ResizeCase& c = info.param;
                           return std::to_string(c.Width) + "x" + std::to_string(c.Height) +
                                  (c.Perspective ? "Perspective" : "Orthographic");
                         });

// The sign of the delta gives the direction and its size is ignored, so -1 and -1200 both multiply
// the scale by 0.95.
TEST(ZoomStep, OneStepPerMessageWhateverTheDelta) {
  for (int delta : {-1, -120, -1200}) {
    CameraState camera;
    ZoomStep(camera, delta);
    EXPECT_DOUBLE_EQ(camera.ViewScale, 0.95);
  }
  CameraState camera;
  ZoomStep(camera, 240);
  EXPECT_DOUBLE_EQ(camera.ViewScale, 1.0 / 0.95);
}

TEST(ZoomStep, TenStepsDownThenTenUpReturnToOne) {
  CameraState camera;
  for (int i = 0; i < 10; ++i) ZoomStep(camera, -120);
  // Ten steps multiply to 0.95^10, about 0.599, just under the limit.
  EXPECT_LT(camera.ViewScale, 0.6);
  for (int i = 0; i < 10; ++i) ZoomStep(camera, 120);
  // Up divides by the factor that down multiplies by, so the steps cancel except for rounding.
  EXPECT_NEAR(camera.ViewScale, 1.0, 1e-12);
}

TEST(ApplyCamera, PansAfterRotatingAboutThePivot) {
  ViewCamera view;
  view.ViewQuat = TrackballDrag(0.0f, 0.0f, 1.0f, 0.0f);
  CameraState camera;
  camera.PanOffset = {1.0f, -2.0f, 0.5f};
  const Matrix4 m = ApplyCamera(view, camera);
  // The pivot, CameraDistance in front of the eye, stays put but for the pan.
  const Point3D pivot = Transform(m, {0.0, 0.0, -12.0});
  // The rotation leaves the pivot at z = -12, and the pan of (1, -2, 0.5) then moves it to (1, -2,
  // -11.5). Panning before rotating would turn the offset as well.
  EXPECT_THAT(pivot, PointNear({1.0, -2.0, -11.5}, 1e-5));
  // Directions turn with the view rotation, which the document now holds.
  EXPECT_EQ(camera.ViewRotation, QuatToMatrix(view.ViewQuat));
  // This point is one unit nearer the eye than the pivot. The turn swings that unit from z towards
  // x, so the x difference comes close to 1.
  const Point3D front = Transform(m, {0.0, 0.0, -11.0});
  EXPECT_GT(front.x - pivot.x, 0.9);
  // The stored inverse has to be refreshed together with the rotation; their product is the
  // identity within float rounding.
  const Matrix4 product = Multiply(camera.ViewRotation, camera.InverseViewRotation);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(product[i], Matrix4::Identity()[i], 1e-5f);
}

TEST(ApplyCamera, ComposesTheInitialModelviewLast) {
  ViewCamera view;
  // Element 12 is the x translation. With no rotation or pan the moves to the pivot and back
  // cancel, so the origin ends at x = 3.
  view.InitialModelview[12] = 3.0f;
  CameraState camera;
  const Point3D origin = Transform(ApplyCamera(view, camera), {0.0, 0.0, 0.0});
  EXPECT_NEAR(origin.x, 3.0, 1e-6);
}

class CameraDragTest : public ::testing::Test {
 protected:
  // Starts from the centre of the client area, which is (0, 0) in normalized mouse coordinates, so
  // the expected gains follow straight from the pixel offsets.
  void SetUp() override {
    ResizeViewport(view, camera, 800, 600);
    view.LastMouseX = 400;
    view.LastMouseY = 300;
    object.LocalQuat = kIdentityQuaternion;
  }
  ViewCamera view;
  CameraState camera;
  ModelObject object;
};

// The gain is the share of the client area crossed times the camera distance of 12: 80 / 800 * 12
// = 1.2. Moving up lowers the pixel y but raises the pan.
TEST_F(CameraDragTest, TranslateDragMovesThePanByTheDistanceGain) {
  TranslateDrag(view, camera, &object, 480, 240);  // 80 px right, 60 px up
  EXPECT_FLOAT_EQ(camera.PanOffset[0], 80.0f / 800.0f * 12.0f);
  EXPECT_FLOAT_EQ(camera.PanOffset[1], 60.0f / 600.0f * 12.0f);
  EXPECT_EQ(camera.PanOffset[2], 0.0f);
  EXPECT_EQ(object.LocalTranslation, (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
}

TEST_F(CameraDragTest, LocalRotateMovesAndTurnsTheObjectInstead) {
  camera.LocalRotate = true;
  TranslateDrag(view, camera, &object, 480, 300);
  EXPECT_FLOAT_EQ(object.LocalTranslation[0], 1.2f);
  EXPECT_EQ(camera.PanOffset[0], 0.0f);

  // Position 440 lies 40 px from both the fixture's 400 and the 480 of the first drag, so there is
  // a horizontal turn from either.
  RotateDrag(view, camera, &object, 440, 300);
  EXPECT_EQ(view.ViewQuat, kIdentityQuaternion);
  EXPECT_NE(object.LocalQuat, kIdentityQuaternion);
  EXPECT_EQ(object.LocalRotation, QuatToMatrix(object.LocalQuat));
}

TEST_F(CameraDragTest, RotateDragTurnsTheViewByTheTrackballSpin) {
  RotateDrag(view, camera, &object, 440, 300);
  // Repeats the drag's own inputs: 400 maps to 0 and 440 to 440 / 800 * 2 - 1 = 0.1.
  const auto p1 = NormalizedMouse(view.Metrics, 400, 300);
  const auto p2 = NormalizedMouse(view.Metrics, 440, 300);
  EXPECT_EQ(view.SpinQuat, TrackballDrag(p1[0], p1[1], p2[0], p2[1]));
  EXPECT_NE(view.ViewQuat, kIdentityQuaternion);
  EXPECT_EQ(object.LocalQuat, kIdentityQuaternion);
}

// DepthDrag takes no object, so LocalRotate cannot divert it. Going from y = 300 to 360 adds 60 /
// 600 * 12 = 1.2 to the z pan.
TEST_F(CameraDragTest, DepthDragDownBringsTheSceneNearerEvenUnderLocalRotate) {
  camera.LocalRotate = true;
  DepthDrag(view, camera, 360);
  EXPECT_FLOAT_EQ(camera.PanOffset[2], 60.0f / 600.0f * 12.0f);
}

// Pixel y grows downwards and normalized y upwards, so the top left corner is (-1, 1) and the
// bottom right (1, -1).
TEST(NormalizedMouse, MapsTheClientAreaOntoMinusOneToOne) {
  ViewMetrics metrics{200, 100, 20.0, 10.0};
  EXPECT_EQ(NormalizedMouse(metrics, 0, 0), (std::array<float, 2>{-1.0f, 1.0f}));
  EXPECT_EQ(NormalizedMouse(metrics, 100, 50), (std::array<float, 2>{0.0f, 0.0f}));
  EXPECT_EQ(NormalizedMouse(metrics, 200, 100), (std::array<float, 2>{1.0f, -1.0f}));
}

TEST(ResetCamera, LeavesObjectTransformsAlone) {
  ViewCamera view;
  view.ViewQuat = TrackballDrag(0.0f, 0.0f, 0.5f, 0.0f);
  CameraState camera;
  camera.PanOffset = {1.0f, 2.0f, 3.0f};
  camera.ViewScale = 2.0;
  ModelObject object;
  // The object gets a turn and an offset of its own, so a reset that touched them would show.
  object.LocalQuat = view.ViewQuat;
  object.LocalTranslation = {4.0f, 5.0f, 6.0f};
  ResetCamera(view, camera);
  EXPECT_EQ(view.ViewQuat, kIdentityQuaternion);
  EXPECT_EQ(camera.PanOffset, (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(camera.ViewScale, 1.0);
  EXPECT_NE(object.LocalQuat, kIdentityQuaternion);
  EXPECT_EQ(object.LocalTranslation, (std::array<float, 3>{4.0f, 5.0f, 6.0f}));
}

TEST(ApplyPresetView, SetsRotationAndAxisAndClearsThePanOnly) {
  // Axis is the selector value expected afterwards. The 7 for 'a' is the value seeded below,
  // meaning that this preset leaves the selector alone.
  struct Preset {
    char Key;
    Quaternion Expected;
    int Axis;
  };
  const Preset presets[] = {{'x', kIdentityQuaternion, 2},
                            {'y', TrackballDrag(0.0f, 0.0f, 1.0f, 0.0f), 0},
                            {'z', TrackballDrag(0.0f, 0.0f, 0.0f, 1.0f), 1},
                            {'a', TrackballDrag(0.7f, 0.7f, 0.0f, 0.0f), 7}};
  for (const Preset& preset : presets) {
    ViewCamera view;
    // Starts from a turned view; otherwise 'x', which expects the identity, would pass without
    // doing anything.
    view.ViewQuat = TrackballDrag(0.1f, 0.0f, 0.3f, 0.2f);
    CameraState camera;
    camera.PanOffset = {1.0f, 1.0f, 1.0f};
    camera.ViewScale = 3.0;
    SelectionState selection;
    selection.AxisSelector = 7;
    EXPECT_TRUE(ApplyPresetView(preset.Key, view, camera, selection));
    EXPECT_EQ(view.ViewQuat, preset.Expected) << preset.Key;
    EXPECT_EQ(selection.AxisSelector, preset.Axis) << preset.Key;
    EXPECT_EQ(camera.PanOffset, (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(camera.ViewScale, 3.0);
  }
  ViewCamera view;
  CameraState camera;
  SelectionState selection;
  // A key that names no preset returns false, which lets a caller tell it apart from one that was
  // applied.
  EXPECT_FALSE(ApplyPresetView('q', view, camera, selection));
}

}  // namespace
}  // namespace brisel
