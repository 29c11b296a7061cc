// Bend, Cut and Skeleton modes, the surface picks and the editing commands,
// driven through the view's input dispatch without any GL context.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/matrix.h"
#include "editing/bend.h"
#include "support/geometry_matchers.h"
#include "support/gesture_paths.h"
#include "support/notice_texts.h"
#include "support/recording_framework.h"
#include "support/recording_surface.h"
#include "view/cfolvenrix_view.h"
#include "view/trackball.h"

namespace brisel {
namespace {

using testing::Pixel;
using testing::PixelLine;
using testing::PointEq;
using testing::PointsAre;

constexpr InputFlags kNoKeys{};
constexpr InputFlags kShift{true, false};
constexpr InputFlags kCtrl{false, true};

// A view on an 800 x 600 client area: 80 pixels per unit across, 60 down,
// the origin at pixel (400, 300).
class ViewEditingTest : public ::testing::Test {
 protected:
  void SetUp() override { view.OnSize(800, 600); }

  static Pixel At(double ux, double uy) {
    return {static_cast<int>(std::lround(400 + ux * 80)), static_cast<int>(std::lround(300 - uy * 60))};
  }

  // Presses at the first pixel, moves through all of them with the left
  // button down and releases at the last.
  void DragLeft(CFolvenrixView& target, const std::vector<Pixel>& path, InputFlags flags = kNoKeys) {
    target.OnLeftDown(path.front().X, path.front().Y, flags);
    for (const Pixel& p : path) target.OnMouseMove(p.X, p.Y, flags, true, false);
    target.OnLeftUp(path.back().X, path.back().Y, flags);
  }
  void DragLeft(const std::vector<Pixel>& path, InputFlags flags = kNoKeys) { DragLeft(view, path, flags); }

  // A closed ellipse of half axes rx, ry (view units) around (cx, cy),
  // sketched as a person would: press, drag round, release at the start.
  void SketchEllipse(double cx, double cy, double rx, double ry) {
    DragLeft(testing::EllipsePath(At, cx, cy, rx, ry, 72));
  }

  // The first object: an ellipse 5 units wide and 2 high about the origin.
  ModelObject& SketchFirstObject() {
    SketchEllipse(0.0, 0.0, 2.5, 1.0);
    EXPECT_EQ(scene.ObjectList.size(), 1u);
    EXPECT_FALSE(scene.CurrentObject->Joints.empty());
    EXPECT_FALSE(scene.CurrentObject->Mesh.Indices.empty());
    return *scene.CurrentObject;
  }

  Scene scene;
  DocumentState document;
  testing::RecordingFramework framework;
  testing::RecordingSurface surface;
  CFolvenrixView view{scene, document, framework, surface};

  // The messages the view's operations collected since they were last taken.
  std::vector<std::string> Messages() { return testing::MessagesOf(view.PendingNotices()); }
};

double Distance(const Point3D& a, const Point3D& b) { return Length(a - b); }

// Every pair of consecutive points at least `step` apart.
void ExpectSpacedAtLeast(const std::vector<Point3D>& points, double step) {
  for (std::size_t i = 1; i < points.size(); ++i) EXPECT_GE(Distance(points[i], points[i - 1]), step - 1e-12);
}

// Strokes that cannot be one solid are refused in a message; the scene and
// the sketch stay as they were and the view stays in Sketch mode for the
// next try.
TEST_F(ViewEditingTest, RefusedOutlinesLeaveTheSceneAndKeepSketching) {
  const ModelObject& object = SketchFirstObject();
  const std::size_t joints = object.Joints.size();
  const std::vector<int> mesh = object.Mesh.Indices;
  struct Refusal {
    const char* Name;
    int Command;
    std::vector<Pixel> Path;
    const char* Message;
  };
  std::vector<Pixel> bowtie = PixelLine(At(-1, -1), At(1, 1), 40);
  for (const auto& [from, to] : {std::pair{At(1, 1), At(1, -1)}, std::pair{At(1, -1), At(-1, 1)}}) {
    const std::vector<Pixel> side = PixelLine(from, to, 40);
    bowtie.insert(bowtie.end(), side.begin() + 1, side.end());
  }
  // The inner part first, while the sketch still holds the outline it joins.
  const Refusal refusals[] = {
      {"hole outside", kCmdSketchInnerPart, testing::EllipsePath(At, 4.0, 3.0, 0.3, 0.3, 36),
       "A hole crosses or lies outside the outline; draw holes inside it"},
      {"figure eight", kCmdSketch, bowtie, "The outline crosses itself; draw it without crossing"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.Name);
    EXPECT_TRUE(view.OnCommand(refusal.Command));
    const std::size_t strokeSegments = document.Sketch.StrokeSegments.size();
    view.PendingNotices().Take();
    DragLeft(refusal.Path);
    EXPECT_EQ(Messages(), std::vector<std::string>{refusal.Message});
    EXPECT_EQ(scene.ObjectList.size(), 1u);
    EXPECT_EQ(scene.CurrentObject->Groups.size(), 1u);
    EXPECT_EQ(scene.CurrentObject->Joints.size(), joints);
    EXPECT_EQ(scene.CurrentObject->Mesh.Indices, mesh);
    EXPECT_EQ(document.Sketch.StrokeSegments.size(), strokeSegments);
    EXPECT_EQ(view.Mode(), ModeSketch);
    EXPECT_FALSE(document.Display.SurfaceShown);
  }
}

TEST_F(ViewEditingTest, BendModeSamplesInViewUnitsAtAnyZoom) {
  SketchFirstObject();
  EXPECT_TRUE(view.OnCommand(kCmdBend));
  EXPECT_EQ(view.Mode(), ModeBend);
  EXPECT_TRUE(view.OnUpdateCommand(kCmdBend)->Checked);
  EXPECT_FALSE(document.Display.SurfaceShown);  // strokes are captured again
  document.Camera.ViewScale = 2.0;              // Bend strokes ignore the zoom

  const std::vector<Pixel> path = PixelLine(At(-2.0, 0.0), At(2.0, 0.0), 100);  // 0.04 units a step
  view.OnLeftDown(path.front().X, path.front().Y, kNoKeys);
  for (const Pixel& p : path) view.OnMouseMove(p.X, p.Y, kNoKeys, true, false);
  const std::vector<Point3D>& source = document.Edit.BendSourceStroke;
  ASSERT_GE(source.size(), 30u);
  ExpectSpacedAtLeast(source, 0.1);
  for (std::size_t i = 1; i < source.size(); ++i) EXPECT_LT(source[i].x - source[i - 1].x, 0.1 + 0.04 + 1e-9);
  EXPECT_NEAR(source.back().x, 2.0, 0.1 + 1e-9);
  EXPECT_TRUE(document.Edit.BendTargetStroke.empty());
  EXPECT_TRUE(document.Sketch.RedrawEnabled);

  const std::size_t sampled = source.size();
  view.OnLeftUp(path.back().X, path.back().Y, kNoKeys);
  EXPECT_FALSE(document.Edit.FirstBendStroke);
  EXPECT_LT(source.size(), sampled);  // thinned
  EXPECT_EQ(view.Mode(), ModeBend);

  // The next stroke is the target.
  view.OnLeftDown(400, 200, kNoKeys);
  view.OnMouseMove(440, 200, kNoKeys, true, false);
  EXPECT_EQ(document.Edit.BendTargetStroke.size(), 1u);
}

TEST_F(ViewEditingTest, SourceAndTargetStrokesBendTheObjectAndRebuildItsMesh) {
  ModelObject& object = SketchFirstObject();
  view.OnCommand(kCmdBend);
  DragLeft(PixelLine(At(-2.4, 0.0), At(2.4, 0.0), 60));
  ASSERT_FALSE(document.Edit.FirstBendStroke);

  // Draw the target stroke one unit above the source, up to the release.
  const std::vector<Pixel> target = PixelLine(At(-2.4, 1.0), At(2.4, 1.0), 60);
  view.OnLeftDown(target.front().X, target.front().Y, kNoKeys);
  for (const Pixel& p : target) view.OnMouseMove(p.X, p.Y, kNoKeys, true, false);
  ASSERT_FALSE(document.Edit.BendTargetStroke.empty());

  // What the release must do, worked out on a copy with the same strokes.
  Scene expected;
  ModelObject& copy = expected.AppendObject();
  copy = object;
  EditStrokeState strokes = document.Edit;
  ASSERT_EQ(CompleteBendStroke(expected, strokes, document.Camera, {2.4, 1.0, 0.0}), BendStrokeResult::Bent);

  const std::vector<ConvPoint> before = object.Joints;
  const std::vector<Point3D> meshBefore = object.Mesh.Vertices;
  view.OnLeftUp(target.back().X, target.back().Y, kNoKeys);

  ASSERT_EQ(object.Joints.size(), before.size());
  double meanShift = 0.0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_NEAR(object.Joints[i].Position.x, copy.Joints[i].Position.x, 1e-12) << i;
    EXPECT_NEAR(object.Joints[i].Position.y, copy.Joints[i].Position.y, 1e-12) << i;
    meanShift += object.Joints[i].Position.y - before[i].Position.y;
  }
  // A target stroke one unit above the source carries the skeleton up by it.
  EXPECT_NEAR(meanShift / static_cast<double>(before.size()), 1.0, 0.1);
  for (const SkeletonSegment& segment : object.Segments) EXPECT_GT(segment.PointA.y, 0.2);
  // Without Scaling the radii stay.
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(object.Joints[i].Radius, before[i].Radius) << i;

  // Then the view polygonizes: a new mesh, shown, in rotate mode.
  EXPECT_FALSE(object.Mesh.Indices.empty());
  EXPECT_THAT(object.Mesh.Vertices, ::testing::Not(PointsAre(meshBefore)));
  double meshMeanY = 0.0;
  for (const Point3D& v : object.Mesh.Vertices) meshMeanY += v.y;
  EXPECT_GT(meshMeanY / static_cast<double>(object.Mesh.Vertices.size()), 0.5);
  EXPECT_TRUE(document.Display.SurfaceShown);
  EXPECT_TRUE(document.Display.RebuildDisplayLists);
  EXPECT_EQ(view.Mode(), ModeRotateZoom);
  EXPECT_TRUE(document.Edit.BendSourceStroke.empty());
  EXPECT_TRUE(document.Edit.BendTargetStroke.empty());
}

TEST_F(ViewEditingTest, ScalingCommandMakesALongerTargetThickenTheSkeleton) {
  ModelObject& object = SketchFirstObject();
  EXPECT_FALSE(view.OnUpdateCommand(kCmdScaling)->Checked);
  const int redraws = surface.Redraws;
  EXPECT_TRUE(view.OnCommand(kCmdScaling));
  EXPECT_TRUE(document.Edit.BendScaling);
  EXPECT_TRUE(view.OnUpdateCommand(kCmdScaling)->Checked);
  EXPECT_EQ(surface.Redraws, redraws);  // no redraw

  view.OnCommand(kCmdBend);
  DragLeft(PixelLine(At(-1.0, 0.0), At(1.0, 0.0), 20));                          // 0.1 units a step
  const std::vector<Pixel> target = PixelLine(At(-2.0, 0.0), At(2.0, 0.0), 20);  // twice as long
  view.OnLeftDown(target.front().X, target.front().Y, kNoKeys);
  for (const Pixel& p : target) view.OnMouseMove(p.X, p.Y, kNoKeys, true, false);
  Scene expected;
  expected.AppendObject() = object;
  EditStrokeState strokes = document.Edit;
  ASSERT_EQ(CompleteBendStroke(expected, strokes, document.Camera, {2.0, 0.0, 0.0}), BendStrokeResult::Bent);
  const double factor = BendScaleFactor(strokes);
  EXPECT_GT(factor, 1.4);

  const std::vector<ConvPoint> before = object.Joints;
  view.OnLeftUp(target.back().X, target.back().Y, kNoKeys);
  ASSERT_EQ(object.Joints.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i)
    EXPECT_NEAR(object.Joints[i].Radius, before[i].Radius * factor, 1e-12) << i;

  view.OnCommand(kCmdScaling);
  EXPECT_FALSE(document.Edit.BendScaling);
}

TEST_F(ViewEditingTest, CutModeSamplesCoarselyAndACutAcrossRemovesTheJointsBelow) {
  SketchEllipse(0.0, 0.0, 1.0, 2.5);  // upright: its joints run along x = 0
  ASSERT_EQ(scene.ObjectList.size(), 1u);
  ModelObject& object = *scene.CurrentObject;
  const std::size_t jointsBefore = object.Joints.size();
  ASSERT_TRUE(std::any_of(object.Joints.begin(), object.Joints.end(),
                          [](const ConvPoint& j) { return j.Position.y < -0.5; }));
  EXPECT_TRUE(view.OnCommand(kCmdCut));
  EXPECT_EQ(view.Mode(), ModeCut);
  EXPECT_FALSE(view.OnUpdateCommand(kCmdCut)->Checked);  // Cut shows no check mark
  EXPECT_TRUE(view.OnUpdateCommand(kCmdCut)->Enabled);

  const std::vector<Pixel> path = PixelLine(At(-3.0, 0.0), At(3.0, 0.0), 60);  // left to right
  view.OnLeftDown(path.front().X, path.front().Y, kNoKeys);
  for (const Pixel& p : path) view.OnMouseMove(p.X, p.Y, kNoKeys, true, false);
  const std::vector<Point3D>& stroke = document.Edit.CutStroke;
  ASSERT_GE(stroke.size(), 10u);
  ExpectSpacedAtLeast(stroke, 0.5);
  for (std::size_t i = 1; i < stroke.size(); ++i) EXPECT_LT(stroke[i].x - stroke[i - 1].x, 0.6 + 1e-9);

  view.OnLeftUp(path.back().X, path.back().Y, kNoKeys);
  EXPECT_TRUE(document.Edit.CutStroke.empty());
  EXPECT_LT(object.Joints.size(), jointsBefore);
  ASSERT_FALSE(object.Joints.empty());
  for (const ConvPoint& joint : object.Joints) EXPECT_GE(joint.Position.y, -1e-9);
  ASSERT_FALSE(object.Segments.empty());
  for (const SkeletonSegment& segment : object.Segments) {
    EXPECT_GE(segment.PointA.y, -1e-9);
    EXPECT_GE(segment.PointB.y, -1e-9);
  }
  // Polygonized afterwards: nothing is left of the lower half.
  ASSERT_FALSE(object.Mesh.Vertices.empty());
  for (const Point3D& v : object.Mesh.Vertices) EXPECT_GT(v.y, -1.0);
  EXPECT_EQ(view.Mode(), ModeRotateZoom);
}

TEST_F(ViewEditingTest, SkeletonDragMovesTheSelectedGroupInTheViewPlane) {
  ModelObject& object = SketchFirstObject();
  const std::vector<SkeletonSegment> before = object.Segments;
  const std::vector<ConvPoint> joints = object.Joints;
  EXPECT_TRUE(view.OnCommand(kCmdSkeleton));
  EXPECT_EQ(view.Mode(), ModeSkeleton);
  // The surface is still shown; skeleton drags work all the same.
  ASSERT_TRUE(document.Display.SurfaceShown);
  DragLeft(PixelLine(At(0.0, 0.0), At(1.0, 0.5), 10));
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_NEAR(object.Segments[i].PointA.x - before[i].PointA.x, 1.0, 1e-9);
    EXPECT_NEAR(object.Segments[i].PointA.y - before[i].PointA.y, 0.5, 1e-9);
    EXPECT_NEAR(object.Segments[i].PointB.z, before[i].PointB.z, 1e-9);
  }
  ASSERT_EQ(object.Joints.size(), joints.size());
  EXPECT_THAT(object.Joints.front().Position, PointEq(joints.front().Position));  // joints stay
  EXPECT_EQ(view.Camera().ViewQuat, kIdentityQuaternion);                         // not a camera drag
}

TEST_F(ViewEditingTest, SkeletonDragFollowsTheViewRotationTheUserSees) {
  ModelObject& object = SketchFirstObject();
  const std::vector<SkeletonSegment> before = object.Segments;
  view.OnChar('y');  // looks down the y axis; no frame has been drawn since
  view.OnCommand(kCmdSkeleton);
  DragLeft(PixelLine(At(0.0, 0.0), At(1.0, 0.0), 4));
  const Matrix4 rotation = QuatToMatrix(view.Camera().ViewQuat);
  const Point3D moved = Transform(Inverse(rotation), {1.0, 0.0, 0.0});
  EXPECT_NEAR(Distance(object.Segments[0].PointA - before[0].PointA, moved), 0.0, 1e-6);
  // Seen through the view, the move is one unit to the right.
  const Point3D seen = Transform(rotation, object.Segments[0].PointA - before[0].PointA);
  EXPECT_NEAR(seen.x, 1.0, 1e-6);
  EXPECT_NEAR(seen.y, 0.0, 1e-6);
}

TEST_F(ViewEditingTest, ShiftDragMovesInDepthWithTheGaugeShownUntilRelease) {
  ModelObject& object = SketchFirstObject();
  const std::vector<SkeletonSegment> before = object.Segments;
  view.OnCommand(kCmdSkeleton);
  const std::vector<Pixel> path = PixelLine(At(0.0, 0.0), At(1.5, 0.7), 6);
  view.OnLeftDown(path.front().X, path.front().Y, kShift);
  EXPECT_TRUE(document.Display.DepthGaugeShown);
  EXPECT_EQ(document.Display.DepthOffset, 0.0);
  for (const Pixel& p : path) view.OnMouseMove(p.X, p.Y, kShift, true, false);
  EXPECT_NEAR(document.Display.DepthOffset, 1.5, 1e-9);  // the horizontal movement
  EXPECT_TRUE(document.Display.DepthGaugeShown);
  view.OnLeftUp(path.back().X, path.back().Y, kShift);
  EXPECT_FALSE(document.Display.DepthGaugeShown);
  EXPECT_EQ(document.Display.DepthOffset, 0.0);
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_NEAR(object.Segments[i].PointA.z - before[i].PointA.z, 1.5, 1e-9);  // toward the viewer
    EXPECT_NEAR(object.Segments[i].PointA.x, before[i].PointA.x, 1e-9);
    EXPECT_NEAR(object.Segments[i].PointA.y, before[i].PointA.y, 1e-9);
  }
}

TEST_F(ViewEditingTest, JointDragMovesTheSelectedJointAndTheEndsOnIt) {
  ModelObject& object = SketchFirstObject();
  view.OnCommand(kCmdGroupSelection);  // joints, not groups
  ASSERT_FALSE(document.Selection.GroupSelection);
  document.Selection.SelectedJoint = 0;
  const ConvPoint joint = object.Joints[0];
  view.OnCommand(kCmdSkeleton);
  DragLeft(PixelLine(At(0.0, 0.0), At(0.0, 1.0), 5));
  EXPECT_NEAR(object.Joints[0].Position.y - joint.Position.y, 1.0, 1e-9);
  EXPECT_NEAR(object.Joints[0].Position.x, joint.Position.x, 1e-9);
  int endsOnIt = 0;
  for (const SkeletonSegment& segment : object.Segments) {
    if (segment.EndIdA == joint.Id) {
      EXPECT_NEAR(Distance(segment.PointA, object.Joints[0].Position), 0.0, 1e-12);
      ++endsOnIt;
    }
    if (segment.EndIdB == joint.Id) {
      EXPECT_NEAR(Distance(segment.PointB, object.Joints[0].Position), 0.0, 1e-12);
      ++endsOnIt;
    }
  }
  EXPECT_GT(endsOnIt, 0);
}

// The angle of the selected group's frame side c0 -> c1 in the plane z = 0.
double FrameAngle(const ModelObject& object) {
  const auto& c = object.Groups.front().FrameCorners;
  return std::atan2(c[1].y - c[0].y, c[1].x - c[0].x);
}

TEST_F(ViewEditingTest, RightDragSpinsTheGroupFromWhereAnyViewsLastSpinEnded) {
  ModelObject& object = SketchFirstObject();
  ASSERT_TRUE(object.Groups.front().HasFrame);
  view.OnCommand(kCmdSkeleton);
  CFolvenrixView other{scene, document, framework, surface};
  other.OnSize(800, 600);
  other.OnCommand(kCmdSkeleton);

  // The first right drag ends at x = 100 in this view...
  view.OnRightDown(90, 300, kNoKeys);
  view.OnMouseMove(90, 300, kNoKeys, false, true);
  view.OnMouseMove(100, 300, kNoKeys, false, true);
  view.OnRightUp(100, 300, kNoKeys);
  const double start = FrameAngle(object);

  // ...so the other view's drag starting at 300 turns by 200 degrees at once.
  other.OnRightDown(300, 250, kNoKeys);
  other.OnMouseMove(300, 250, kNoKeys, false, true);
  const double turned = FrameAngle(object) - start;
  EXPECT_NEAR(std::cos(turned), std::cos(200.0 * std::numbers::pi / 180.0), 1e-6);
  EXPECT_NEAR(std::sin(turned), std::sin(200.0 * std::numbers::pi / 180.0), 1e-6);
  EXPECT_EQ(other.Camera().LastMouseX, 300);
  EXPECT_EQ(other.Camera().LastMouseY, 250);

  // One degree per pixel after that; the joints never turn.
  const std::vector<ConvPoint> joints = object.Joints;
  other.OnMouseMove(310, 250, kNoKeys, false, true);
  EXPECT_NEAR(FrameAngle(object) - start - turned, 10.0 * std::numbers::pi / 180.0, 1e-6);
  EXPECT_THAT(object.Joints.front().Position, PointEq(joints.front().Position));
}

TEST_F(ViewEditingTest, CtrlReleasePicksTheSurfaceInEveryModeAndSwitchesToSketching) {
  SketchFirstObject();
  const int modeCommands[] = {kCmdRotateZoom, kCmdTranslate, kCmdSketch, kCmdBend, kCmdCut, kCmdSkeleton};
  for (const int command : modeCommands) {
    SCOPED_TRACE(command);
    view.OnCommand(command);
    document.Sketch.AttachComponents = false;
    view.PendingNotices().Take();
    const Pixel centre = At(0.5, 0.2);
    view.OnLeftDown(centre.X, centre.Y, kCtrl);
    view.OnLeftUp(centre.X, centre.Y, kCtrl);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(view.Mode(), ModeSketch);
    EXPECT_TRUE(document.Sketch.AttachComponents);
    EXPECT_TRUE(view.OnUpdateCommand(kCmdAttachComponents)->Checked);
    // The front of the surface under the cursor: a unit or so toward the viewer.
    EXPECT_NEAR(document.Sketch.HitPoint.x, 0.5, 1e-6);
    EXPECT_NEAR(document.Sketch.HitPoint.y, 0.2, 1e-6);
    EXPECT_GT(document.Sketch.HitPoint.z, 0.3);
    EXPECT_LT(document.Sketch.HitPoint.z, 2.0);
  }
}

TEST_F(ViewEditingTest, CtrlReleaseOffTheSurfaceSaysNoHitAndChangesNothing) {
  SketchFirstObject();
  view.OnCommand(kCmdBend);
  const Pixel outside = At(0.0, 3.0);
  view.OnLeftDown(outside.X, outside.Y, kCtrl);
  view.OnLeftUp(outside.X, outside.Y, kCtrl);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages().front(), "No Hit, :(");
  EXPECT_EQ(view.Mode(), ModeBend);
  EXPECT_FALSE(document.Sketch.AttachComponents);
}

TEST_F(ViewEditingTest, PickFindsThePointUnderTheCursorWhenPannedAndMovedItself) {
  ModelObject& object = SketchFirstObject();
  document.Camera.PanOffset = {2.0f, 0.0f, 0.0f};
  object.LocalTranslation = {0.0f, 1.0f, 0.0f};
  // Shown at (2, 1) + (x, y): the left end is gone from where it was.
  Pixel p = At(-1.8, 0.0);
  view.OnLeftUp(p.X, p.Y, kCtrl);
  ASSERT_EQ(Messages().size(), 1u);
  p = At(2.5, 1.3);
  view.OnLeftUp(p.X, p.Y, kCtrl);
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_EQ(view.Mode(), ModeSketch);
  // HitPoint is in the object's own coordinates.
  EXPECT_NEAR(document.Sketch.HitPoint.x, 0.5, 1e-6);
  EXPECT_NEAR(document.Sketch.HitPoint.y, 0.3, 1e-6);
}

TEST_F(ViewEditingTest, AttachComponentsPressPicksInSketchModeAndRetitlesTheMainWindow) {
  SketchFirstObject();
  std::vector<std::string> titles;
  view.SetMainTitleListener([&titles](const std::string& title) { titles.push_back(title); });

  EXPECT_FALSE(view.OnUpdateCommand(kCmdAttachComponents)->Checked);
  const int redraws = surface.Redraws;
  EXPECT_TRUE(view.OnCommand(kCmdAttachComponents));
  EXPECT_EQ(surface.Redraws, redraws);  // no redraw
  EXPECT_TRUE(view.OnUpdateCommand(kCmdAttachComponents)->Checked);

  // Outside Sketch mode a press picks nothing.
  const Pixel on = At(-1.0, 0.4);
  view.OnLeftDown(on.X, on.Y, kNoKeys);
  EXPECT_TRUE(titles.empty());

  view.OnCommand(kCmdSketch);
  view.OnLeftDown(on.X, on.Y, kNoKeys);
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_EQ(titles.front().rfind("Hit point : (-1.000000, 0.400000, ", 0), 0u) << titles.front();
  EXPECT_NEAR(document.Sketch.HitPoint.x, -1.0, 1e-6);
  EXPECT_NEAR(document.Sketch.HitPoint.y, 0.4, 1e-6);
  view.OnLeftUp(on.X, on.Y, kNoKeys);

  // A miss switches attachment off, silently.
  const Pixel off = At(3.5, 2.0);
  view.OnLeftDown(off.X, off.Y, kNoKeys);
  EXPECT_FALSE(document.Sketch.AttachComponents);
  EXPECT_FALSE(view.OnUpdateCommand(kCmdAttachComponents)->Checked);
  EXPECT_EQ(titles.size(), 1u);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ViewEditingTest, MergeFoldsTheSecondObjectIntoTheFirst) {
  SketchFirstObject();
  EXPECT_TRUE(view.OnUpdateCommand(kCmdMergeObject)->Enabled);
  view.OnCommand(kCmdNewObject);
  SketchEllipse(0.0, 1.5, 1.0, 0.8);  // overlapping the first: one surface
  ASSERT_EQ(scene.ObjectList.size(), 2u);
  const std::size_t segments =
      scene.ObjectList.front().Segments.size() + scene.ObjectList.back().Segments.size();
  view.OnCommand(kCmdSkeleton);

  EXPECT_TRUE(view.OnCommand(kCmdMergeObject));
  ASSERT_EQ(scene.ObjectList.size(), 1u);
  EXPECT_EQ(scene.CurrentObject, &scene.ObjectList.front());
  EXPECT_EQ(scene.CurrentObject->Segments.size(), segments);
  EXPECT_EQ(scene.CurrentObject->Groups.size(), 2u);
  EXPECT_EQ(view.Mode(), ModeRotateZoom);
  EXPECT_TRUE(document.Display.SurfaceShown);
  // The merged mesh reaches up into the second outline (the first ends at y = 1).
  const auto& vertices = scene.CurrentObject->Mesh.Vertices;
  EXPECT_TRUE(std::any_of(vertices.begin(), vertices.end(), [](const Point3D& v) { return v.y > 1.8; }));

  // With a single object there is nothing to merge.
  view.OnCommand(kCmdSkeleton);
  EXPECT_TRUE(view.OnCommand(kCmdMergeObject));
  EXPECT_EQ(view.Mode(), ModeSkeleton);
  EXPECT_EQ(scene.ObjectList.size(), 1u);
}

TEST_F(ViewEditingTest, EditingModesNeedNoObject) {
  for (const int command : {kCmdBend, kCmdCut, kCmdSkeleton}) {
    view.OnCommand(command);
    DragLeft(PixelLine(At(-1.0, 0.0), At(1.0, 0.0), 20));
    DragLeft(PixelLine(At(-1.0, 1.0), At(1.0, 1.0), 20), kShift);
    view.OnRightDown(100, 100, kNoKeys);
    view.OnMouseMove(140, 100, kNoKeys, false, true);
  }
  EXPECT_TRUE(view.OnCommand(kCmdMergeObject));
  EXPECT_TRUE(scene.ObjectList.empty());
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(surface.MakeCurrentCalls, 0);
}

}  // namespace
}  // namespace brisel
