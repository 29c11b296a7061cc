// The level-of-detail dialog in the real program: opened from the Setting
// menu with the real keyboard, its trackbar moved by keys, OK and Cancel
// pressed with the real pointer. Needs a display (Xvfb in CI).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/progdlg.h>
#include <wx/slider.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/cfolvenrix_app.h"
#include "app/child_frame.h"
#include "app/document_manager.h"
#include "app/lod_dialog.h"
#include "app/main_frame.h"
#include "app/view_canvas.h"
#include "app/wx_framework.h"
#include "app_harness.h"
#include "core/command_ids.h"
#include "document/scene_history.h"
#include "menu_walk.h"

namespace brisel {
namespace {

using ::testing::Contains;

// Each test moves the real pointer and types, so each runs on a display of its own.
class AppLodDialogTest : public ::testing::Test {
 protected:
  // Returning early here does not stop the test body, so each test checks ranElsewhere itself;
  // GTEST_SKIP and a failed ASSERT do stop it. In the first two cases app stays null, which
  // TearDown relies on.
  void SetUp() override {
    ranElsewhere = testing::RerunOnPrivateDisplay();
    if (ranElsewhere) return;
    app = testing::StartApplication();
    if (app == nullptr) GTEST_SKIP() << "no display to start the desktop program on";
    app->Services().SetMessageHook([this](const std::string& text) { messages.push_back(text); });
    testing::AnswerFileDialogsFrom(*app, answers);
    frame = app->MainFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(testing::FreshDocumentWindow(*app), nullptr);
    answers = {std::string(BRISEL_EXAMPLES) + "/capsule.skt"};
    ASSERT_TRUE(frame->RunCommand(kCmdFileOpen));
    testing::ProcessEvents();
    child = frame->ActiveChildFrame();
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(TheScene().ObjectList.size(), 1u);
    // The same dialog object serves every opening, so one binding made before the first is enough
    // to count them all.
    child->LodTarget().Dialog().Bind(wxEVT_INIT_DIALOG, &AppLodDialogTest::DialogShown, this);
  }

  // Runs after a skipped or half-finished SetUp too, hence the null checks. The message hook
  // captures this fixture, so it has to come off before the fixture is destroyed.
  void TearDown() override {
    if (app == nullptr) return;
    if (child != nullptr)
      child->LodTarget().Dialog().Unbind(wxEVT_INIT_DIALOG, &AppLodDialogTest::DialogShown, this);
    app->Services().SetMessageHook(nullptr);
    app->Services().SetFileDialogHook(nullptr);
    app->Services().SetProgressHook(nullptr);
    app->Services().SetProgressDelay(WxFramework::kDefaultProgressDelay);
    TheScene().CubeSize = Scene{}.CubeSize;
    TheScene().CubeBounds = Scene{}.CubeBounds;
  }

  Scene& TheScene() { return app->GetScene(); }
  std::size_t Vertices() { return TheScene().ObjectList.front().Mesh.Vertices.size(); }
  std::size_t UndoSteps() { return app->Documents()->History().UndoCount(); }

  // The dialog handles its initialisation before it shows; what the person
  // does in it comes once it is on the screen.
  void DialogShown(wxInitDialogEvent& event) {
    // Passes the event on, so that the dialog's own initialisation still runs after this handler.
    event.Skip();
    auto& dialog = child->LodTarget().Dialog();
    ++showings;
    // The script is queued rather than run here, because the modal loop that delivers its keys and
    // clicks has not started yet. The script has to close the dialog, or that loop would not end.
    dialog.CallAfter([this, &dialog] {
      for (int round = 0; round < 200 && !dialog.IsShownOnScreen(); ++round) testing::ProcessEvents();
      ASSERT_TRUE(dialog.IsModal());
      // Read before the script presses a key, so this is the position the dialog chose by itself.
      openedAt = Trackbar(dialog).GetValue();
      inDialog(dialog);
    });
  }

  // Looks at direct children only and takes the last slider among them.
  static wxSlider& Trackbar(wxWindow& dialog) {
    wxSlider* trackbar = nullptr;
    for (wxWindow* control : dialog.GetChildren())
      if (auto* slider = dynamic_cast<wxSlider*>(control)) trackbar = slider;
    EXPECT_NE(trackbar, nullptr);
    return *trackbar;
  }

  // Keys to the trackbar, which has the keyboard while the pointer is over it
  // (without a window manager the keyboard follows the pointer).
  static void PressKeys(wxWindow& dialog, const std::vector<int>& keys) {
    wxSlider& trackbar = Trackbar(dialog);
    testing::Pointer(trackbar).MoveTo(
        {trackbar.GetClientSize().GetWidth() / 2, trackbar.GetClientSize().GetHeight() / 2});
    wxUIActionSimulator keyboard;
    for (const int key : keys) {
      // Each key is awaited through the change it makes, so the next one is not sent to a trackbar
      // that lags behind. A key that changes nothing, such as Left at the lower end, costs all 200
      // rounds, at least 0.4 seconds.
      const int before = trackbar.GetValue();
      keyboard.Char(key);
      for (int round = 0; round < 200 && trackbar.GetValue() == before; ++round) {
        testing::ProcessEvents();
        wxMilliSleep(2);
      }
    }
  }

  // Serves the progress dialog as well. A missing button ends only this function, not the script
  // that called it.
  static void Press(wxWindow& dialog, int button) {
    wxWindow* pressed = dialog.FindWindow(button);
    ASSERT_NE(pressed, nullptr);
    for (int round = 0; round < 100 && !pressed->IsShownOnScreen(); ++round) testing::ProcessEvents();
    testing::Pointer(*pressed).Click(
        {pressed->GetClientSize().GetWidth() / 2, pressed->GetClientSize().GetHeight() / 2});
  }

  // Setting > &LOD with the keyboard.
  void OpenFromTheMenu() {
    // The count runs on through the whole test, so the wait compares it with its value from before
    // the menu was used.
    const int before = showings;
    testing::ChooseFromMenu(*child, child->Canvas(), "Setting", kCmdLod);
    ASSERT_TRUE(testing::WaitFor([&] { return showings == before + 1; })) << "the dialog did not open";
  }

  CFolvenrixApp* app = nullptr;
  CMainFrame* frame = nullptr;
  CChildFrame* child = nullptr;
  std::vector<std::string> messages;
  std::deque<std::string> answers;
  // What the test does in the open dialog. It must be set before OpenFromTheMenu, since
  // DialogShown calls it on each opening.
  std::function<void(wxDialog&)> inDialog;
  int showings = 0;
  // Trackbar position at the latest opening, -1 until there has been one.
  int openedAt = -1;
  bool ranElsewhere = false;  // the test's verdict came from its run on a display of its own
};

TEST_F(AppLodDialogTest, OkAtAQuarterSetsTheCubeAndShowsAFinerMesh) {
  if (ranElsewhere) return;
  const std::size_t coarse = Vertices();
  const std::size_t steps = UndoSteps();
  std::string title;
  inDialog = [&](wxDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle().utf8_string(), "Level of Details");
    // One key is one hundredth: 50 less 25 leaves 25, a cube size of 0.25.
    PressKeys(dialog, std::vector<int>(25, WXK_LEFT));
    title = dialog.GetTitle().utf8_string();
    Press(dialog, wxID_OK);
  };
  OpenFromTheMenu();
  testing::ProcessEvents();
  EXPECT_EQ(openedAt, 50);
  EXPECT_EQ(title, "LOD Value: 0.250000");
  EXPECT_EQ(TheScene().CubeSize, 0.25f);
  // Size times bounds comes to 10 in these tests: 0.25 * 40 here, 0.02 * 500 in the aborted run.
  EXPECT_EQ(TheScene().CubeBounds, 40);
  // Halving the cube edge from 0.5 gives a surface roughly four times the vertices, so asking for
  // more than twice leaves a wide margin.
  EXPECT_GT(Vertices(), 2 * coarse);
  EXPECT_EQ(UndoSteps(), steps + 1);

  // The same dialog opens again, at the new size.
  inDialog = [](wxDialog& dialog) {
    // The last showing ended with the LOD value in the title, so opening must have put the plain
    // title back.
    EXPECT_EQ(dialog.GetTitle().utf8_string(), "Level of Details");
    Press(dialog, wxID_CANCEL);
  };
  OpenFromTheMenu();
  EXPECT_EQ(openedAt, 25);
  EXPECT_EQ(showings, 2);
}

TEST_F(AppLodDialogTest, CancelChangesNothing) {
  if (ranElsewhere) return;
  const SceneSnapshot before = SceneSnapshot::Take(TheScene());
  const std::size_t steps = UndoSteps();
  std::string title;
  inDialog = [&](wxDialog& dialog) {
    PressKeys(dialog, std::vector<int>(10, WXK_RIGHT));
    title = dialog.GetTitle().utf8_string();
    Press(dialog, wxID_CANCEL);
  };
  OpenFromTheMenu();
  testing::ProcessEvents();
  // Shows that the ten keys arrived, 50 + 10 = 60. Without this, an unchanged scene could just
  // mean that the trackbar never moved.
  EXPECT_EQ(title, "LOD Value: 0.600000");
  EXPECT_TRUE(before.Matches(TheScene()));  // cube settings and meshes
  EXPECT_EQ(UndoSteps(), steps);
}

TEST_F(AppLodDialogTest, ALongRunFromTheDialogShowsTheProgressDialogWithCancel) {
  if (ranElsewhere) return;
  // Without a delay the progress dialog appears however fast the machine is.
  app->Services().SetProgressDelay(std::chrono::milliseconds(0));
  int progressShown = 0;
  app->Services().SetProgressHook([&progressShown](wxWindow& dialog) {
    ++progressShown;
    EXPECT_TRUE(dynamic_cast<wxProgressDialog*>(&dialog) != nullptr);
    Press(dialog, wxID_CANCEL);
  });
  inDialog = [&](wxDialog& dialog) {
    // Home goes to 0 and two steps to the right make 2, a cube size of 0.02.
    PressKeys(dialog, {WXK_HOME, WXK_RIGHT, WXK_RIGHT});
    Press(dialog, wxID_OK);
  };
  // Drops anything said while the example was opened, so that "aborted" can only come from this
  // run.
  messages.clear();
  OpenFromTheMenu();
  testing::ProcessEvents();
  // Cancelling the run leaves the object without a mesh, yet the new cube settings stay.
  EXPECT_EQ(TheScene().CubeSize, 0.02f);
  EXPECT_EQ(TheScene().CubeBounds, 500);
  EXPECT_EQ(progressShown, 1);
  EXPECT_THAT(messages, Contains("aborted"));
  EXPECT_TRUE(TheScene().ObjectList.front().Mesh.Empty());
  EXPECT_TRUE(frame->IsEnabled());
}

}  // namespace
}  // namespace brisel
