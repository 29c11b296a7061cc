// The property grid alone in a window of its own, worked with the real
// keyboard and mouse through the X server: what it tells its parent, the
// Ctrl+arrow walk and the sorting header. Needs a display (Xvfb in CI).
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/headerctrl.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/cfolvenrix_app.h"
#include "app/object_inspector_ctrl.h"
#include "app/wx_framework.h"
#include "app_harness.h"

namespace brisel {
namespace {

// Works a grid of four rows, each tied to a variable of the fixture, inside a bare frame. Clicks
// and keys go to the grid's editor, a commit writes the variable, and the grid reports to the
// frame, whose handler records code and label in told; refusals arrive in messages. The tests
// compare the variables, these two records and the selection. ClickValue has to open a row's
// editor before TypeInto can fill it, and since input arrives through the event loop, most results
// are awaited rather than read at once.
class ObjectInspectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ranElsewhere = testing::RerunOnPrivateDisplay();
    if (ranElsewhere) return;
    CFolvenrixApp* app = testing::StartApplication();
    if (app == nullptr) GTEST_SKIP() << "no display to start the desktop program on";
    app->Services().SetMessageHook([this](const std::string& text) { messages.push_back(text); });
    window = new wxFrame(nullptr, wxID_ANY, "grid", wxPoint(40, 40), wxSize(400, 300));
    grid = new ObjectInspectorCtrl(window, 1001, app->Services());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 1, wxEXPAND);
    window->SetSizer(sizer);
    // The rows go in as b, a, c, d, so neither sorted order equals the order of adding. Row(0) is
    // therefore "b" and Row(1) is "a".
    grid->AddItem(InspectorItem::Int("b", whole, 0, 100));
    grid->AddItem(InspectorItem::Double("a", real, -100, 10, "%-3.5f"));
    grid->AddItem(InspectorItem::Bool("c", flag));
    grid->AddItem(InspectorItem::Color("d", colour));
    window->Bind(EVT_OBJECT_INSPECTOR, [this](wxCommandEvent& event) {
      // The label is copied at once, so the record does not depend on how long the item lives.
      told.emplace_back(event.GetInt(), static_cast<InspectorItem*>(event.GetClientData())->Label());
    });
    window->Show();
    window->Raise();
    ASSERT_TRUE(testing::WaitFor([this] { return window->IsShownOnScreen(); }));
  }

  void TearDown() override {
    // The frame takes the grid with it. Destroy only schedules the deletion of a top-level window,
    // and the ProcessEvents below gives it the chance to happen while the variables behind the
    // rows still exist.
    if (window != nullptr) window->Destroy();
    if (CFolvenrixApp* app = testing::StartApplication()) app->Services().SetMessageHook(nullptr);
    testing::ProcessEvents();
  }

  wxPropertyGrid& Rows() { return *grid->GetGrid(); }
  wxPGProperty* Row(int index) {
    return grid->PropertyOf(*grid->Items().Items()[static_cast<std::size_t>(index)]);
  }

  // Aims 20 pixels right of the splitter, inside the value column, at half the row's height. The
  // rectangle is in unscrolled coordinates and the pointer needs window ones, hence the
  // conversion. A selected row may not have its editor yet, so both are awaited.
  void ClickValue(wxPGProperty* row) {
    const wxRect rect = Rows().GetPropertyRect(row, row);
    testing::Pointer pointer(Rows());
    pointer.Click(Rows().CalcScrolledPosition(
        {Rows().GetSplitterPosition() + 20, rect.GetTop() + rect.GetHeight() / 2}));
    ASSERT_TRUE(testing::WaitFor(
        [&] { return Rows().GetSelection() == row && Rows().GetEditorControl() != nullptr; }));
  }

  // Selecting everything first makes the text replace the old value instead of adding to it.
  // Nothing is committed here; the caller does that with Enter, CommitItem or a Ctrl+arrow.
  void TypeInto(const char* text) {
    auto* editor = dynamic_cast<wxTextCtrl*>(Rows().GetEditorControl());
    ASSERT_NE(editor, nullptr);
    editor->SelectAll();
    testing::Pointer keys(*editor);
    keys.Type(text);
  }

  int whole = 5;
  double real = 1;
  bool flag = false;
  // Packed with red in the lowest byte, so 0x0000ff is pure red.
  std::uint32_t colour = 0x0000ff;
  wxFrame* window = nullptr;
  ObjectInspectorCtrl* grid = nullptr;
  std::vector<std::pair<int, std::string>> told;
  std::vector<std::string> messages;
  bool ranElsewhere = false;
};

TEST_F(ObjectInspectorTest, EditsAreToldAsEditsAndOnlyChangedCommitsAsChanges) {
  if (ranElsewhere || grid == nullptr) return;
  ClickValue(Row(0));
  // Typing the value already there still counts as an edit, because the text was touched.
  TypeInto("5");
  EXPECT_TRUE(testing::WaitFor([this] { return !told.empty(); }));
  EXPECT_EQ(told.back(), std::make_pair(kInspectorEditChanged, std::string("b")));
  // 5 was the value: committing it changes nothing and tells nothing more.
  EXPECT_TRUE(grid->CommitItem());
  for (const auto& [code, label] : told) EXPECT_NE(code, kInspectorValueChanged) << label;

  // The row kept its editor after the commit, so no second click is needed.
  TypeInto("42");
  wxUIActionSimulator().Char(WXK_RETURN);
  EXPECT_TRUE(testing::WaitFor([this] { return whole == 42; }));
  EXPECT_EQ(told.back(), std::make_pair(kInspectorValueChanged, std::string("b")));

  ClickValue(Row(1));
  // One above the row's upper limit of 10: the commit fails, the variable stays at 1 and the row
  // stays selected for correction.
  TypeInto("11");
  EXPECT_FALSE(grid->CommitItem());
  EXPECT_TRUE(testing::WaitFor([this] { return !messages.empty(); }));
  EXPECT_EQ(messages, std::vector<std::string>{"Please enter a number between -100 and 10."});
  EXPECT_EQ(real, 1.0);
  EXPECT_EQ(Rows().GetSelection(), Row(1));
}

TEST_F(ObjectInspectorTest, AColourRowShowsItsSwatchAndStoresTheChosenColourPacked) {
  if (ranElsewhere || grid == nullptr) return;
  wxPGProperty* row = Row(3);
  wxColour shown;
  shown << row->GetValue();
  EXPECT_EQ(shown, wxColour(255, 0, 0));
  wxVariant chosen;
  chosen << wxColour(0, 128, 255);
  // Changes the value as a user's choice would, events included, without opening a colour picker.
  Rows().ChangePropertyValue(row, chosen);
  // Blue 255 goes to the top byte, green 128 to the middle and red 0 to the bottom: 0xff8000.
  EXPECT_EQ(colour, 0xff8000u);
  EXPECT_EQ(told.back(), std::make_pair(kInspectorValueChanged, std::string("d")));
}

TEST_F(ObjectInspectorTest, AChosenRadioRowClearsItsSiblingsCheckBoxes) {
  if (ranElsewhere || grid == nullptr) return;
  bool first = true;
  bool second = false;
  int chosen = 0;
  InspectorItem& group = grid->AddItem(InspectorItem::Category("e", true));
  InspectorItem& one = grid->AddChild(group, InspectorItem::Radio("one", first, chosen));
  InspectorItem& two = grid->AddChild(group, InspectorItem::Radio("two", second, chosen));
  Rows().ChangePropertyValue(grid->PropertyOf(two), wxVariant(true));
  // The shared variable receives the chosen row's position among its siblings, counted from 0, so
  // "two" gives 1.
  EXPECT_EQ(chosen, 1);
  EXPECT_FALSE(first);
  // The rows hold values of their own beside the variables, so both have to follow the choice.
  EXPECT_FALSE(grid->PropertyOf(one)->GetValue().GetBool());
  EXPECT_TRUE(grid->PropertyOf(two)->GetValue().GetBool());
}

TEST_F(ObjectInspectorTest, CtrlArrowsCommitAndWalkTheRowsAndTheHeaderSorts) {
  if (ranElsewhere || grid == nullptr) return;
  ClickValue(Row(0));
  TypeInto("7");
  wxUIActionSimulator keys;
  // The 7 has not been committed yet; moving to the next row must do it.
  keys.Char(WXK_DOWN, wxMOD_CONTROL);
  EXPECT_TRUE(testing::WaitFor([this] { return Rows().GetSelection() == Row(1); }));
  EXPECT_EQ(whole, 7);
  keys.Char(WXK_UP, wxMOD_CONTROL);
  EXPECT_TRUE(testing::WaitFor([this] { return Rows().GetSelection() == Row(0); }));
  // Going up from the first row clears the selection instead of wrapping round to the last.
  keys.Char(WXK_UP, wxMOD_CONTROL);
  EXPECT_TRUE(testing::WaitFor([this] { return Rows().GetSelection() == nullptr; }));

  wxHeaderCtrl* header = nullptr;
  for (wxWindow* child : grid->GetChildren())
    if (auto* found = dynamic_cast<wxHeaderCtrl*>(child)) header = found;
  ASSERT_NE(header, nullptr);
  // Joins the labels of the visible rows into one string, "bacd" before any sorting.
  const auto labels = [this] {
    std::string order;
    for (const InspectorItem* item : grid->Items().VisibleRows()) order += item->Label();
    return order;
  };
  testing::Pointer pointer(*header);
  // Ten pixels from the left edge lies in the first column. The first click sorts upwards, the
  // second downwards.
  pointer.Click({10, header->GetClientSize().GetHeight() / 2});
  EXPECT_TRUE(testing::WaitFor([&] { return labels() == "abcd"; })) << labels();
  // The item list and the grid on screen are separate, so the grid's own first row is checked too.
  EXPECT_EQ(Rows().GetFirstChild(Rows().GetRoot())->GetLabel(), "a");
  pointer.Click({10, header->GetClientSize().GetHeight() / 2});
  EXPECT_TRUE(testing::WaitFor([&] { return labels() == "dcba"; })) << labels();
}

}  // namespace
}  // namespace brisel
