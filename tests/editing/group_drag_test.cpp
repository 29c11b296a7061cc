/*
 * Checks how drags move and turn a skeleton. A group drag shifts the group's segments, frame
 * corners and outline edges while the joints stay behind; a joint drag moves the joint and then
 * puts the segment ends back onto their joints. Rotation takes its centre and axes from the
 * group's four frame corners. SkeletonSpin, SkeletonDrag and SkeletonRelease are tested on top of
 * these moves, and they depend on state kept between calls: the last spin position, the anchor and
 * the depth offset.
 */
#include "editing/group_drag.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "helpers.h"
#include "support/geometry_matchers.h"

namespace brisel {
namespace {

using testing::AppendJointedObject;
using testing::MakeSegment;
using testing::PointEq;
using testing::PointNear;

// A view turned a quarter about y: ViewRotation maps (x, y, z) to
// (z, y, -x), its inverse (x, y, z) to (-z, y, x); both exact in floats.
CameraState QuarterTurnAboutY() {
  CameraState camera;
  // Elements are stored column by column, so index 4 * column + row: r[8] is column 2, row 0, and
  // sends z to x.
  Matrix4 r{};
  r[2] = -1.0f;  // column 0: image of x
  r[5] = 1.0f;   // column 1: image of y
  r[8] = 1.0f;   // column 2: image of z
  r[15] = 1.0f;
  camera.ViewRotation = r;
  // The inverse of a rotation is its transpose, so the entries at 2 and 8 trade their signs. The
  // camera holds both matrices separately, and they must be kept in step.
  Matrix4 inverse{};
  inverse[2] = 1.0f;
  inverse[5] = 1.0f;
  inverse[8] = -1.0f;
  inverse[15] = 1.0f;
  camera.InverseViewRotation = inverse;
  return camera;
}

// The jointed object plus a second group: one segment from (0, 3, 0) to (0, 5, 0).
ModelObject& AppendObjectWithSecondGroup(Scene& scene) {
  ModelObject& object = AppendJointedObject(scene);
  object.Segments.push_back(MakeSegment({0, 3, 0}, {0, 5, 0}, 0.4, 0.4));
  // Index 2 relies on the jointed object bringing exactly two segments, which makes the one just
  // pushed the third. No joint is added for it.
  object.Groups.emplace_back().SegmentIndices = {2};
  return object;
}

TEST(DragInViewPlane, MovesTheSelectedGroupInScreenAxesAndLeavesTheJoints) {
  Scene scene;
  ModelObject& object = AppendObjectWithSecondGroup(scene);
  const ModelObject before = object;
  // Reference for the frame corners and outline edges; the segments and joints are compared with
  // the copy above.
  const SkeletonGroup group = WholeCopy(object.Groups[0]);
  DragInViewPlane(scene, SelectionState{}, QuarterTurnAboutY(), {0.5, 0.25});

  // Screen (0.5, 0.25, 0) is model (0, 0.25, 0.5) under this view.
  const Point3D delta{0.0, 0.25, 0.5};
  for (const std::size_t i : {0u, 1u}) {
    EXPECT_THAT(object.Segments[i].PointA, PointEq(before.Segments[i].PointA + delta));
    EXPECT_THAT(object.Segments[i].PointB, PointEq(before.Segments[i].PointB + delta));
  }
  for (std::size_t c = 0; c < 4; ++c)
    EXPECT_THAT(object.Groups[0].FrameCorners[c], PointEq(group.FrameCorners[c] + delta));
  EXPECT_THAT(object.Groups[0].OutlineEdges[2].From, PointEq(group.OutlineEdges[2].From + delta));
  EXPECT_TRUE(object.Groups[0].HasFrame);
  EXPECT_THAT(object.Segments[2].PointA, PointEq(before.Segments[2].PointA));  // other group
  for (std::size_t j = 0; j < 3; ++j)
    EXPECT_THAT(object.Joints[j].Position, PointEq(before.Joints[j].Position));
}

TEST(DragInDepth, MovesTheSelectedJointAlongTheViewAndItsSegmentEndsWithIt) {
  Scene scene;
  ModelObject& object = AppendJointedObject(scene);
  // Radii unlike those of the joints, so that a drag which copied the joint radii along with the
  // positions would be noticed.
  for (SkeletonSegment& segment : object.Segments) segment.RadiusA = segment.RadiusB = 0.9;
  DisplayState display;
  // With GroupSelection off, the drag acts on SelectedJoint instead of the group.
  const SelectionState joint{.SelectedJoint = 1, .GroupSelection = false};
  // Two equal steps show that both the position and DepthOffset add up: 0.25 + 0.25 takes the
  // joint from x = 3 to 2.5 and the offset to 0.5.
  DragInDepth(scene, joint, QuarterTurnAboutY(), display, 0.25);
  DragInDepth(scene, joint, QuarterTurnAboutY(), display, 0.25);

  // Toward the viewer is model -x under this view.
  EXPECT_THAT(object.Joints[1].Position, PointEq({2.5, 0.0, 0.0}));
  // Joint 1 is shared, being the B end of segment 0 and the A end of segment 1, so both ends have
  // to follow. Segment 0 then runs from x = 1 to 2.5, and its stored length must be refreshed to
  // 1.5.
  EXPECT_THAT(object.Segments[0].PointB, PointEq({2.5, 0.0, 0.0}));
  EXPECT_THAT(object.Segments[1].PointA, PointEq({2.5, 0.0, 0.0}));
  EXPECT_DOUBLE_EQ(object.Segments[0].SegmentLength, 1.5);
  EXPECT_EQ(object.Segments[0].RadiusB, 0.9);  // radii are not taken from the joints
  EXPECT_EQ(display.DepthOffset, 0.5);
  EXPECT_THAT(object.Joints[0].Position, PointEq({1.0, 0.0, 0.0}));
}

TEST(DragInViewPlane, OfAJointPutsEverySegmentEndBackOntoItsJoint) {
  Scene scene;
  ModelObject& object = AppendJointedObject(scene);
  DragInViewPlane(scene, SelectionState{}, CameraState{}, {1.0, 1.0});  // the group leaves its joints
  // The group drag has left segment 0 starting at (2, 1, 0) while joint 0 is still at (1, 0, 0).
  // Dragging that joint by (0, -1) starts from the joint's own position, giving (1, -1, 0).
  DragInViewPlane(scene, SelectionState{.SelectedJoint = 0, .GroupSelection = false}, CameraState{},
                  {0.0, -1.0});
  EXPECT_THAT(object.Joints[0].Position, PointEq({1.0, -1.0, 0.0}));
  EXPECT_THAT(object.Segments[0].PointA, PointEq({1.0, -1.0, 0.0}));
  EXPECT_THAT(object.Segments[0].PointB, PointEq({3.0, 0.0, 0.0}));
  // This end belongs to joint 2, which was not dragged. It returns from (4, 3, 0) because the
  // joint drag realigns the other segments too.
  EXPECT_THAT(object.Segments[1].PointB, PointEq({3.0, 2.0, 0.0}));
}

struct QuarterTurnCase {
  // 0, 1 and 2 pick the frame axes e0, e1 and e2; the case with 9 shows that a code outside them
  // turns about e2 as well.
  int AxisCode;
  Point3D Expected;  // image of (1, 0, 0) turned about the frame centre (2, 1, 0)
  // Image of the orientation (1, 0, 0). It is a direction, so it turns without being moved about
  // the centre.
  Point3D ExpectedOrientation;
};

class QuarterTurn : public ::testing::TestWithParam<QuarterTurnCase> {};

TEST_P(QuarterTurn, TurnsAboutTheFrameAxisThroughTheFrameCentre) {
  const QuarterTurnCase& c = GetParam();
  Scene scene;
  ModelObject& object = AppendJointedObject(scene);
  const ModelObject before = object;
  // GroupSelection is off on purpose: rotation goes by SelectedGroup and must still turn the
  // group.
  RotateSelectedGroup(scene, SelectionState{.GroupSelection = false}, std::numbers::pi / 2.0, c.AxisCode);
  EXPECT_THAT(object.Segments[0].PointA, PointNear(c.Expected, 1e-12));
  EXPECT_THAT(object.Segments[0].Orientation, PointNear(c.ExpectedOrientation, 1e-12));
  EXPECT_NEAR(object.Segments[0].SegmentLength, 2.0, 1e-12);
  for (std::size_t j = 0; j < 3; ++j)
    EXPECT_THAT(object.Joints[j].Position, PointEq(before.Joints[j].Position));
}

// Frame axes: e0 = +x, e1 = +y, e2 = +z; (1, 0, 0) is (-1, -1, 0) from the centre.
INSTANTIATE_TEST_SUITE_P(AxisCodes, QuarterTurn,
                         ::testing::Values(QuarterTurnCase{0, {1, 1, -1}, {1, 0, 0}},
                                           QuarterTurnCase{1, {2, 0, 1}, {0, 0, -1}},
                                           QuarterTurnCase{2, {3, 0, 0}, {0, 1, 0}},
                                           QuarterTurnCase{9, {3, 0, 0}, {0, 1, 0}}));

TEST(RotateSelectedGroup, TurnsTheFrameAndEdgesWithTheSegments) {
  Scene scene;
  ModelObject& object = AppendJointedObject(scene);
  RotateSelectedGroup(scene, SelectionState{}, std::numbers::pi / 2.0, kRotateAboutFrameZ);
  const auto& corners = object.Groups[0].FrameCorners;
  // c0 starts at (0.5, -0.5), which is (-1.5, -1.5) from the centre (2, 1). A quarter turn makes
  // that (1.5, -1.5), hence (3.5, -0.5).
  EXPECT_THAT(corners[0], PointNear({3.5, -0.5, 0}, 1e-12));  // c0 turns onto the old c1
  EXPECT_THAT(corners[3], PointNear({0.5, 2.5, 0}, 1e-12));
  EXPECT_THAT(object.Groups[0].OutlineEdges[0].To, PointNear({3.5, 2.5, 0}, 1e-12));
}

TEST(RotateSelectedGroup, ThreeHundredSixtyOneDegreeStepsReturnWithinRounding) {
  for (const int axisCode : {0, 1, 2}) {
    Scene scene;
    ModelObject& object = AppendJointedObject(scene);
    // A tilted, skewed frame so that no axis is a coordinate axis.
    SkeletonGroup& group = object.Groups[0];
    // The sides from c0 are (2, 1, 0.5) and (-0.5, 1, 2). Their dot product is 1, so they are not
    // perpendicular, and c3 is their sum, which closes the parallelogram.
    group.FrameCorners = {Point3D{0, 0, 0}, Point3D{2, 1, 0.5}, Point3D{-0.5, 1, 2}, Point3D{1.5, 2, 2.5}};
    object.Segments[0].Orientation = {0.0, 0.6, 0.8};
    const ModelObject before = object;
    const SkeletonGroup start = WholeCopy(group);
    // The mean of the four corners, the point that the rotation must leave in place.
    const auto centre = [](const SkeletonGroup& g) {
      const auto& c = g.FrameCorners;
      return 0.25 * (c[0] + c[1] + c[2] + c[3]);
    };
    // One degree per step, a full circle in total. The centre is checked after each step with a
    // tight bound, because a drifting centre would carry the whole group away; the points get a
    // looser bound for the rounding gathered over 360 turns.
    for (int step = 0; step < 360; ++step) {
      RotateSelectedGroup(scene, SelectionState{}, 0.017453292519943295, axisCode);
      EXPECT_THAT(centre(group), PointNear(centre(start), 1e-12));
    }
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_THAT(object.Segments[i].PointA, PointNear(before.Segments[i].PointA, 1e-9));
      EXPECT_THAT(object.Segments[i].PointB, PointNear(before.Segments[i].PointB, 1e-9));
      EXPECT_THAT(object.Segments[i].Orientation, PointNear(before.Segments[i].Orientation, 1e-9));
    }
    for (std::size_t c = 0; c < 4; ++c)
      EXPECT_THAT(group.FrameCorners[c], PointNear(start.FrameCorners[c], 1e-9));
    EXPECT_THAT(group.OutlineEdges[1].From, PointNear(start.OutlineEdges[1].From, 1e-9));
  }
}

TEST(RotateSelectedGroup, DoesNothingWithoutAUsableFrame) {
  // Two ways to have no usable frame: the flag is off, or the flag is left alone but the corners
  // coincide and give no direction to turn about.
  for (const bool degenerate : {false, true}) {
    Scene scene;
    ModelObject& object = AppendJointedObject(scene);
    SkeletonGroup& group = object.Groups[0];
    if (degenerate) {
      group.FrameCorners = {};  // all corners at the origin: no axes
    } else {
      group.HasFrame = false;
    }
    const ModelObject before = object;
    RotateSelectedGroup(scene, SelectionState{}, 0.5, kRotateAboutFrameZ);
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_THAT(object.Segments[i].PointA, PointEq(before.Segments[i].PointA));
      EXPECT_THAT(object.Segments[i].Orientation, PointEq(before.Segments[i].Orientation));
    }
  }
}

TEST(SkeletonDrags, SelectionsOutsideTheirListsChangeNothing) {
  // The object has groups 0 and 1 and joints 0 to 2, so 2 and 3 are the first indices past the end
  // of each list.
  const SelectionState cases[] = {{.SelectedGroup = -1},
                                  {.SelectedGroup = 2},
                                  {.SelectedGroup = 99},
                                  {.SelectedJoint = -1, .GroupSelection = false},
                                  {.SelectedJoint = 3, .GroupSelection = false}};
  for (const SelectionState& selection : cases) {
    Scene scene;
    ModelObject& object = AppendObjectWithSecondGroup(scene);
    const ModelObject before = object;
    DisplayState display;
    DragInViewPlane(scene, selection, CameraState{}, {1.0, 1.0});
    DragInDepth(scene, selection, CameraState{}, display, 1.0);
    // A drag that moves nothing must not advance the depth offset either.
    EXPECT_EQ(display.DepthOffset, 0.0);
    // Rotation ignores GroupSelection, so in the joint cases it would turn the group that
    // SelectedGroup names by default, and the comparison below would fail.
    if (selection.GroupSelection) RotateSelectedGroup(scene, selection, 1.0, kRotateAboutFrameX);
    for (std::size_t i = 0; i < object.Segments.size(); ++i) {
      EXPECT_THAT(object.Segments[i].PointA, PointEq(before.Segments[i].PointA));
      EXPECT_THAT(object.Segments[i].PointB, PointEq(before.Segments[i].PointB));
    }
    for (std::size_t j = 0; j < object.Joints.size(); ++j)
      EXPECT_THAT(object.Joints[j].Position, PointEq(before.Joints[j].Position));
  }

  // A scene without an object must be accepted by all three functions.
  Scene empty;
  DisplayState display;
  DragInViewPlane(empty, SelectionState{}, CameraState{}, {1.0, 1.0});
  DragInDepth(empty, SelectionState{}, CameraState{}, display, 1.0);
  RotateSelectedGroup(empty, SelectionState{}, 1.0, 0);
  EXPECT_EQ(display.DepthOffset, 0.0);
}

TEST(SkeletonSpin, MeasuresANewRightDragFromWhereThePreviousOneEnded) {
  Scene scene;
  ModelObject& object = AppendJointedObject(scene);
  SpinDragState spin;
  // The very first move has nothing to measure from.
  EXPECT_FALSE(SkeletonSpin(scene, SelectionState{}, spin, 100, 40, false, false));
  EXPECT_THAT(object.Segments[0].PointA, PointEq({1, 0, 0}));
  EXPECT_EQ(spin.LastSpinDragX, 100);
  EXPECT_EQ(spin.LastSpinDragY, 40);

  // A new right drag starting at x = 300 turns by 200 degrees about the frame normal.
  EXPECT_TRUE(SkeletonSpin(scene, SelectionState{}, spin, 300, 10, false, false));
  const double a = 200.0 * std::numbers::pi / 180.0;
  // (1, 0, 0) is (-1, -1) from the centre (2, 1).
  EXPECT_THAT(object.Segments[0].PointA,
              PointNear({2.0 - std::cos(a) + std::sin(a), 1.0 - std::sin(a) - std::cos(a), 0.0}, 1e-12));
  EXPECT_EQ(spin.LastSpinDragX, 300);
  EXPECT_EQ(spin.LastSpinDragY, 10);
}

TEST(SkeletonSpin, ChoosesTheFrameAxisByTheModifierKeys) {
  struct Case {
    bool Ctrl;
    bool Shift;
    double ExpectedZ;  // z of (1, 0, 0) after a 90 degree turn
  };
  // Ctrl turns about e0 and takes (1, 0, 0) to z = -1; Shift turns about e1 and takes it to z = 1.
  // With both held the result is -1, so Ctrl wins. A turn about the normal would leave z at 0.
  for (const Case& c : {Case{true, false, -1.0}, Case{false, true, 1.0}, Case{true, true, -1.0}}) {
    Scene scene;
    ModelObject& object = AppendJointedObject(scene);
    // A known last position lets the very first call turn, here by 90 - 0 = 90 degrees.
    SpinDragState spin{0, 0};
    SkeletonSpin(scene, SelectionState{}, spin, 90, 0, c.Ctrl, c.Shift);
    EXPECT_NEAR(object.Segments[0].PointA.z, c.ExpectedZ, 1e-12) << c.Ctrl << c.Shift;
  }
}

TEST(SkeletonDrag, MovesByTheStepFromTheAnchorAndTheReleaseResetsTheGauge) {
  Scene scene;
  ModelObject& object = AppendJointedObject(scene);
  DisplayState display;
  // Shown from the start, so that the release has something to hide.
  display.DepthGaugeShown = true;
  Point3D anchor{1.0, 1.0, 0.0};
  // The step is the new position minus the anchor, (0.5, -0.25), and the anchor then moves to the
  // new position. Without that, the next step would count this one again.
  SkeletonDrag(scene, SelectionState{}, CameraState{}, display, anchor, {1.5, 0.75, 0.0}, false);
  EXPECT_THAT(anchor, PointEq({1.5, 0.75, 0.0}));
  EXPECT_THAT(object.Segments[0].PointA, PointEq({1.5, -0.25, 0.0}));

  // In depth mode only the horizontal step counts: 2.0 - 1.5 = 0.5 goes to z, while the jump of
  // 8.25 in y is ignored.
  SkeletonDrag(scene, SelectionState{}, CameraState{}, display, anchor, {2.0, 9.0, 0.0}, true);
  EXPECT_THAT(object.Segments[0].PointA, PointEq({1.5, -0.25, 0.5}));  // depth by the horizontal step
  EXPECT_EQ(display.DepthOffset, 0.5);

  // The release still applies its last step, 2.25 - 2.0 = 0.25, which brings z to 0.75. The offset
  // is cleared after that, so it ends at 0 and the group keeps its depth.
  SkeletonRelease(scene, SelectionState{}, CameraState{}, display, anchor, {2.25, 9.0, 0.0}, true);
  EXPECT_THAT(object.Segments[0].PointA, PointEq({1.5, -0.25, 0.75}));
  EXPECT_THAT(anchor, PointEq({2.0, 9.0, 0.0}));  // the release leaves the anchor
  EXPECT_EQ(display.DepthOffset, 0.0);
  EXPECT_FALSE(display.DepthGaugeShown);
}

}  // namespace
}  // namespace brisel
