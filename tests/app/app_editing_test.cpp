// Shape editing in the real program, driven as a person would: mouse events
// on the document window's canvas and commands from its menus and toolbars.
// Needs a display (Xvfb in CI).
#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "app/cfolvenrix_app.h"
#include "app/cfolvenrix_doc.h"
#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/view_canvas.h"
#include "app/wx_framework.h"
#include "app_harness.h"
#include "core/command_ids.h"
#include "core/command_table.h"
#include "view/cfolvenrix_view.h"

namespace brisel {
namespace {

// Both are off by default, so a plain drag names neither. In the calls below {true, false} is
// Shift and {false, true} is Ctrl.
struct Keys {
  bool Shift = false;
  bool Ctrl = false;
};

class AppEditingTest : public testing::DesktopTest {
 protected:
  DocumentState& Document() { return child->Document().State(); }
  CFolvenrixView& View() { return child->View(); }

  // The canvas pixel of a point of the screen plane (view units, y up).
  wxPoint At(double ux, double uy) {
    // The origin is the middle of the client area, and y is turned over because canvas pixels
    // count downwards. With a client area of 800 by 600 and 100 pixels to the unit, (1, 0.5)
    // becomes 400 + 100 = 500 across and 600 - 300 - 50 = 250 down.
    const ViewMetrics& m = View().Camera().Metrics;
    return {static_cast<int>(std::lround(m.ClientWidth / 2 + ux * m.PixelsPerUnitX)),
            static_cast<int>(std::lround(m.ClientHeight - m.ClientHeight / 2 - uy * m.PixelsPerUnitY))};
  }

  // Hands the event straight to the canvas's handler, which runs before Send returns. No real
  // button or key is held, so the event must carry their state itself; a motion meant as part of a
  // drag has to pass leftDown as true.
  void Send(wxEventType type, wxPoint at, bool leftDown, bool rightDown, Keys keys) {
    wxWindow& canvas = child->Canvas();
    wxMouseEvent event(type);
    event.SetPosition(at);
    event.m_leftDown = leftDown;
    event.m_rightDown = rightDown;
    event.SetShiftDown(keys.Shift);
    event.SetControlDown(keys.Ctrl);
    event.SetEventObject(&canvas);
    canvas.GetEventHandler()->ProcessEvent(event);
  }

  // Press, move along the path with the button held, release at its end.
  void DragLeft(const std::vector<wxPoint>& path, Keys keys = {}) {
    // The path must hold at least one point. The first motion repeats the position of the press
    // and the release repeats that of the last motion, so neither adds a movement of its own.
    Send(wxEVT_LEFT_DOWN, path.front(), true, false, keys);
    for (const wxPoint& p : path) Send(wxEVT_MOTION, p, true, false, keys);
    Send(wxEVT_LEFT_UP, path.back(), false, false, keys);
    testing::ProcessEvents();
  }

  // Gives steps + 1 points with both ends included, so steps must be above zero. Ten steps from 0
  // to 1 lie 0.1 apart.
  std::vector<wxPoint> Line(double x0, double y0, double x1, double y1, int steps) {
    std::vector<wxPoint> path;
    for (int i = 0; i <= steps; ++i)
      path.push_back(At(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps));
    return path;
  }

  // The 91 points are 4 degrees apart and the last falls on the first, which closes the outline.
  // It becomes an object only when Sketch mode is on.
  void SketchEllipse(double cx, double cy, double rx, double ry) {
    std::vector<wxPoint> path;
    for (int i = 0; i <= 90; ++i) {
      const double a = 2.0 * std::numbers::pi * i / 90;
      path.push_back(At(cx + rx * std::cos(a), cy + ry * std::sin(a)));
    }
    DragLeft(path);
  }

  // What the menus and toolbars show once the toolkit has asked for states.
  bool Enabled(int id) {
    // The menu is asked first, and the toolbars only for a command it does not hold. UpdateMenus
    // and UpdateWindowUI make the toolkit fetch the state now; without them the answer could be
    // left over from before the last command.
    if (wxMenuBar* menuBar = child->GetMenuBar(); menuBar->FindItem(ToolkitId(id)) != nullptr) {
      menuBar->UpdateMenus();
      return menuBar->IsEnabled(ToolkitId(id));
    }
    for (wxToolBar* tools : {frame->MainToolBar(), frame->ShapeToolBar()}) {
      if (tools->FindById(ToolkitId(id)) == nullptr) continue;
      tools->UpdateWindowUI();
      return tools->GetToolEnabled(ToolkitId(id));
    }
    ADD_FAILURE() << id << " is on no menu and no toolbar";
    return false;
  }
  // Searches in the same order as Enabled but reads the check mark or the pressed tool, which is
  // how the tests tell which mode is on.
  bool Checked(int id) {
    wxMenuBar* menuBar = child->GetMenuBar();
    if (menuBar->FindItem(ToolkitId(id)) != nullptr) {
      menuBar->UpdateMenus();
      return menuBar->IsChecked(ToolkitId(id));
    }
    for (wxToolBar* tools : {frame->MainToolBar(), frame->ShapeToolBar()}) {
      if (tools->FindById(ToolkitId(id)) == nullptr) continue;
      tools->UpdateWindowUI();
      return tools->GetToolState(ToolkitId(id));
    }
    ADD_FAILURE() << id << " is on no menu and no toolbar";
    return false;
  }

  // A menu item or tool chosen: the command event the toolkit sends.
  void Choose(int id) {
    // A greyed command is reported and not sent, but the assertion leaves only Choose, so the test
    // continues. The check is needed because an event sent straight to the frame does not pass
    // through the item's enabled state.
    ASSERT_TRUE(Enabled(id)) << id;
    wxCommandEvent event(wxEVT_MENU, ToolkitId(id));
    event.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(event);
    testing::ProcessEvents();
  }

  // The ellipse is wide and flat round the origin, so its skeleton runs along the x axis, where
  // the bend and drag tests put their strokes. The result refers to the object in the scene, so
  // later edits show through it.
  ModelObject& SketchFirstObject() {
    SketchEllipse(0.0, 0.0, 2.5, 1.0);
    EXPECT_EQ(TheScene().ObjectList.size(), 1u);
    EXPECT_NE(TheScene().CurrentObject, nullptr);
    return *TheScene().CurrentObject;
  }
};

// Divides by the count, so callers first assert that there are points.
double MeanY(const std::vector<Point3D>& points) {
  double sum = 0.0;
  for (const Point3D& p : points) sum += p.y;
  return sum / static_cast<double>(points.size());
}

TEST_F(AppEditingTest, BendStrokesMoveTheJointsAndRebuildTheMesh) {
  ModelObject& object = SketchFirstObject();
  ASSERT_FALSE(object.Mesh.Vertices.empty());
  EXPECT_NEAR(MeanY(object.Mesh.Vertices), 0.0, 0.1);
  EXPECT_TRUE(Checked(kCmdRotateZoom));

  Choose(kCmdBend);
  EXPECT_TRUE(Checked(kCmdBend));
  EXPECT_FALSE(Checked(kCmdSketch));
  // A copy, because the bend moves the joints of the referenced object in place.
  std::vector<ConvPoint> joints = object.Joints;
  DragLeft(Line(-2.4, 0.0, 2.4, 0.0, 60));  // the source stroke along the skeleton
  EXPECT_TRUE(Checked(kCmdBend));
  // The first stroke leaves Bend on and waits for this one, which completes the bend and returns
  // the program to Rotate/Zoom.
  DragLeft(Line(-2.4, 1.0, 2.4, 1.0, 60));  // the target, one unit higher

  ASSERT_EQ(object.Joints.size(), joints.size());
  double shift = 0.0;
  for (std::size_t i = 0; i < joints.size(); ++i) shift += object.Joints[i].Position.y - joints[i].Position.y;
  // The mean over all joints is compared, so single joints may stray a little from the one unit
  // between the strokes.
  EXPECT_NEAR(shift / static_cast<double>(joints.size()), 1.0, 0.1);
  ASSERT_FALSE(object.Mesh.Vertices.empty());
  EXPECT_NEAR(MeanY(object.Mesh.Vertices), 1.0, 0.2);  // the surface went with it
  EXPECT_TRUE(Checked(kCmdRotateZoom));
  EXPECT_FALSE(Checked(kCmdBend));
  // Polygonizer timings are the only messages let through; rfind from position 0 returns 0 just
  // when the text begins that way.
  EXPECT_TRUE(messages.empty() || std::all_of(messages.begin(), messages.end(), [](const std::string& m) {
                return m.rfind("Polygonize algorithm takes ", 0) == 0;
              }));
}

TEST_F(AppEditingTest, ACutAcrossRemovesTheJointsOnOneSide) {
  // Taller than wide, so that the skeleton reaches to both sides of the cut at y = 0.
  SketchEllipse(0.0, 0.0, 1.0, 2.5);
  ASSERT_EQ(TheScene().ObjectList.size(), 1u);
  ModelObject& object = *TheScene().CurrentObject;
  const std::size_t joints = object.Joints.size();
  // Shows that there is something to remove; otherwise the check on the remaining joints could
  // hold without a cut.
  ASSERT_TRUE(std::any_of(object.Joints.begin(), object.Joints.end(),
                          [](const ConvPoint& j) { return j.Position.y < -0.5; }));

  Choose(kCmdCut);
  DragLeft(Line(-3.0, 0.0, 3.0, 0.0, 60));  // left to right: what lies below goes
  EXPECT_LT(object.Joints.size(), joints);
  ASSERT_FALSE(object.Joints.empty());
  for (const ConvPoint& joint : object.Joints) EXPECT_GE(joint.Position.y, -1e-9);
  ASSERT_FALSE(object.Mesh.Vertices.empty());
  // The surface surrounds the skeleton and may hang somewhat below the cut, but the outline
  // reached down to -2.5 before it.
  for (const Point3D& v : object.Mesh.Vertices) EXPECT_GT(v.y, -1.0);
  EXPECT_TRUE(Checked(kCmdRotateZoom));
}

TEST_F(AppEditingTest, SkeletonModeDragsTheSelectedGroupAndShowsTheDepthGaugeWithShift) {
  ModelObject& object = SketchFirstObject();
  const std::vector<SkeletonSegment> before = object.Segments;
  Choose(kCmdSkeleton);
  EXPECT_TRUE(Checked(kCmdSkeleton));
  DragLeft(Line(0.0, 0.0, 1.0, 0.5, 10));
  ASSERT_EQ(object.Segments.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    // The tolerance leaves room for At rounding the drag's ends to whole pixels.
    EXPECT_NEAR(object.Segments[i].PointA.x - before[i].PointA.x, 1.0, 0.02) << i;
    EXPECT_NEAR(object.Segments[i].PointA.y - before[i].PointA.y, 0.5, 0.02) << i;
  }

  // Shift: along the viewing direction, the gauge shown while the button is down.
  const std::vector<wxPoint> path = Line(0.0, 0.0, 1.0, 0.0, 5);
  // Sent one by one instead of through DragLeft, because the gauge has to be read before the
  // release hides it.
  Send(wxEVT_LEFT_DOWN, path.front(), true, false, {true, false});
  for (const wxPoint& p : path) Send(wxEVT_MOTION, p, true, false, {true, false});
  EXPECT_TRUE(Document().Display.DepthGaugeShown);
  EXPECT_NEAR(Document().Display.DepthOffset, 1.0, 0.02);
  Send(wxEVT_LEFT_UP, path.back(), false, false, {true, false});
  testing::ProcessEvents();
  EXPECT_FALSE(Document().Display.DepthGaugeShown);
  for (std::size_t i = 0; i < before.size(); ++i)
    EXPECT_NEAR(object.Segments[i].PointA.z - before[i].PointA.z, 1.0, 0.02) << i;

  // Polygonizing keeps the skeleton mode.
  Choose(kCmdPolygonize);
  EXPECT_TRUE(Checked(kCmdSkeleton));
  EXPECT_EQ(View().Mode(), ModeSkeleton);
}

TEST_F(AppEditingTest, ASecondObjectMergesIntoTheFirst) {
  SketchFirstObject();
  Choose(kCmdNewObject);
  // Spans y from 0.7 to 2.3 and so overlaps the first object, which reaches up to 1.0.
  SketchEllipse(0.0, 1.5, 1.0, 0.8);
  ASSERT_EQ(TheScene().ObjectList.size(), 2u);
  // Counted while both objects still exist, since the merge leaves one.
  const std::size_t segments =
      TheScene().ObjectList.front().Segments.size() + TheScene().ObjectList.back().Segments.size();

  Choose(kCmdMergeObject);
  ASSERT_EQ(TheScene().ObjectList.size(), 1u);
  EXPECT_EQ(TheScene().CurrentObject, &TheScene().ObjectList.front());
  EXPECT_EQ(TheScene().CurrentObject->Segments.size(), segments);
  EXPECT_TRUE(Checked(kCmdRotateZoom));
  const auto& vertices = TheScene().CurrentObject->Mesh.Vertices;
  // The first outline ends at 1.0, so a vertex above 1.8 shows that the second object's shape is
  // in the merged mesh.
  EXPECT_TRUE(std::any_of(vertices.begin(), vertices.end(), [](const Point3D& v) { return v.y > 1.8; }));
}

TEST_F(AppEditingTest, CtrlClickPicksTheSurfaceAndAttachmentRetitlesTheMainWindow) {
  SketchFirstObject();
  Choose(kCmdBend);
  // Well above the outline's top at 1.0, so the pick misses: it gives a message and leaves Bend
  // on.
  const wxPoint off = At(0.0, 3.0);
  Send(wxEVT_LEFT_DOWN, off, true, false, {false, true});
  Send(wxEVT_LEFT_UP, off, false, false, {false, true});
  testing::ProcessEvents();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages.front(), "No Hit, :(");
  EXPECT_TRUE(Checked(kCmdBend));

  const wxPoint on = At(0.5, 0.2);
  Send(wxEVT_LEFT_DOWN, on, true, false, {false, true});
  Send(wxEVT_LEFT_UP, on, false, false, {false, true});
  testing::ProcessEvents();
  // Still only the message from the miss; a hit reports nothing here and instead turns on Sketch
  // and attachment.
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_TRUE(Checked(kCmdSketch));
  EXPECT_TRUE(Checked(kCmdAttachComponents));
  EXPECT_GT(Document().Sketch.HitPoint.z, 0.3);

  // With attachment on, a press in Sketch mode picks and names the point.
  Send(wxEVT_LEFT_DOWN, At(-1.0, 0.4), true, false, {});
  // Compares just the beginning of the title, leaving the further digits and the other coordinates
  // open.
  EXPECT_EQ(frame->GetTitle().utf8_string().rfind("Hit point : (-1.0", 0), 0u) << frame->GetTitle();
  Send(wxEVT_LEFT_UP, At(-1.0, 0.4), false, false, {});
  testing::ProcessEvents();

  Choose(kCmdAttachComponents);
  EXPECT_FALSE(Checked(kCmdAttachComponents));
}

TEST_F(AppEditingTest, ShapeCommandsAreOffered) {
  ModelObject& object = SketchFirstObject();
  for (const int id :
       {kCmdMirror, kCmdClone, kCmdBlockShape, kCmdFitOutline, kCmdFitMesh, kCmdScaling, kCmdAttachComponents,
        kCmdMergeObject, kCmdBend, kCmdCut, kCmdGroupParameters, kCmdProfileEditing, kCmdXYProfileEditing})
    EXPECT_TRUE(Enabled(id)) << id;

  Choose(kCmdMirror);
  // Mirror and Clone each add a group, so the counts 2 and 3 depend on this order.
  EXPECT_EQ(object.Groups.size(), 2u);
  Choose(kCmdClone);
  EXPECT_EQ(object.Groups.size(), 3u);
  Choose(kCmdBlockShape);
  EXPECT_EQ(object.Segments.front().ModelType, 3);
  Choose(kCmdFitOutline);
  EXPECT_FALSE(Checked(kCmdFitOutline));
  EXPECT_EQ(object.Segments.front().NormMid, 1.0);

  // Checked before the choice too, so that the tick afterwards is known to come from it.
  EXPECT_FALSE(Checked(kCmdScaling));
  Choose(kCmdScaling);
  EXPECT_TRUE(Checked(kCmdScaling));
  EXPECT_TRUE(Document().Edit.BendScaling);
}

}  // namespace
}  // namespace brisel
