/*
 * Drives a view through the handlers a window would call, for mouse, keys, commands and command
 * updates, and checks what happens to the scene, the document and the view's own camera. Recording
 * doubles stand in for the framework and the drawing surface. The mode decides what a drag means:
 * in sketch mode moves collect stroke points and the release turns them into an object, which
 * shows the surface and switches to rotating. Camera drags work once the document's SurfaceShown
 * is set. Views on one document share its state but keep separate modes and cameras.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <numbers>
#include <vector>

#include "support/gesture_paths.h"
#include "support/model_builders.h"
#include "support/notice_texts.h"
#include "support/recording_framework.h"
#include "support/recording_surface.h"
#include "view/cfolvenrix_view.h"
#include "view/trackball.h"

namespace brisel {
namespace {

constexpr InputFlags kNoKeys{};
// The second flag is the Ctrl key; the first stays off.
constexpr InputFlags kCtrl{false, true};

// A view on an 800 x 600 client area (80 x 60 pixels per unit), never
// created: input dispatch must work without any GL context.
class ViewDispatchTest : public ::testing::Test {
 protected:
  // Gives the view its pixel factors before any input arrives, since mouse positions are turned
  // into world units with them. The centre (400, 300) is the world origin.
  void SetUp() override { view.OnSize(800, 600); }

  // Presses the left button at (fromX, fromY) and drags to (toX, toY) in
  // `steps` equal moves, the press being the path's first point.
  void DragLeft(int fromX, int fromY, int toX, int toY, int steps) {
    // The button is left down at the end, so a caller who wants the stroke finished has to send
    // OnLeftUp itself.
    view.OnLeftDown(fromX, fromY, kNoKeys);
    const std::vector<testing::Pixel> path = testing::PixelLine({fromX, fromY}, {toX, toY}, steps);
    for (auto p = std::next(path.begin()); p != path.end(); ++p)
      view.OnMouseMove(p->X, p->Y, kNoKeys, true, false);
  }

  // A closed triangle of three sampled points, released where it began.
  void SketchTriangle() {
    // In world units the moves go to (1, 0), (2, 0), (1.5, 1) and (1, 2), all at least one unit
    // apart and so well over the sampling distance of 0.5.
    view.OnLeftDown(400, 300, kNoKeys);
    for (const auto& p : {std::array<int, 2>{480, 300}, {560, 300}, {520, 240}, {480, 180}}) {
      view.OnMouseMove(p[0], p[1], kNoKeys, true, false);
    }
    view.OnLeftUp(440, 240, kNoKeys);
  }

  // The appended object becomes the current one. References to objects added earlier stay valid,
  // which the navigation test below relies on.
  ModelObject& AddCapsule() {
    return testing::AppendObjectWith(scene, {testing::MakeSegment({-1, 0, 0}, {1, 0, 0}, 0.5, 0.5)});
  }

  Scene scene;
  DocumentState document;
  testing::RecordingFramework framework;
  testing::RecordingSurface surface;
  // Declared after the four objects it is given, because members are constructed in declaration
  // order.
  CFolvenrixView view{scene, document, framework, surface};

  // The messages the view's operations collected since they were last taken.
  std::vector<std::string> Messages() { return testing::MessagesOf(view.PendingNotices()); }
};

TEST_F(ViewDispatchTest, StartsInSketchModeAndInputNeedsNoContext) {
  EXPECT_EQ(view.Mode(), ModeSketch);
  DragLeft(400, 300, 600, 300, 50);
  view.OnLeftUp(600, 300, kNoKeys);
  view.OnMouseWheel(-120, 0, 0, kNoKeys);
  view.OnChar('Z');
  view.OnCommand(kCmdRotateZoom);
  // Input may change state and ask for redraws, but must not make the context current, as none
  // exists yet.
  EXPECT_EQ(surface.MakeCurrentCalls, 0);
  view.OnPaint();  // nothing to draw into before OnCreate
  EXPECT_EQ(surface.Swaps, 0);
}

TEST_F(ViewDispatchTest, StraightSketchDragIsSampledEveryHalfUnit) {
  // 200 px in 50 moves is 4 px a move, and 4 / 80 = 0.05.
  DragLeft(400, 300, 600, 300, 50);  // 4 px = 0.05 units a step
  const auto& points = document.Sketch.StrokePoints;
  // An ASSERT, because the lines below index into the points.
  ASSERT_GE(points.size(), 4u);
  EXPECT_NEAR(points[0].x, 0.1, 1e-9);  // the first sample needs no turn
  // Half a unit is ten moves, so the samples fall at 0.1, 0.6, 1.1, 1.6 and 2.1; the next would be
  // 2.6, past the end of the drag at 2.5.
  for (std::size_t i = 1; i < points.size(); ++i) {
    EXPECT_NEAR(points[i].x - points[i - 1].x, 0.5, 1e-9);
    EXPECT_EQ(points[i].y, 0.0);
  }
  // The stroke has not been released, so it is an open chain with one segment fewer than points.
  EXPECT_EQ(document.Sketch.StrokeSegments.size(), points.size() - 1);
  EXPECT_TRUE(document.Sketch.RedrawEnabled);
  // A lower bound, since moves between samples may ask for redraws as well.
  EXPECT_GE(surface.Redraws, static_cast<int>(points.size()));
}

TEST_F(ViewDispatchTest, SketchStrokeIsRecordedAtHalfTheCoordinatesAtZoomTwo) {
  document.Camera.ViewScale = 2.0;
  DragLeft(400, 300, 600, 300, 50);
  const auto& points = document.Sketch.StrokePoints;
  ASSERT_GE(points.size(), 2u);
  // The spacing is kept in model units, so at zoom two neighbouring samples lie a full view unit,
  // 80 px, apart on screen.
  EXPECT_NEAR(points[1].x - points[0].x, 0.5, 1e-9);
  // The drag ends at 2.5 / 2 = 1.25, and the last sample can trail it by up to one spacing but
  // never pass it.
  EXPECT_NEAR(points.back().x, 1.25, 0.5);  // the mouse path ends at 2.5 view units
  EXPECT_LE(points.back().x, 1.25 + 1e-9);
}

TEST_F(ViewDispatchTest, MovesWithoutTheButtonOnlyUpdateTheStatusText) {
  view.OnMouseMove(500, 330, kNoKeys, false, false);
  EXPECT_TRUE(document.Sketch.StrokePoints.empty());
  // 100 px right is 100 / 80 = 1.25 and 30 px down is -30 / 60 = -0.5. The text shows four
  // significant digits with trailing zeros, and a zoom of two halves both values.
  EXPECT_EQ(view.StatusText(), "x: 1.250 y: -0.5000");
  document.Camera.ViewScale = 2.0;
  view.OnMouseMove(500, 330, kNoKeys, false, false);
  EXPECT_EQ(view.StatusText(), "x: 0.6250 y: -0.2500");
}

// The press is not a sample in itself, and releasing an empty stroke must not create an object.
TEST_F(ViewDispatchTest, PressAndReleaseWithoutMovingAddsNothing) {
  view.OnLeftDown(420, 300, kNoKeys);
  view.OnLeftUp(420, 300, kNoKeys);
  EXPECT_TRUE(document.Sketch.StrokePoints.empty());
  EXPECT_TRUE(document.Sketch.StrokeSegments.empty());
  EXPECT_TRUE(scene.ObjectList.empty());
}

TEST_F(ViewDispatchTest, FinishedOutlineBecomesAPolygonizedObjectShownInRotateMode) {
  SketchTriangle();
  ASSERT_EQ(scene.ObjectList.size(), 1u);
  // Checked with ASSERT since the following lines dereference the pointer.
  ASSERT_NE(scene.CurrentObject, nullptr);
  EXPECT_FALSE(scene.CurrentObject->Segments.empty());
  EXPECT_FALSE(scene.CurrentObject->Mesh.Indices.empty());
  EXPECT_TRUE(document.Display.SurfaceShown);
  EXPECT_TRUE(document.Display.RebuildDisplayLists);
  EXPECT_EQ(view.Mode(), ModeRotateZoom);
}

TEST_F(ViewDispatchTest, CtrlReleaseDoesNotFinishTheStroke) {
  view.OnLeftDown(400, 300, kNoKeys);
  for (const auto& p : {std::array<int, 2>{480, 300}, {560, 300}, {520, 240}}) {
    view.OnMouseMove(p[0], p[1], kNoKeys, true, false);
  }
  // Ctrl+Left release is a gesture of its own in the mouse table, so it must not run the plain
  // release that builds the object and changes the mode.
  view.OnLeftUp(440, 240, kCtrl);
  EXPECT_TRUE(scene.ObjectList.empty());
  EXPECT_EQ(view.Mode(), ModeSketch);
}

TEST_F(ViewDispatchTest, ReleaseAfterTheOutlineIsDoneDoesNothingUntilSketchIsChosen) {
  // Set by hand to reach the state of a finished outline without building an object first.
  document.Sketch.OutlineDone = true;
  SketchTriangle();
  EXPECT_TRUE(scene.ObjectList.empty());
  EXPECT_FALSE(document.Sketch.StrokePoints.empty());  // samples are still taken
  view.OnCommand(kCmdSketch);
  // Choosing Sketch is what arms the release again. The count of 1 after the second triangle also
  // confirms that the first release added nothing.
  EXPECT_FALSE(document.Sketch.OutlineDone);
  SketchTriangle();
  EXPECT_EQ(scene.ObjectList.size(), 1u);
}

TEST_F(ViewDispatchTest, CameraDragsNeedTheSurfaceShown) {
  view.OnCommand(kCmdRotateZoom);
  DragLeft(400, 300, 500, 300, 5);
  EXPECT_EQ(view.Camera().ViewQuat, kIdentityQuaternion);
  // The last position stays at its initial 0, so an ignored drag leaves nothing behind for a later
  // one to start from.
  EXPECT_EQ(view.Camera().LastMouseX, 0);  // not even the last position moves
  EXPECT_EQ(view.Camera().LastMouseY, 0);

  // The flag alone opens the gate: the scene still has no object, yet the same drag now turns the
  // view.
  document.Display.SurfaceShown = true;
  DragLeft(400, 300, 500, 300, 5);
  EXPECT_NE(view.Camera().ViewQuat, kIdentityQuaternion);
  EXPECT_EQ(view.Camera().LastMouseX, 500);
  EXPECT_TRUE(document.Sketch.StrokePoints.empty());
}

TEST_F(ViewDispatchTest, AnotherViewOnAShownSurfaceTurnsAtItsFirstDrag) {
  SketchTriangle();
  ASSERT_TRUE(document.Display.SurfaceShown);
  testing::RecordingSurface secondSurface;
  // The new view takes its starting mode from the shared document, where the surface is already
  // shown, so it rotates without having received a command itself.
  CFolvenrixView second{scene, document, framework, secondSurface};
  second.OnSize(800, 600);
  EXPECT_EQ(second.Mode(), ModeRotateZoom);
  // The press records where this view's drag begins. Its own last position has not been set by the
  // other view's mouse input.
  second.OnLeftDown(400, 300, kNoKeys);
  second.OnMouseMove(450, 300, kNoKeys, true, false);
  second.OnMouseMove(500, 300, kNoKeys, true, false);
  EXPECT_NE(second.Camera().ViewQuat, kIdentityQuaternion);
  EXPECT_EQ(view.Camera().ViewQuat, kIdentityQuaternion);  // each view has its own camera

  // Once the document sketches again, a new view sketches too.
  view.OnCommand(kCmdNewObject);
  // Builds a temporary view just to read its starting mode. It comes from the document, so it
  // follows the command sent to the other view.
  EXPECT_EQ(CFolvenrixView(scene, document, framework, secondSurface).Mode(), ModeSketch);
}

TEST_F(ViewDispatchTest, TranslateModePansWithTheLeftAndMovesInDepthWithTheRightButton) {
  document.Display.SurfaceShown = true;
  view.OnCommand(kCmdTranslate);
  view.OnLeftDown(400, 300, kNoKeys);
  view.OnMouseMove(480, 300, kNoKeys, true, false);
  // 80 / 800 of the width times the camera distance of 12 is 1.2.
  EXPECT_FLOAT_EQ(document.Camera.PanOffset[0], 80.0f / 800.0f * 12.0f);
  view.OnLeftUp(480, 300, kNoKeys);
  view.OnRightDown(480, 300, kNoKeys);
  // The last two arguments are the left and right button states. With the right one held, vertical
  // travel of 60 px moves the scene 60 / 600 * 12 = 1.2 in depth, and the sideways pan must keep
  // its earlier value.
  view.OnMouseMove(480, 360, kNoKeys, false, true);
  EXPECT_FLOAT_EQ(document.Camera.PanOffset[2], 60.0f / 600.0f * 12.0f);
  EXPECT_FLOAT_EQ(document.Camera.PanOffset[0], 80.0f / 800.0f * 12.0f);
  EXPECT_EQ(view.Camera().ViewQuat, kIdentityQuaternion);
}

TEST_F(ViewDispatchTest, WheelZoomsInEveryMode) {
  view.OnMouseWheel(-120, 0, 0, kNoKeys);
  EXPECT_DOUBLE_EQ(document.Camera.ViewScale, 0.95);
  view.OnCommand(kCmdSkeleton);
  // Repeated in another mode: 0.95 / 0.95 brings the scale back to 1 within rounding, so a mode
  // change neither blocks the wheel nor resets the zoom.
  view.OnMouseWheel(120, 0, 0, kNoKeys);
  EXPECT_NEAR(document.Camera.ViewScale, 1.0, 1e-15);
}

TEST_F(ViewDispatchTest, DisplayKeysToggleTheirSwitchAndRedraw) {
  DisplayState& d = document.Display;
  // Pairs each key with the address of its switch, so the loop reads the live value. Case matters:
  // 'P' and 'p', like 'T' and 't', drive different switches.
  const std::pair<char, bool*> keys[] = {
      {'A', &d.Transparent},   {'C', &d.ShowCircles},       {'H', &d.CartoonOutline},
      {'O', &d.ShowObjects},   {'P', &d.ClipPlane},         {'S', &d.ShowEdgeInList},
      {'T', &d.FillTriangles}, {'V', &d.ShowVoronoiPoints}, {'Y', &d.CartoonShading},
      {'Z', &d.ShowAxes},      {'p', &d.ShowGroupFrames},   {'t', &d.ShowTriangles}};
  for (const auto& [key, flag] : keys) {
    const bool before = *flag;
    // Taken again for each key, because the counter keeps running over the whole loop.
    const int redraws = surface.Redraws;
    view.OnChar(key);
    EXPECT_EQ(*flag, !before) << key;
    EXPECT_EQ(surface.Redraws, redraws + 1) << key;
    view.OnChar(key);
    EXPECT_EQ(*flag, before) << key;
  }
  // 'H' leaves the transparent switch as it is.
  d.Transparent = true;
  view.OnChar('H');
  EXPECT_TRUE(d.Transparent);
  EXPECT_TRUE(d.CartoonOutline);
}

TEST_F(ViewDispatchTest, OtherKeysOnlyRedraw) {
  // A full copy taken before the keys, so the comparison does not depend on the defaults.
  const DocumentState before = document;
  view.OnChar('q');
  view.OnChar('!');
  EXPECT_EQ(surface.Redraws, 2);
  EXPECT_EQ(document.Display.ShowObjects, before.Display.ShowObjects);
  EXPECT_EQ(document.Selection.AxisSelector, before.Selection.AxisSelector);
}

TEST_F(ViewDispatchTest, ViewKeysSetPresetsProjectionAndReset) {
  view.OnChar('y');
  EXPECT_EQ(view.Camera().ViewQuat, TrackballDrag(0.0f, 0.0f, 1.0f, 0.0f));
  EXPECT_EQ(document.Selection.AxisSelector, 0);
  view.OnChar('z');
  EXPECT_EQ(document.Selection.AxisSelector, 1);
  view.OnChar('x');
  EXPECT_EQ(document.Selection.AxisSelector, 2);
  EXPECT_EQ(view.Camera().ViewQuat, kIdentityQuaternion);

  view.OnChar('0');
  EXPECT_TRUE(view.Camera().PerspectiveProjection);
  view.OnChar('0');
  EXPECT_FALSE(view.Camera().PerspectiveProjection);

  // Turns the view first, so the space key has a rotation to undo as well as a pan and a zoom.
  view.OnChar('a');
  document.Camera.PanOffset = {1.0f, 2.0f, 3.0f};
  document.Camera.ViewScale = 4.0;
  view.OnChar(' ');
  EXPECT_EQ(view.Camera().ViewQuat, kIdentityQuaternion);
  EXPECT_EQ(document.Camera.ViewScale, 1.0);
  EXPECT_EQ(document.Camera.PanOffset, (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
}

TEST_F(ViewDispatchTest, ScalingKeysActOnTheSelectedGroup) {
  ModelObject& object = AddCapsule();
  SkeletonGroup& group = object.Groups.front();
  // A closed rectangle of 2 x 1 units around the capsule, giving the scaling keys an outline to
  // work from.
  group.OutlineEdges = {{{-1, -0.5, 0}, {1, -0.5, 0}},
                        {{1, -0.5, 0}, {1, 0.5, 0}},
                        {{1, 0.5, 0}, {-1, 0.5, 0}},
                        {{-1, 0.5, 0}, {-1, -0.5, 0}}};
  object.Segments.front().Orientation = {0, 0, 1};
  // Runs after the orientation is written, so it works from the new value.
  UpdateSegmentFrame(object.Segments.front());
  view.OnChar('1');
  // '1' scales by 1.1, so 0.5 becomes 0.55. '2' scales by 0.9 and gives 0.495, so the two keys do
  // not quite undo each other.
  EXPECT_NEAR(object.Segments.front().RadiusA, 0.55, 1e-9);
  // The group had no frame before; scaling it has created one.
  EXPECT_TRUE(group.HasFrame);
  EXPECT_TRUE(object.Mesh.Indices.empty());  // nothing is polygonized
  view.OnChar('2');
  EXPECT_NEAR(object.Segments.front().RadiusA, 0.55 * 0.9, 1e-9);
}

TEST_F(ViewDispatchTest, ModeCommandsAndTheirCheckMarks) {
  struct ModeCommand {
    int Id;
    ViewMode Mode;
  };
  // Three different commands besides Sketch lead back to sketch mode, so the mode alone does not
  // tell which was chosen.
  for (const ModeCommand& c :
       {ModeCommand{kCmdRotateZoom, ModeRotateZoom}, ModeCommand{kCmdTranslate, ModeTranslate},
        ModeCommand{kCmdSketch, ModeSketch}, ModeCommand{kCmdSkeleton, ModeSkeleton},
        ModeCommand{kCmdNewObject, ModeSketch}, ModeCommand{kCmdNewObjects, ModeSketch},
        ModeCommand{kCmdSketchInnerPart, ModeSketch}}) {
    EXPECT_TRUE(view.OnCommand(c.Id));
    EXPECT_EQ(view.Mode(), c.Mode) << c.Id;
  }
  view.OnCommand(kCmdTranslate);
  // The arrow reads an optional without checking it, so it may be used just for commands this view
  // handles.
  EXPECT_TRUE(view.OnUpdateCommand(kCmdTranslate)->Checked);
  EXPECT_FALSE(view.OnUpdateCommand(kCmdRotateZoom)->Checked);
  EXPECT_FALSE(view.OnUpdateCommand(kCmdSketch)->Checked);
}

TEST_F(ViewDispatchTest, SketchInnerPartCheckClearsTheFlagOutsideSketchMode) {
  view.OnCommand(kCmdSketchInnerPart);
  EXPECT_TRUE(view.OnUpdateCommand(kCmdSketchInnerPart)->Checked);
  EXPECT_TRUE(document.Sketch.SketchInnerPart);
  view.OnCommand(kCmdRotateZoom);
  EXPECT_FALSE(view.OnUpdateCommand(kCmdSketchInnerPart)->Checked);
  // The flag in the document is off, not merely shown as off. That is why returning to sketch mode
  // below does not bring the check mark back.
  EXPECT_FALSE(document.Sketch.SketchInnerPart);
  view.OnCommand(kCmdSketch);
  EXPECT_FALSE(view.OnUpdateCommand(kCmdSketchInnerPart)->Checked);
}

TEST_F(ViewDispatchTest, RedrawIsGreyedUntilAStrokePointIsCaptured) {
  EXPECT_FALSE(view.OnUpdateCommand(kCmdRedraw)->Enabled);
  // 100 px is 1.25 units, far enough for at least one sample at a spacing of 0.5.
  DragLeft(400, 300, 500, 300, 10);
  EXPECT_TRUE(view.OnUpdateCommand(kCmdRedraw)->Enabled);
  EXPECT_TRUE(view.OnCommand(kCmdRedraw));
  // Enabling follows the captured points: the command clears them, and with them its own menu
  // item, until the next stroke.
  EXPECT_FALSE(view.OnUpdateCommand(kCmdRedraw)->Enabled);
  EXPECT_TRUE(document.Sketch.StrokePoints.empty());
  EXPECT_FALSE(document.Sketch.StrokeSegments.empty());  // the outline stays
}

TEST_F(ViewDispatchTest, ToggleCommandsFlipTheirSwitchAndShowIt) {
  struct Toggle {
    int Id;
    bool* Flag;
  };
  // Holds pointers into the live document, so the switch and the check mark are compared with the
  // same value before and after.
  const Toggle toggles[] = {{kCmdFastEvaluation, &document.FastEvaluation},
                            {kCmdSketchLine, &document.Sketch.SketchLine},
                            {kCmdNegativeSketch, &document.Sketch.NegativeSketch},
                            {kCmdGuideLines, &document.Display.ShowAxes},
                            {kCmdLocalRotate, &document.Camera.LocalRotate},
                            {kCmdGroupSelection, &document.Selection.GroupSelection}};
  for (const Toggle& t : toggles) {
    const bool before = *t.Flag;
    EXPECT_EQ(view.OnUpdateCommand(t.Id)->Checked, before) << t.Id;
    EXPECT_TRUE(view.OnCommand(t.Id));
    EXPECT_EQ(*t.Flag, !before) << t.Id;
    EXPECT_EQ(view.OnUpdateCommand(t.Id)->Checked, !before) << t.Id;
  }
}

TEST_F(ViewDispatchTest, PolygonizeShowsTheSurfaceAndSwitchesToRotating) {
  // Returning true means that the command belongs to this view, not that it had an effect.
  EXPECT_TRUE(view.OnCommand(kCmdPolygonize));  // no object: nothing happens
  EXPECT_FALSE(document.Display.SurfaceShown);
  EXPECT_EQ(view.Mode(), ModeSketch);

  AddCapsule();
  // Seeded so that the emptiness check further down shows the stroke being cleared, not just never
  // filled.
  document.Edit.BendSourceStroke.push_back({});
  view.OnCommand(kCmdPolygonize);
  EXPECT_FALSE(scene.CurrentObject->Mesh.Indices.empty());
  EXPECT_TRUE(document.Display.SurfaceShown);
  EXPECT_TRUE(document.Display.RebuildDisplayLists);
  EXPECT_TRUE(document.Edit.BendSourceStroke.empty());
  EXPECT_EQ(view.Mode(), ModeRotateZoom);
}

TEST_F(ViewDispatchTest, PolygonizeKeepsSkeletonMode) {
  AddCapsule();
  view.OnCommand(kCmdSkeleton);
  view.OnCommand(kCmdPolygonize);
  // Polygonizing leaves sketch mode for rotating, but skeleton mode stays while the surface is
  // shown.
  EXPECT_EQ(view.Mode(), ModeSkeleton);
  EXPECT_TRUE(document.Display.SurfaceShown);
}

TEST_F(ViewDispatchTest, WireframeLeavesSkeletonModeWithAPolygonizationSolidWithout) {
  AddCapsule();
  view.OnCommand(kCmdSkeleton);
  EXPECT_TRUE(document.Display.ShowSkeleton);
  // Solid is tried first on purpose: it does not polygonize, and a mesh left by Wireframe would
  // spoil the check that the mesh is still empty.
  view.OnCommand(kCmdSolid);
  EXPECT_EQ(view.Mode(), ModeRotateZoom);
  EXPECT_FALSE(document.Display.ShowSkeleton);
  EXPECT_TRUE(scene.CurrentObject->Mesh.Indices.empty());
  EXPECT_TRUE(view.OnUpdateCommand(kCmdSolid)->Checked);

  view.OnCommand(kCmdSkeleton);
  view.OnCommand(kCmdWireframe);
  EXPECT_EQ(view.Mode(), ModeRotateZoom);
  EXPECT_EQ(document.Display.PolygonMode, kPolygonModeLine);
  // Unlike Solid, Wireframe fills the mesh when it leaves skeleton mode.
  EXPECT_FALSE(scene.CurrentObject->Mesh.Indices.empty());
  EXPECT_TRUE(view.OnUpdateCommand(kCmdWireframe)->Checked);
  EXPECT_FALSE(view.OnUpdateCommand(kCmdSolid)->Checked);
}

TEST_F(ViewDispatchTest, PolygonizeAllWithTheFastFieldRebuildsTheFirstObjectOnly) {
  AddCapsule();
  AddCapsule();
  view.OnCommand(kCmdPolygonizeAll);
  EXPECT_FALSE(scene.ObjectList.front().Mesh.Indices.empty());
  // The second object keeps an empty mesh even though the command is for all objects, so callers
  // cannot count on every mesh being filled in this case.
  EXPECT_TRUE(scene.ObjectList.back().Mesh.Indices.empty());
  ASSERT_EQ(Messages().size(), 1u);
  // A search from the end limited to position 0 tests for the prefix alone, because the time that
  // follows varies from run to run. Reading the messages a second time still finds this one.
  EXPECT_EQ(Messages().front().rfind("Polygonize algorithm takes ", 0), 0u);
  EXPECT_TRUE(document.Sketch.OutlineDone);
}

TEST_F(ViewDispatchTest, NextAndPreviousObjectStopAtTheEnds) {
  ModelObject& first = AddCapsule();
  ModelObject& second = AddCapsule();
  ModelObject& third = AddCapsule();
  // Appending moved the current object to the newest, so navigation starts at the end and Next has
  // nowhere to go.
  EXPECT_EQ(scene.CurrentObject, &third);
  view.OnCommand(kCmdNextObject);
  EXPECT_EQ(scene.CurrentObject, &third);
  view.OnChar('[');
  EXPECT_EQ(scene.CurrentObject, &second);
  view.OnCommand(kCmdPreviousObject);
  EXPECT_EQ(scene.CurrentObject, &first);
  view.OnCommand(kCmdPreviousObject);
  EXPECT_EQ(scene.CurrentObject, &first);
  view.OnChar(']');
  EXPECT_EQ(scene.CurrentObject, &second);
}

TEST_F(ViewDispatchTest, SkeletalPointSelectionWrapsOverGroupsOrJoints) {
  ModelObject& object = AddCapsule();
  // Three groups and two joints, so the counts at which the selection wraps reveal which list is
  // being walked.
  object.Groups.resize(3);
  object.Joints.resize(2);
  SelectionState& s = document.Selection;
  view.OnCommand(kCmdNextSkeletalPoint);
  view.OnCommand(kCmdNextSkeletalPoint);
  // From 0, two steps reach 2, the last group. '.' then wraps to 0 and ',' wraps back to 2.
  EXPECT_EQ(s.SelectedGroup, 2);
  view.OnChar('.');
  EXPECT_EQ(s.SelectedGroup, 0);
  view.OnChar(',');
  EXPECT_EQ(s.SelectedGroup, 2);

  // Flips the switch that makes the same commands walk the joints. Stepping back from joint 0
  // wraps to 1, and the group index keeps its value.
  view.OnCommand(kCmdGroupSelection);
  view.OnCommand(kCmdPreviousSkeletalPoint);
  EXPECT_EQ(s.SelectedJoint, 1);
  EXPECT_EQ(s.SelectedGroup, 2);

  object.Joints.clear();
  view.OnCommand(kCmdNextSkeletalPoint);
  EXPECT_EQ(s.SelectedJoint, 0);
  view.OnCommand(kCmdPreviousSkeletalPoint);
  // With no joints, stepping back yields count - 1 = -1, so code that indexes with SelectedJoint
  // has to check the range first.
  EXPECT_EQ(s.SelectedJoint, -1);
}

TEST_F(ViewDispatchTest, CommandsOfOtherTargetsHaveNoHandler) {
  for (int id : {kCmdFileOpen, kCmdCartoonEffects, kCmdMirror, kCmdProfileEditing}) {
    // A false return together with an empty update state marks the command as not this view's own,
    // so a caller can offer it elsewhere.
    EXPECT_FALSE(view.OnCommand(id)) << id;
    EXPECT_FALSE(view.OnUpdateCommand(id).has_value()) << id;
  }
  // These commands are claimed and stay enabled, yet they change nothing visible: the redraw count
  // remains 0.
  for (int id : {kCmdTolerance, kCmdAddToPreviousList, kCmdLoadTexture}) {
    EXPECT_TRUE(view.OnCommand(id));
    EXPECT_TRUE(view.OnUpdateCommand(id)->Enabled);
    EXPECT_EQ(surface.Redraws, 0);
  }
}

}  // namespace
}  // namespace brisel
