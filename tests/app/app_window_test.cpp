// The desktop shell with its real windows; needs a display (Xvfb in CI).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/weakref.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/app_strings.h"
#include "app/cfolvenrix_app.h"
#include "app/child_frame.h"
#include "app/frame_geometry.h"
#include "app/main_frame.h"
#include "app/profile.h"
#include "app/splash_window.h"
#include "app/view_canvas.h"
#include "app_harness.h"
#include "core/command_ids.h"
#include "core/command_table.h"
#include "core/scene.h"
#include "implicit/polygonization_driver.h"
#include "support/gesture_paths.h"
#include "support/temp_folder.h"
#include "view/cfolvenrix_view.h"

namespace brisel {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Checks the desktop shell by driving its real windows. The tables hold the menus each bar must
// show, and ExpectMenuBar walks a live bar against them position by position. The tests act
// through commands run on the frame, strokes sent to the canvas or documents opened directly, then
// read the result back from the windows, the document and the shared scene. A step that opens or
// closes a window is followed by a round of event processing, because the toolkit finishes such
// work from its event queue.
struct ExpectedItem {
  int Id;  // 0: separator
  // Raw label as the toolkit stores it: & marks the mnemonic and a tab precedes the accelerator.
  // It is not compared for separators.
  const char* Text;
};
// Order matters in both the menus and their items, since the comparison goes by position.
struct ExpectedMenu {
  const char* Title;
  std::vector<ExpectedItem> Items;
};

// Menus 128 and 129 as the program has always shown them.
const std::vector<ExpectedMenu> kExpectedMainMenus{
    {"&File",
     {{57600, "&New\tCtrl+N"},
      {57601, "&Open...\tCtrl+O"},
      {0, ""},
      {57606, "P&rint Setup..."},
      {0, ""},
      {57616, "Recent File"},
      {0, ""},
      {57665, "E&xit"}}},
    {"&View", {{59392, "&Toolbar"}, {59393, "&Status Bar"}}},
    {"&Help", {{kCmdKeysAndMouse, "&Keys and Mouse ..."}, {57664, "&About Folvenrix..."}}},
};

// The bar of a document's own window. Most ids are written as plain numbers, so an item whose id
// changes fails the comparison instead of following a renamed or renumbered constant.
const std::vector<ExpectedMenu> kExpectedDocumentMenus{
    {"&File",
     {{57600, "&New\tCtrl+N"},
      {57601, "&Open...\tCtrl+O"},
      {57602, "&Close"},
      {57603, "&Save\tCtrl+S"},
      {57604, "Save &As..."},
      {0, ""},
      {32773, "&Export"},
      {32815, "Export Text ..."},
      {32814, "Import Text ..."},
      {32817, "Export Obj ..."},
      {32900, "Export Mesh ..."},
      {0, ""},
      {33161, "Load Reference Image ..."},
      {0, ""},
      {57607, "&Print...\tCtrl+P"},
      {57609, "Print Pre&view"},
      {57606, "P&rint Setup..."},
      {0, ""},
      {57616, "Recent File"},
      {0, ""},
      {57665, "E&xit"}}},
    {"&Edit",
     {{57643, "&Undo\tCtrl+Z"},
      {57644, "&Redo\tCtrl+Y"},
      {0, ""},
      {57635, "Cu&t\tCtrl+X"},
      {57634, "&Copy\tCtrl+C"},
      {57637, "&Paste\tCtrl+V"}}},
    {"Setting",
     {{32803, "&Scaling"}, {32804, "&Tolerance"}, {32807, "&LOD"}, {0, ""}, {32816, "User Interface ..."}}},
    {"&Action",
     {{32790, "&Sketch"},
      {0, ""},
      {32771, "&Triangulate"},
      {32772, "&Redraw"},
      {0, ""},
      {32774, "&Polygonize"},
      {32792, "&Bend"},
      {32799, "&Cut"},
      {0, ""},
      {32794, "&New Object"},
      {32795, "&Merge Object"},
      {0, ""},
      {32810, "Add to previous list"},
      {32850, "Fitting a mesh ..."}}},
    {"Triangle", {{32811, "Load ..."}, {32812, "Save ..."}}},
    {"&Transform",
     {{32775, "&Rotate and Zoom"},
      {32776, "&Translate"},
      {32777, "Re&set"},
      {0, ""},
      {32796, "&Local Rotate"}}},
    {"&Select",
     {{32797, "&Next Object"},
      {32798, "&Previous Object"},
      {32805, "Next &Skeletal Point"},
      {32806, "Previous S&keletal Point"}}},
    {"&Display",
     {{32782, "&Wireframe"},
      {32783, "&Solid"},
      {32800, "S&keleton"},
      {0, ""},
      {32808, "&Guide Lines"},
      {33162, "&Reference Image"},
      {33100, "L&ive Surface"}}},
    {"&View", {{59392, "&Toolbar"}, {59393, "&Status Bar"}}},
    {"&Window", {{57648, "&New Window"}, {57650, "&Cascade"}, {57651, "&Tile"}, {57649, "&Arrange Icons"}}},
    {"&Help", {{kCmdKeysAndMouse, "&Keys and Mouse ..."}, {57664, "&About Brisel..."}}},
};

// A failed ASSERT leaves this helper but not the calling test, so one wrong bar does not keep the
// next one from being checked.
void ExpectMenuBar(wxMenuBar& menuBar, const std::vector<ExpectedMenu>& expected) {
  // Both count checks must stop the walk, because the loops index the live menus with positions
  // taken from the expected table.
  ASSERT_EQ(menuBar.GetMenuCount(), expected.size());
  for (size_t m = 0; m < expected.size(); ++m) {
    // Failures below report just an item number; the trace adds which menu it belongs to.
    SCOPED_TRACE(expected[m].Title);
    EXPECT_EQ(menuBar.GetMenuLabel(m).utf8_string(), expected[m].Title);
    wxMenu* menu = menuBar.GetMenu(m);
    ASSERT_EQ(menu->GetMenuItemCount(), expected[m].Items.size());
    for (size_t i = 0; i < expected[m].Items.size(); ++i) {
      const wxMenuItem* item = menu->FindItemByPosition(i);
      const ExpectedItem& want = expected[m].Items[i];
      // A separator has no id or text worth comparing, so the walk goes on to the next item. The
      // reverse mistake, a separator where a command is expected, fails at the id check.
      if (want.Id == 0) {
        EXPECT_TRUE(item->IsSeparator()) << "item " << i;
        continue;
      }
      // The live items carry toolkit ids, so the program's id from the table is converted before
      // comparing.
      EXPECT_EQ(item->GetId(), ToolkitId(want.Id)) << "item " << i;
      EXPECT_EQ(item->GetItemLabel().utf8_string(), want.Text);
    }
  }
}

// What the menus show once the toolkit has asked for their states.
bool MenuItemEnabled(wxMenuBar& menuBar, int id) {
  // IsEnabled gives the state set at the last update. Without asking again, a test that reads the
  // same item before and after a stroke could see the old answer.
  menuBar.UpdateMenus();
  return menuBar.IsEnabled(ToolkitId(id));
}

class AppWindowTest : public testing::DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    if (!Started()) return;
    // The menu tables expect a single item reading "Recent File", which holds for an empty list.
    // With files in it the item reads like "&1 path" and further entries follow.
    app->RecentFiles().Assign({});
    frame->UpdateRecentFileMenus();
  }

  // A left-button stroke in the view, as the mouse would make it.
  void Stroke(const std::vector<wxPoint>& points, bool release) {
    // With release false the button stays down, which lets a test look at the program in the
    // middle of a stroke.
    testing::SendLeftDrag(child->Canvas(), points, release);
  }
};

TEST_F(AppWindowTest, MainWindowFollowsTheScreenRuleAndCarriesTheTitle) {
  // The rule is fed the full size of the first display, not the work area left over by panels.
  const wxRect screen = wxDisplay(0u).GetGeometry();
  const FrameRect rect = MainFrameRect(screen.GetWidth(), screen.GetHeight());
  const wxRect actual = frame->GetRect();
  // The outer parentheses keep the commas inside the braces from being read as separate macro
  // arguments.
  EXPECT_EQ((FrameRect{actual.x, actual.y, actual.width, actual.height}), rect);
  // The document's title follows the program name while a document is open; the close test below
  // expects the bare "Brisel 1.0" once none is left.
  EXPECT_EQ(frame->GetTitle().utf8_string(), "Brisel 1.0 - " + child->Document().Title());
  ASSERT_NE(frame->GetStatusBar(), nullptr);
  // Prompts, sketch coordinates, then the view's mode and selection.
  EXPECT_EQ(frame->GetStatusBar()->GetFieldsCount(), 3);
}

TEST_F(AppWindowTest, MenusHoldEveryItemWithItsTextAndId) {
  ASSERT_NE(frame->GetMenuBar(), nullptr);
  ExpectMenuBar(*frame->GetMenuBar(), kExpectedMainMenus);
  ASSERT_NE(child->GetMenuBar(), nullptr);
  ExpectMenuBar(*child->GetMenuBar(), kExpectedDocumentMenus);
  // Status prompts are the items' help strings.
  EXPECT_EQ(child->GetMenuBar()->GetHelpString(ToolkitId(32774)).utf8_string(), "Polygonize the shape");
}

// Which items are greyed is walked item by item in app_command_states_test.
TEST_F(AppWindowTest, ToolsShowTheViewsCheckStatesAndPrompts) {
  wxToolBar& tools = *frame->MainToolBar();
  wxToolBar& shapeTools = *frame->ShapeToolBar();
  // Tool states are normally refreshed in idle time, so this forces it before they are read. The
  // shape tools need no refresh because just their help texts are checked.
  tools.UpdateWindowUI();
  // A new document sketches; the view's check state reaches its tool.
  EXPECT_TRUE(tools.GetToolState(ToolkitId(kCmdSketch)));
  EXPECT_FALSE(tools.GetToolState(ToolkitId(kCmdRotateZoom)));
  EXPECT_EQ(tools.GetToolShortHelp(ToolkitId(kCmdTriangulate)).utf8_string(), "Triangulate");
  EXPECT_EQ(tools.GetToolLongHelp(ToolkitId(kCmdTriangulate)).utf8_string(),
            "Triangulate the hand-drawn shape");
  EXPECT_EQ(shapeTools.GetToolShortHelp(ToolkitId(kCmdCartoonEffects)).utf8_string(), "Carton effects");
}

TEST_F(AppWindowTest, RedrawIsGreyedUntilAStrokeIsCapturedAndShowsCoordinates) {
  wxMenuBar& menuBar = *child->GetMenuBar();
  EXPECT_FALSE(MenuItemEnabled(menuBar, kCmdRedraw));
  // The button is not released, so the captured stroke is still pending when the menu is asked.
  Stroke({{200, 200}, {230, 210}, {260, 240}}, false);
  EXPECT_TRUE(MenuItemEnabled(menuBar, kCmdRedraw));
  const std::string status = frame->GetStatusBar()->GetStatusText(1).utf8_string();
  EXPECT_FALSE(status.empty());
  // Field 1 must show the view's own text, so the test does not depend on how the coordinates are
  // formatted.
  EXPECT_EQ(status, child->View().StatusText());
  EXPECT_TRUE(frame->RunCommand(kCmdRedraw));
  // Redraw discards the captured stroke, which leaves nothing to redraw and greys the item again.
  EXPECT_FALSE(MenuItemEnabled(menuBar, kCmdRedraw));
  Stroke({{260, 240}}, true);  // let go of the button
}

TEST_F(AppWindowTest, ASurfaceCutAtTheBoundsIsSaidInTheStatusBar) {
  std::vector<wxPoint> outline;
  for (const testing::Pixel p : testing::EllipsePath(
           [](double x, double y) {
             // The cast drops the fraction, so a point at x = 359.8 lands on pixel 359.
             return testing::Pixel{int(x), int(y)};
           },
           300, 250, 120, 60, 48))
    outline.push_back({p.X, p.Y});
  // Releasing the button completes the outline, and the object that Polygonize works on below
  // comes from it.
  Stroke(outline, true);
  ASSERT_FALSE(TheScene().ObjectList.empty());
  // Taken before the bounds shrink, to show that the text comes from the cut and not from the
  // sketch.
  EXPECT_NE(frame->GetStatusBar()->GetStatusText(0).utf8_string(), kSurfaceCutText);
  TheScene().CubeBounds = 2;  // far smaller than the solid
  // The command still reports success: a surface cut at the bounds is a notice, not a failure.
  EXPECT_TRUE(frame->RunCommand(kCmdPolygonize));
  EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0).utf8_string(), kSurfaceCutText);
  EXPECT_TRUE(messages.empty());  // the mesh stands: no message box
}

TEST_F(AppWindowTest, DrawingStylesAreExclusiveDocumentToggles) {
  // A reference into the document's state, so each check below sees what the last command changed.
  DisplayState& display = child->Document().State().Display;
  EXPECT_TRUE(frame->RunCommand(kCmdCartoonEffects));
  EXPECT_TRUE(display.CartoonOutline);
  EXPECT_TRUE(frame->CommandState(kCmdCartoonEffects).Checked);
  // Turning transparency on switches the outline off. The second run turns transparency off again
  // without bringing the outline back, so both end up false.
  EXPECT_TRUE(frame->RunCommand(kCmdChangeDrawingState));
  EXPECT_TRUE(display.Transparent);
  EXPECT_FALSE(display.CartoonOutline);
  EXPECT_FALSE(frame->CommandState(kCmdCartoonEffects).Checked);
  EXPECT_TRUE(frame->RunCommand(kCmdChangeDrawingState));
  EXPECT_FALSE(display.Transparent);
  EXPECT_FALSE(display.CartoonOutline);
}

TEST_F(AppWindowTest, OpenExportAndSaveAsGoThroughTheFileDialog) {
  testing::TempFolder folder;
  std::vector<std::string> wildcards;
  std::vector<FileDialogRequest> requests;
  // Used up in order: the first answer goes to the text export, the second to Save As. Neither
  // name has an extension, yet the files are expected as exported.skt and saved.skt.
  std::vector<FileDialogAnswer> answers{{folder.File("exported"), 0}, {folder.File("saved"), 0}};
  app->Services().SetFileDialogHook([&](const FileDialogRequest& request, const std::string& wildcard) {
    requests.push_back(request);
    wildcards.push_back(wildcard);
    // Stays empty once both answers are spent; the count of requests below would reveal a further
    // dialog.
    std::optional<FileDialogAnswer> answer;
    if (!answers.empty()) {
      answer = answers.front();
      answers.erase(answers.begin());
    }
    return answer;
  });

  // Normalised because this exact string is compared later with the dialog's initial name and with
  // the recent list; "a/../b" becomes "b".
  const std::string capsule =
      std::filesystem::path(BRISEL_EXAMPLES "/capsule.skt").lexically_normal().string();
  CFolvenrixDoc* opened = app->Documents()->OpenDocumentFile(capsule);
  testing::ProcessEvents();
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->Title(), "capsule.skt");
  EXPECT_EQ(app->GetScene().ObjectList.size(), 1u);
  EXPECT_EQ(frame->ActiveChildFrame()->GetTitle().utf8_string(), "capsule.skt");

  EXPECT_TRUE(frame->RunCommand(kCmdExportText));
  EXPECT_TRUE(std::filesystem::exists(folder.File("exported.skt")));
  EXPECT_THAT(testing::ReadFile(folder.File("exported.skt")), StartsWith("Object"));

  EXPECT_TRUE(frame->RunCommand(kCmdFileSaveAs));
  EXPECT_TRUE(std::filesystem::exists(folder.File("saved.skt")));
  EXPECT_EQ(opened->Title(), "saved.skt");
  EXPECT_EQ(opened->PathName(), folder.File("saved.skt"));

  ASSERT_EQ(requests.size(), 2u);
  EXPECT_TRUE(requests[1].Save);
  // Still the opened file, which shows that the export before it did not change the document's
  // path.
  EXPECT_EQ(requests[1].InitialName, capsule);
  EXPECT_EQ(requests[1].Filter, "Skeleton file (*.skt)| *.skt|All Files (*.*)| *.*||");
  // The filter is turned into the toolkit's form: the blank before each pattern and the closing
  // bars go, and "*.*" becomes "*", which also matches names without a dot.
  EXPECT_THAT(wildcards, ElementsAre("skt Files (*.skt)|*.skt|All Files (*.*)|*",
                                     "Skeleton file (*.skt)|*.skt|All Files (*.*)|*"));
  // Matches the whole list, so opening, exporting and saving together produce exactly these two
  // messages in this order.
  EXPECT_THAT(messages, ElementsAre(StartsWith("Polygonize algorithm takes"), "File saved!"));

  // Opened and saved files head the recent list and the File menus.
  EXPECT_THAT(app->RecentFiles().Files(), ElementsAre(folder.File("saved.skt"), capsule));
  // The newest file comes first, so saved.skt takes the first entry and capsule.skt the one after
  // it. The exported file is not listed.
  wxMenuBar& menuBar = *frame->ActiveChildFrame()->GetMenuBar();
  EXPECT_EQ(menuBar.GetLabel(ToolkitId(kCmdRecentFile)).utf8_string(), "&1 " + folder.File("saved.skt"));
  EXPECT_TRUE(MenuItemEnabled(menuBar, kCmdRecentFile + 1));
  // The list is kept in the profile under the application's key.
  EXPECT_THAT(testing::ReadFile(ProfilePath(kProfileKey, kApplicationTitle)),
              HasSubstr("File1=" + folder.File("saved.skt")));
  // A newly made Profile reads the list back, which proves that the order survives storage as well
  // as the names.
  EXPECT_THAT(Profile(kProfileKey, kApplicationTitle).LoadRecentFiles(4),
              ElementsAre(folder.File("saved.skt"), capsule));
  app->Services().SetFileDialogHook(nullptr);
}

// A failed load still yields a document and a titled window; the failure shows as one message
// carrying the path and the system's reason.
TEST_F(AppWindowTest, UnreadableFileIsReportedAndItsWindowOpensAnyway) {
  testing::TempFolder folder;
  CFolvenrixDoc* opened = app->Documents()->OpenDocumentFile(folder.File("missing.skt"));
  testing::ProcessEvents();
  ASSERT_NE(opened, nullptr);
  EXPECT_THAT(messages, ElementsAre("Failed to load file! (" + folder.File("missing.skt") +
                                    ": No such file or directory)"));
  EXPECT_EQ(frame->ActiveChildFrame()->GetTitle().utf8_string(), "missing.skt");
}

TEST_F(AppWindowTest, CloseWindowClosesTheDocumentAndClearsTheScene) {
  // Put straight into the scene, so there is something to clear without sketching.
  app->GetScene().AppendObject();
  EXPECT_TRUE(frame->RunCommand(kCmdCloseWindow));
  testing::ProcessEvents();
  EXPECT_EQ(frame->ActiveChildFrame(), nullptr);
  EXPECT_THAT(app->Documents()->Documents(), IsEmpty());
  EXPECT_TRUE(app->GetScene().ObjectList.empty());
  // CurrentObject points into ObjectList, so it must become null when the list is emptied or it
  // would dangle.
  EXPECT_EQ(app->GetScene().CurrentObject, nullptr);
  EXPECT_EQ(frame->GetTitle().utf8_string(), "Brisel 1.0");
  // With no document only the frame and application commands remain.
  EXPECT_FALSE(frame->CommandState(kCmdFileSave).Enabled);
  EXPECT_TRUE(frame->CommandState(kCmdFileNew).Enabled);
  EXPECT_TRUE(frame->RunCommand(kCmdFileNew));
  testing::ProcessEvents();
  ASSERT_NE(frame->ActiveChildFrame(), nullptr);
}

TEST_F(AppWindowTest, NewWindowShowsTheSameDocumentUnderNumberedTitles) {
  const std::string title = child->Document().Title();
  EXPECT_TRUE(frame->RunCommand(kCmdNewWindow));
  testing::ProcessEvents();
  ASSERT_EQ(child->Document().Windows().size(), 2u);
  // child is still the first window; opening the second renumbers it too, and closing the second
  // takes the suffix away again.
  EXPECT_EQ(child->GetTitle().utf8_string(), title + ":1");
  // Closing one of two windows leaves the document open.
  frame->ActiveChildFrame()->Close();
  testing::ProcessEvents();
  ASSERT_EQ(app->Documents()->Documents().size(), 1u);
  EXPECT_EQ(child->GetTitle().utf8_string(), title);
}

TEST_F(AppWindowTest, AboutBoxIsModal) {
  std::string caption;
  bool modal = false;
  // Running the About command blocks until the dialog ends, so the inspection is queued beforehand
  // and runs inside the dialog's own event loop.
  app->CallAfter([&] {
    for (wxWindow* window : wxTopLevelWindows) {
      auto* dialog = dynamic_cast<wxDialog*>(window);
      if (dialog == nullptr || !dialog->IsModal()) continue;
      caption = dialog->GetTitle().utf8_string();
      modal = true;
      // Lets RunCommand return; without it the test would hang in the modal loop.
      dialog->EndModal(wxID_OK);
    }
  });
  EXPECT_TRUE(frame->RunCommand(kCmdAbout));
  EXPECT_TRUE(modal);
  EXPECT_EQ(caption, "About Brisel");
}

TEST_F(AppWindowTest, SplashIgnoresCloseUntilAllowedAndFollowsADrag) {
  // The window is destroyed by the toolkit after it closes, not by this test. The weak reference
  // turns null at that moment, so it can be tested safely afterwards.
  wxWeakRef<SplashWindow> splash(new SplashWindow);
  splash->Show();
  testing::ProcessEvents();
  EXPECT_EQ(splash->GetClientSize(), wxSize(SplashWindow::kWidth, SplashWindow::kHeight));

  // Close returns false when the window refuses. Events are processed before checking, since a
  // destruction would be carried out there.
  EXPECT_FALSE(splash->Close());  // Alt+F4 and the like
  testing::ProcessEvents();
  ASSERT_TRUE(splash);
  EXPECT_TRUE(splash->IsShown());

  const wxPoint start = splash->GetPosition();
  const auto send = [&splash](wxEventType type, wxPoint at) {
    wxMouseEvent event(type);
    event.SetPosition(at);
    // The button counts as held for the press and the motion, but no longer for the release.
    event.m_leftDown = type != wxEVT_LEFT_UP;
    splash->GetEventHandler()->ProcessEvent(event);
  };
  send(wxEVT_LEFT_DOWN, {10, 10});
  send(wxEVT_MOTION, {60, 40});
  send(wxEVT_LEFT_UP, {60, 40});
  testing::ProcessEvents();
  // The pointer went from (10, 10) to (60, 40), hence the shift by (50, 30). The release at the
  // same point must not add a second move.
  EXPECT_EQ(splash->GetPosition(), start + wxSize(50, 30));

  splash->AllowClose();
  EXPECT_TRUE(splash->Close());
  testing::ProcessEvents();
  EXPECT_FALSE(splash);
}

}  // namespace
}  // namespace brisel
