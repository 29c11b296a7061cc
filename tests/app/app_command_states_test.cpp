// Every item of both menus and both toolbars is offered unless the rule of
// its state greys it. Needs a display (Xvfb in CI).
#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/cfolvenrix_app.h"
#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/view_canvas.h"
#include "app_harness.h"
#include "core/command_ids.h"
#include "core/scene.h"
#include "editing/group_segments.h"
#include "menu_walk.h"
#include "support/gesture_paths.h"

namespace brisel {
namespace {

// What the rules read: the application, and the active document window
// (none while no document is open).
struct RuleContext {
  CFolvenrixApp& App;
  CChildFrame* Window;
};

// A command that is greyed while its condition does not hold.
struct GreyingRule {
  int Id;
  // Completes the phrase "offered while ..." in a failure message.
  const char* Condition;
  // Evaluated anew for each item, so one table serves whatever state the test has set up.
  std::function<bool(const RuleContext&)> Offered;
};

bool HasWindow(const RuleContext& c) { return c.Window != nullptr; }

// The window comes first because the selection is read from its document. The current object is
// dereferenced only once a group index has been found.
bool SelectedGroupHasSegments(const RuleContext& c) {
  if (!HasWindow(c)) return false;
  const Scene& scene = c.App.GetScene();
  const std::optional<std::size_t> group = SelectedGroupIndex(scene, c.Window->Document().State().Selection);
  return group && !GroupSegmentIndices(*scene.CurrentObject, scene.CurrentObject->Groups[*group]).empty();
}

// Expected looks a command up here before it applies its general rules. Each condition that reads
// Window calls HasWindow first, since the walks also run with a null window. The recent file rule
// reads only the application, so it can hold with no document open.
const std::vector<GreyingRule>& GreyingRules() {
  static const std::vector<GreyingRule> rules{
      {kCmdRecentFile, "a recent file is listed",
       [](const RuleContext& c) { return !c.App.RecentFiles().Files().empty(); }},
      {kCmdRedraw, "a stroke point has been captured",
       [](const RuleContext& c) {
         return HasWindow(c) && c.Window->Document().State().Sketch.RedrawEnabled;
       }},
      {kCmdEditUndo, "the history has a step to undo",
       [](const RuleContext& c) { return HasWindow(c) && c.App.Documents()->History().CanUndo(); }},
      {kCmdEditRedo, "the history has a step to redo",
       [](const RuleContext& c) { return HasWindow(c) && c.App.Documents()->History().CanRedo(); }},
      {kCmdEditCut, "never: nothing handles it", [](const RuleContext&) { return false; }},
      {kCmdEditCopy, "never: nothing handles it", [](const RuleContext&) { return false; }},
      {kCmdEditPaste, "never: nothing handles it", [](const RuleContext&) { return false; }},
      {kCmdGroupParameters, "the current object's selected group has segments", SelectedGroupHasSegments},
      {kCmdProfileEditing, "the current object's selected group has segments", SelectedGroupHasSegments},
      {kCmdXYProfileEditing, "the current object's selected group has segments", SelectedGroupHasSegments},
      {kCmdNewWindow, "a document window is open", HasWindow},
      {kCmdReferenceImage, "a reference picture is loaded",
       [](const RuleContext& c) {
         return HasWindow(c) && c.Window->Document().State().Display.ReferenceImage.Picture != nullptr;
       }},
  };
  return rules;
}

// Without a document window only the application's and the main frame's
// own commands have a handler.
bool IsApplicationOrFrameCommand(int id) {
  // The recent file command is left out because its own rule in the table decides before this list
  // is consulted.
  static const std::vector<int> kCommands{
      kCmdFileNew, kCmdFileOpen, kCmdPrintSetup,   kCmdKeysAndMouse,  kCmdAbout,          kCmdExit,
      kCmdCascade, kCmdTile,     kCmdArrangeIcons, kCmdToggleToolbar, kCmdToggleStatusBar};
  return std::find(kCommands.begin(), kCommands.end(), id) != kCommands.end();
}

struct Expectation {
  bool Offered;
  std::string Why;
};

// A rule in the table wins over the window test. An id without a rule, such as kCmdCloseWindow, is
// expected offered with a window and greyed without one, while kCmdFileNew is expected offered in
// both cases.
Expectation Expected(int id, const RuleContext& c) {
  for (const GreyingRule& rule : GreyingRules())
    if (rule.Id == id) return {rule.Offered(c), std::string("offered while ") + rule.Condition};
  if (!HasWindow(c))
    return {IsApplicationOrFrameCommand(id),
            "without a document window only the "
            "application's and main frame's commands"};
  return {true, "no rule greys it"};
}

// An empty list is a failure, as the loop would otherwise pass without checking anything. The
// comparison works both ways: an item offered against its rule fails just like one greyed without
// reason.
void ExpectItemsFollowTheRules(const std::vector<testing::ShownItem>& items, const RuleContext& c) {
  EXPECT_FALSE(items.empty());
  for (const testing::ShownItem& item : items) {
    const Expectation expected = Expected(item.CommandId, c);
    EXPECT_EQ(item.Enabled, expected.Offered)
        << item.CommandId << " " << item.Label << " is " << (item.Enabled ? "offered" : "greyed") << "; "
        << expected.Why;
  }
}

class CommandStatesTest : public testing::DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    // Without a started program there is no file list or frame to prepare.
    if (!Started()) return;
    // Starting from an empty list makes the recent file item's expected state the same for each
    // test. The menus are refreshed after every Assign here, so that they show the list the rule
    // reads.
    app->RecentFiles().Assign({});
    frame->UpdateRecentFileMenus();
  }

  // Both toolbars and the menus of the active window, or of the main
  // window while no document is open.
  void WalkEverything(CChildFrame* window) {
    const RuleContext context{*app, window};
    SCOPED_TRACE(window != nullptr ? "document window" : "main window without a document");
    wxMenuBar* menuBar = window != nullptr ? window->GetMenuBar() : frame->GetMenuBar();
    // A failure here ends this walk only; the calling test goes on.
    ASSERT_NE(menuBar, nullptr);
    ExpectItemsFollowTheRules(testing::MenuBarItems(*menuBar), context);
    ExpectItemsFollowTheRules(testing::ToolBarItems(*frame->MainToolBar()), context);
    ExpectItemsFollowTheRules(testing::ToolBarItems(*frame->ShapeToolBar()), context);
  }
};

// Walks twice without a document, with the recent file list first empty and then filled, so that
// rule is seen greyed and offered. The pending events are processed before the check because the
// active window must be gone before null can stand for it.
TEST_F(CommandStatesTest, MainWindowWithoutADocumentOffersTheApplicationsCommands) {
  EXPECT_TRUE(frame->RunCommand(kCmdCloseWindow));
  testing::ProcessEvents();
  ASSERT_EQ(frame->ActiveChildFrame(), nullptr);
  WalkEverything(nullptr);
  app->RecentFiles().Assign({BRISEL_EXAMPLES "/capsule.skt"});
  frame->UpdateRecentFileMenus();
  WalkEverything(nullptr);
  app->RecentFiles().Assign({});
  frame->UpdateRecentFileMenus();
}

TEST_F(CommandStatesTest, NewDocumentWindowGreysOnlyWhatItsRulesSay) { WalkEverything(child); }

// Sets up at once what a new document lacks: a sketched object, a captured stroke and a listed
// recent file. The rules that depend on them are then checked on their offered side.
TEST_F(CommandStatesTest, ASketchedObjectAndAStrokeUnderWayOfferTheirCommands) {
  std::vector<wxPoint> outline;
  // The path is laid out in canvas pixels already, so the conversion only drops fractions.
  for (const testing::Pixel p : testing::EllipsePath(
           [](double x, double y) {
             return testing::Pixel{int(x), int(y)};
           },
           300, 250, 120, 60, 48))
    outline.push_back({p.X, p.Y});
  testing::SendLeftDrag(child->Canvas(), outline, true);
  ASSERT_NE(TheScene().CurrentObject, nullptr);
  // Finishing a sketch leaves Sketch mode, so it is chosen again for the next stroke to capture
  // points.
  EXPECT_TRUE(frame->RunCommand(kCmdSketch));
  testing::SendLeftDrag(child->Canvas(), {{100, 100}, {140, 120}}, false);  // the button still held
  // Without a captured point the redraw rule would expect a greyed item, and the walk would pass
  // without seeing it offered.
  ASSERT_TRUE(child->Document().State().Sketch.RedrawEnabled);
  app->RecentFiles().Assign({BRISEL_EXAMPLES "/capsule.skt"});
  frame->UpdateRecentFileMenus();
  WalkEverything(child);
  EXPECT_TRUE(frame->RunCommand(kCmdRedraw));  // the stroke is dropped before the button is let go
  testing::SendLeftDrag(child->Canvas(), {{140, 120}}, true);
  app->RecentFiles().Assign({});
  frame->UpdateRecentFileMenus();
}

}  // namespace
}  // namespace brisel
