// The parameter dialogs of the real program, filled in with the real
// keyboard and mouse through the X server: each opens from its menu item or
// tool, refuses an out-of-range number with its warning while the editor
// stays open, applies on OK as one undo step and changes nothing on Cancel.
// Needs a display (Xvfb in CI).
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/eventfilter.h>
#include <wx/menu.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "app/cfolvenrix_app.h"
#include "app/child_frame.h"
#include "app/inspector_dialog.h"
#include "app/main_frame.h"
#include "app/view_canvas.h"
#include "app_harness.h"
#include "core/command_ids.h"
#include "core/command_table.h"
#include "core/scene.h"
#include "dialog_shown.h"
#include "menu_walk.h"

namespace brisel {
namespace {

const InspectorItem* FindItem(std::span<const std::unique_ptr<InspectorItem>> items,
                              const std::string& label) {
  for (const std::unique_ptr<InspectorItem>& item : items) {
    if (item->Label() == label) return item.get();
    if (const InspectorItem* child = FindItem(item->Children(), label)) return child;
  }
  return nullptr;
}

// A shown parameter dialog as a person works it.
class DialogHand {
 public:
  // `messages` are those the program shows.
  DialogHand(InspectorDialog& dialog, const std::vector<std::string>& messages)
      : dialog_(dialog), grid_(*dialog.Grid().GetGrid()), messages_(messages) {}

  wxPGProperty* Row(const std::string& label) {
    const InspectorItem* item = FindItem(dialog_.Grid().Items().Items(), label);
    return item == nullptr ? nullptr : dialog_.Grid().PropertyOf(*item);
  }

  // Clicks the row's value, replaces the editor's text by typing and
  // presses Enter.
  void Enter(const std::string& label, const char* text) {
    wxPGProperty* row = Row(label);
    ASSERT_NE(row, nullptr) << label;
    grid_.EnsureVisible(row);
    const wxRect rect = grid_.GetPropertyRect(row, row);
    const wxPoint at =
        grid_.CalcScrolledPosition({grid_.GetSplitterPosition() + 20, rect.GetTop() + rect.GetHeight() / 2});
    if (grid_.GetSelection() != row || grid_.GetEditorControl() == nullptr) {
      testing::Pointer pointer(grid_);
      pointer.Click(at);
    }
    ASSERT_TRUE(testing::WaitFor([&] { return grid_.GetSelection() == row && Editor() != nullptr; }))
        << label;
    Editor()->SelectAll();
    const std::size_t told = messages_.size();
    testing::Pointer keys(*Editor());
    keys.Type(text);
    wxUIActionSimulator().Char(WXK_RETURN);
    // Enter commits: the editor's text is taken, or refused and told.
    testing::WaitFor([this, told] { return !grid_.IsEditorsValueModified() || messages_.size() != told; });
  }

  wxTextCtrl* Editor() { return dynamic_cast<wxTextCtrl*>(grid_.GetEditorControl()); }
  wxPropertyGrid& Grid() { return grid_; }
  const InspectorItemList& Items() const { return dialog_.Grid().Items(); }

  void Press(wxWindowID button) {
    auto* target = dynamic_cast<wxButton*>(dialog_.FindWindow(button));
    ASSERT_NE(target, nullptr);
    testing::Pointer pointer(*target);
    const wxSize size = target->GetClientSize();
    pointer.Click({size.GetWidth() / 2, size.GetHeight() / 2});
    testing::WaitFor([this] { return !dialog_.IsModal(); });
  }

 private:
  InspectorDialog& dialog_;
  wxPropertyGrid& grid_;
  const std::vector<std::string>& messages_;
};

class ParameterDialogsTest : public testing::DesktopTest {
 protected:
  void SetUp() override {
    // Typing reaches the window under the one pointer of the display.
    ranElsewhere = testing::RerunOnPrivateDisplay();
    if (!ranElsewhere) DesktopTest::SetUp();
  }

  bool Enabled(int id) {
    if (wxMenuBar* menuBar = child->GetMenuBar(); menuBar->FindItem(ToolkitId(id)) != nullptr) {
      menuBar->UpdateMenus();
      return menuBar->IsEnabled(ToolkitId(id));
    }
    wxToolBar& tools = *frame->ShapeToolBar();
    tools.UpdateWindowUI();
    return tools.GetToolEnabled(ToolkitId(id));
  }

  // The title of the document window's menu that holds the command; empty
  // when only a tool does.
  std::string MenuOf(int id) {
    wxMenuBar& menuBar = *child->GetMenuBar();
    for (size_t i = 0; i < menuBar.GetMenuCount(); ++i)
      if (menuBar.GetMenu(i)->FindItem(ToolkitId(id)) != nullptr)
        return menuBar.GetMenuLabelText(i).utf8_string();
    return {};
  }

  // Chooses the command from its menu item with the real keyboard, or as
  // its tool does when it has none, and works its dialog with `hand` while
  // it is up; a dialog `hand` leaves open is cancelled.
  void WorkDialog(int id, const std::function<void(DialogHand&)>& hand) {
    ASSERT_TRUE(Enabled(id)) << id;
    testing::DialogShown<InspectorDialog> whenShown([&](InspectorDialog& dialog) {
      DialogHand working(dialog, messages);
      hand(working);
    });
    if (const std::string menu = MenuOf(id); !menu.empty()) {
      testing::ChooseFromMenu(*child, child->Canvas(), menu, id);
      testing::WaitFor([&] { return whenShown.shown > 0; });
    } else {
      Choose(id);
    }
    testing::ProcessEvents();
    EXPECT_GT(whenShown.shown, 0) << id;
  }

  void SketchObject() {
    const wxSize size = child->Canvas().GetClientSize();
    std::vector<wxPoint> path;
    for (int i = 0; i <= 90; ++i) {
      const double a = 2.0 * std::numbers::pi * i / 90;
      path.push_back({static_cast<int>(size.GetWidth() / 2 + size.GetWidth() / 4 * std::cos(a)),
                      static_cast<int>(size.GetHeight() / 2 + size.GetHeight() / 10 * std::sin(a))});
    }
    testing::SendLeftDrag(child->Canvas(), path, true);
    testing::ProcessEvents();
    ASSERT_NE(TheScene().CurrentObject, nullptr);
    ASSERT_FALSE(TheScene().CurrentObject->Segments.empty());
  }

  void Choose(int id) {
    wxCommandEvent event(wxEVT_MENU, ToolkitId(id));
    event.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(event);
    testing::ProcessEvents();
  }

  bool ranElsewhere = false;
};

TEST_F(ParameterDialogsTest, GroupParametersRefuseOutOfRangeSignsAndApplyOnOkAsOneStep) {
  if (ranElsewhere || !Started()) return;
  EXPECT_FALSE(Enabled(kCmdGroupParameters));  // no object, no group to show
  SketchObject();
  const std::vector<SkeletonSegment> before = TheScene().CurrentObject->Segments;

  WorkDialog(kCmdGroupParameters, [&](DialogHand& hand) {
    EXPECT_EQ(wxGetTopLevelParent(&hand.Grid())->GetLabel().utf8_string(), "Skeleton Paramerters");
    ASSERT_NE(hand.Row("Scale"), nullptr);
    EXPECT_FALSE(hand.Row("Scale")->GetValue().GetBool());
    hand.Enter("Sign(influence)", "11");
    EXPECT_TRUE(testing::WaitFor([&] { return !messages.empty(); }));
    EXPECT_EQ(messages, std::vector<std::string>{"Please enter a number between -100 and 10."});
    EXPECT_EQ(hand.Grid().GetSelection(), hand.Row("Sign(influence)"));
    ASSERT_NE(hand.Editor(), nullptr);
    EXPECT_EQ(hand.Editor()->GetValue(), "11");
    hand.Enter("Sign(influence)", "2");
    hand.Enter("Model", "3");
    EXPECT_EQ(hand.Row("Sign(influence)")->GetValueAsString(), "2.00000");
    hand.Press(wxID_OK);
  });
  for (const SkeletonSegment& segment : TheScene().CurrentObject->Segments) {
    EXPECT_EQ(segment.Sign, 2.0);
    EXPECT_EQ(segment.ModelType, 3);
  }
  EXPECT_EQ(messages.size(), 1u);

  // One step of the history: Undo gives the group its parameters back.
  Choose(kCmdEditUndo);
  ASSERT_EQ(TheScene().CurrentObject->Segments.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(TheScene().CurrentObject->Segments[i].Sign, before[i].Sign);
    EXPECT_EQ(TheScene().CurrentObject->Segments[i].ModelType, before[i].ModelType);
  }
}

TEST_F(ParameterDialogsTest, GroupParametersCancelledChangeNothing) {
  if (ranElsewhere || !Started()) return;
  SketchObject();
  const std::vector<SkeletonSegment> before = TheScene().CurrentObject->Segments;
  WorkDialog(kCmdGroupParameters, [](DialogHand& hand) {
    hand.Enter("Model", "3");
    hand.Press(wxID_CANCEL);
  });
  for (std::size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(TheScene().CurrentObject->Segments[i].ModelType, before[i].ModelType);
}

TEST_F(ParameterDialogsTest, DrawingItemsRefuseACubeSizeOfNoneAndApplyWithoutPolygonizing) {
  if (ranElsewhere || !Started()) return;
  SketchObject();
  const std::size_t vertices = TheScene().CurrentObject->Mesh.Vertices.size();
  const DocumentState& state = child->Document().State();
  const float cubeSize = TheScene().CubeSize;
  const int cubeBounds = TheScene().CubeBounds;
  WorkDialog(kCmdUserInterface, [&](DialogHand& hand) {
    EXPECT_EQ(wxGetTopLevelParent(&hand.Grid())->GetLabel().utf8_string(), "Skeleton parameters");
    std::vector<std::string> rows;
    for (const InspectorItem* item : hand.Items().VisibleRows()) rows.push_back(item->Label());
    EXPECT_EQ(rows, (std::vector<std::string>{"Drawing Items", "Axe", "Transparent", "Axes", "Edge-In-List",
                                              "Skeleton", "Circles", "Conv points", "Objects", "Triangles",
                                              "Clip plan", "Colors", "Cubes Size", "View Scale",
                                              "Reference Image Opacity (%)"}));
    hand.Enter("Cubes Size", "-1");
    EXPECT_TRUE(testing::WaitFor([&] { return !messages.empty(); }));
    EXPECT_EQ(messages,
              std::vector<std::string>{"Please enter a number between 1.17549e-38 and 3.40282e+38."});
    EXPECT_EQ(hand.Grid().GetSelection(), hand.Row("Cubes Size"));
    EXPECT_NE(hand.Editor(), nullptr);
    hand.Enter("Cubes Size", "0.25");
    hand.Enter("Axe", "5");
    hand.Enter("Reference Image Opacity (%)", "30");
    hand.Press(wxID_OK);
  });
  EXPECT_EQ(TheScene().CubeSize, 0.25f);
  EXPECT_EQ(TheScene().CubeBounds, 60);
  EXPECT_EQ(state.Selection.AxisSelector, 2);
  EXPECT_EQ(TheScene().CurrentObject->Mesh.Vertices.size(), vertices);
  // The opacity is kept in the profile for every new document.
  EXPECT_EQ(state.Display.ReferenceImage.OpacityPercent, 30);
  const CFolvenrixDoc* another = app->Documents()->NewDocument();
  ASSERT_NE(another, nullptr);
  EXPECT_EQ(another->State().Display.ReferenceImage.OpacityPercent, 30);

  // One step of the history, which keeps the scene's model: the cube
  // settings come back, what the view draws stays.
  Choose(kCmdEditUndo);
  EXPECT_EQ(TheScene().CubeSize, cubeSize);
  EXPECT_EQ(TheScene().CubeBounds, cubeBounds);
  EXPECT_EQ(state.Selection.AxisSelector, 2);
}

TEST_F(ParameterDialogsTest, DrawingItemsCancelledChangeNothing) {
  if (ranElsewhere || !Started()) return;
  const float cubeSize = TheScene().CubeSize;
  const int axis = child->Document().State().Selection.AxisSelector;
  WorkDialog(kCmdUserInterface, [](DialogHand& hand) {
    hand.Enter("Cubes Size", "0.125");
    hand.Enter("Axe", "-1");
    hand.Press(wxID_CANCEL);
  });
  EXPECT_EQ(TheScene().CubeSize, cubeSize);
  EXPECT_EQ(child->Document().State().Selection.AxisSelector, axis);
}

}  // namespace
}  // namespace brisel
