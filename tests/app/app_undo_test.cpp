// Undo and Redo in the real program: edits made with real pointer input
// through the X server, undone with the keyboard's accelerators and the Edit
// menu, each time back to the model as it was, mesh included. Needs a
// display (Xvfb in CI).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "app/cfolvenrix_app.h"
#include "app/cfolvenrix_doc.h"
#include "app/child_frame.h"
#include "app/document_manager.h"
#include "app/main_frame.h"
#include "app/view_canvas.h"
#include "app/wx_framework.h"
#include "app_harness.h"
#include "core/command_ids.h"
#include "core/command_table.h"
#include "document/scene_history.h"
#include "view/cfolvenrix_view.h"

namespace brisel {
namespace {

class AppUndoTest : public testing::DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    if (Started()) Use(child);
  }

  void Use(CChildFrame* window) {
    ASSERT_NE(window, nullptr);
    child = window;
    pointer = std::make_unique<testing::Pointer>(child->Canvas());
  }

  const SceneHistory& History() { return child->Canvas().Session().History(); }

  // The canvas pixel of a point of the screen plane (view units, y up).
  wxPoint At(double ux, double uy) {
    const ViewMetrics& m = child->View().Camera().Metrics;
    return {static_cast<int>(std::lround(m.ClientWidth / 2 + ux * m.PixelsPerUnitX)),
            static_cast<int>(std::lround(m.ClientHeight - m.ClientHeight / 2 - uy * m.PixelsPerUnitY))};
  }

  std::vector<wxPoint> Line(double x0, double y0, double x1, double y1, int steps) {
    std::vector<wxPoint> path;
    for (int i = 0; i <= steps; ++i)
      path.push_back(At(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps));
    return path;
  }

  void SketchEllipse(double cx, double cy, double rx, double ry) {
    std::vector<wxPoint> path;
    for (int i = 0; i < 90; ++i) {
      const double a = 2.0 * std::numbers::pi * i / 90;
      path.push_back(At(cx + rx * std::cos(a), cy + ry * std::sin(a)));
    }
    pointer->Drag(path);
  }

  bool MenuEnabled(int id) {
    wxMenuBar& menuBar = *child->GetMenuBar();
    menuBar.UpdateMenus();
    return menuBar.IsEnabled(ToolkitId(id));
  }

  // A menu item chosen: the command event the toolkit sends.
  void Choose(int id) {
    ASSERT_TRUE(MenuEnabled(id) || frame->CommandState(id).Enabled) << id;
    wxCommandEvent event(wxEVT_MENU, ToolkitId(id));
    event.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(event);
    testing::ProcessEvents();
  }

  // A key with modifiers pressed on the keyboard, over the canvas.
  void Press(int key, int modifiers) {
    pointer->MoveTo(At(4.5, 4.5));
    wxUIActionSimulator().Char(key, modifiers);
    testing::ProcessEvents();
  }

  SceneSnapshot Model() { return SceneSnapshot::Take(TheScene()); }

  std::unique_ptr<testing::Pointer> pointer;
};

TEST_F(AppUndoTest, TheEditMenuOffersUndoAndRedoOnlyWhenThereIsSomethingToDo) {
  const wxMenuItem* redo = child->GetMenuBar()->FindItem(ToolkitId(kCmdEditRedo));
  ASSERT_NE(redo, nullptr);
  EXPECT_EQ(redo->GetItemLabel().utf8_string(), "&Redo\tCtrl+Y");
  EXPECT_EQ(FindCommandByName("Redo"), kCmdEditRedo);
  EXPECT_FALSE(MenuEnabled(kCmdEditUndo));
  EXPECT_FALSE(MenuEnabled(kCmdEditRedo));

  SketchEllipse(0.0, 0.0, 2.5, 1.0);
  ASSERT_EQ(TheScene().ObjectList.size(), 1u);
  EXPECT_EQ(History().UndoCount(), 1u);
  EXPECT_TRUE(MenuEnabled(kCmdEditUndo));
  EXPECT_FALSE(MenuEnabled(kCmdEditRedo));

  Press('Z', wxMOD_CONTROL);
  EXPECT_TRUE(TheScene().ObjectList.empty());
  EXPECT_FALSE(MenuEnabled(kCmdEditUndo));
  EXPECT_TRUE(MenuEnabled(kCmdEditRedo));
  Press('Y', wxMOD_CONTROL);
  ASSERT_EQ(TheScene().ObjectList.size(), 1u);
  EXPECT_FALSE(TheScene().CurrentObject->Mesh.Empty());
  Choose(kCmdEditUndo);
  EXPECT_TRUE(TheScene().ObjectList.empty());
  Press('Z', wxMOD_CONTROL | wxMOD_SHIFT);
  EXPECT_EQ(TheScene().ObjectList.size(), 1u);
}

// Bend, cut, drag and merge as a person does them; Undo brings the model
// back each time, and Redo the edit.
TEST_F(AppUndoTest, UndoRestoresTheModelAfterEveryMouseEdit) {
  SketchEllipse(0.0, 0.0, 2.5, 1.0);
  ASSERT_EQ(TheScene().ObjectList.size(), 1u);
  const SceneSnapshot sketched = Model();
  const std::vector<ConvPoint> joints = TheScene().CurrentObject->Joints;

  // Bend: the source stroke alone is no step; the target stroke bends.
  Choose(kCmdBend);
  pointer->Drag(Line(-2.4, 0.0, 2.4, 0.0, 60));
  EXPECT_EQ(History().UndoCount(), 1u);
  pointer->Drag(Line(-2.4, 1.0, 2.4, 1.0, 60));
  ASSERT_EQ(History().UndoCount(), 2u);
  ASSERT_FALSE(sketched.Matches(TheScene()));
  EXPECT_GT(TheScene().CurrentObject->Joints.front().Position.y, joints.front().Position.y + 0.5);
  const SceneSnapshot bent = Model();
  Press('Z', wxMOD_CONTROL);
  EXPECT_TRUE(sketched.Matches(TheScene()));
  Press('Y', wxMOD_CONTROL);
  EXPECT_TRUE(bent.Matches(TheScene()));
  Choose(kCmdEditUndo);
  EXPECT_TRUE(sketched.Matches(TheScene()));

  // Cut: left to right across the middle takes away what lies below.
  Choose(kCmdCut);
  pointer->Drag(Line(-3.0, 0.0, 3.0, 0.0, 60));
  ASSERT_LT(TheScene().CurrentObject->Joints.size(), joints.size());
  Choose(kCmdEditUndo);
  EXPECT_TRUE(sketched.Matches(TheScene()));
  EXPECT_EQ(TheScene().CurrentObject->Joints.size(), joints.size());

  // A skeleton drag of many moves is one step.
  Choose(kCmdSkeleton);
  const std::size_t steps = History().UndoCount();
  const Point3D end = TheScene().CurrentObject->Segments.front().PointA;
  pointer->Drag(Line(0.0, 0.0, 1.0, 0.5, 25));
  ASSERT_EQ(History().UndoCount(), steps + 1);
  EXPECT_NEAR(TheScene().CurrentObject->Segments.front().PointA.x - end.x, 1.0, 0.05);
  const SceneSnapshot dragged = Model();
  ASSERT_FALSE(sketched.Matches(TheScene()));
  Press('Z', wxMOD_CONTROL);
  EXPECT_TRUE(sketched.Matches(TheScene()));
  Press('Z', wxMOD_CONTROL | wxMOD_SHIFT);
  EXPECT_TRUE(dragged.Matches(TheScene()));
  Choose(kCmdEditUndo);

  // Merge a second object into the first; Undo brings both back as they were.
  Choose(kCmdNewObject);
  SketchEllipse(0.0, 1.5, 1.0, 0.8);
  ASSERT_EQ(TheScene().ObjectList.size(), 2u);
  const SceneSnapshot two = Model();
  Choose(kCmdMergeObject);
  ASSERT_EQ(TheScene().ObjectList.size(), 1u);
  Press('Z', wxMOD_CONTROL);
  EXPECT_TRUE(two.Matches(TheScene()));
  EXPECT_EQ(TheScene().CurrentObject, &TheScene().ObjectList.back());
  for (const ModelObject& object : TheScene().ObjectList) EXPECT_FALSE(object.Mesh.Empty());
}

TEST_F(AppUndoTest, SelectionAndViewChangesAreNoSteps) {
  SketchEllipse(0.0, 0.0, 2.5, 1.0);
  ASSERT_EQ(History().UndoCount(), 1u);
  Choose(kCmdNextSkeletalPoint);
  pointer->Drag(Line(0.0, 0.0, 1.5, 0.5, 20));  // rotates the view
  EXPECT_NE(child->View().Camera().ViewQuat, kIdentityQuaternion);
  pointer->Type("x");  // a preset view
  Choose(kCmdGuideLines);
  Choose(kCmdPolygonize);  // the same surface again
  EXPECT_EQ(History().UndoCount(), 1u);
  EXPECT_FALSE(MenuEnabled(kCmdEditRedo));
}

// The scene is the program's: a step made in one document is undone from
// another; closing a document leaves the scene and its history to the
// others, and only the last one takes both with it.
TEST_F(AppUndoTest, OneHistoryServesEveryDocumentUntilTheLastCloses) {
  SketchEllipse(0.0, 0.0, 2.5, 1.0);
  ASSERT_EQ(TheScene().ObjectList.size(), 1u);
  Choose(kCmdFileNew);
  Use(frame->ActiveChildFrame());
  EXPECT_TRUE(MenuEnabled(kCmdEditUndo));
  Choose(kCmdEditUndo);
  EXPECT_TRUE(TheScene().ObjectList.empty());
  Choose(kCmdEditRedo);
  ASSERT_EQ(TheScene().ObjectList.size(), 1u);

  Choose(kCmdFileClose);
  Use(frame->ActiveChildFrame());
  ASSERT_EQ(TheScene().ObjectList.size(), 1u);
  EXPECT_TRUE(MenuEnabled(kCmdEditUndo));
  EXPECT_THAT(questions, ::testing::IsEmpty());

  Choose(kCmdFileClose);  // the last document: not saved when asked
  EXPECT_THAT(questions, ::testing::SizeIs(1));
  EXPECT_TRUE(TheScene().ObjectList.empty());
  ASSERT_EQ(frame->ActiveChildFrame(), nullptr);
  ASSERT_TRUE(frame->RunCommand(kCmdFileNew));
  testing::ProcessEvents();
  Use(frame->ActiveChildFrame());
  EXPECT_FALSE(MenuEnabled(kCmdEditUndo));
  EXPECT_FALSE(MenuEnabled(kCmdEditRedo));
}

// Scripts and people name commands as the menus and tool tips read.
TEST(CommandNameTest, NamesAreTheMenuTextsAndToolTipsAsTheyRead) {
  struct Case {
    const char* Name;
    int Id;
  };
  for (const Case c :
       {Case{"Polygonize", kCmdPolygonize}, Case{"block shape", kCmdBlockShape}, Case{" Mirror ", kCmdMirror},
        Case{"Fitting a mesh ...", kCmdFitMesh}, Case{"New Object", kCmdNewObject},
        Case{"New objects", kCmdNewObjects}, Case{"Print Setup...", kCmdPrintSetup},
        Case{"Undo", kCmdEditUndo}, Case{"Redo", kCmdEditRedo}, Case{"Save", kCmdFileSave},
        Case{"Save ...", kCmdTriangleSave}, Case{"group skeleton parameters", kCmdGroupParameters},
        Case{"Cut", kCmdCut}}) {
    EXPECT_EQ(FindCommandByName(c.Name), c.Id) << c.Name;
  }
  for (const char* unknown : {"Frobnicate", "", "Polygonize the shape", "&Polygonize"})
    EXPECT_FALSE(FindCommandByName(unknown).has_value()) << unknown;
}

}  // namespace
}  // namespace brisel
