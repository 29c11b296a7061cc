// The reference picture in the real program: loaded from the File menu with
// the real keyboard, seen in the window's pixels behind the scene, switched
// off from the Display menu, kept for new document windows, and told when
// it cannot be read. Needs a display (Xvfb in CI).
#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/cfolvenrix_app.h"
#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/view_canvas.h"
#include "app_harness.h"
#include "core/command_ids.h"
#include "core/command_table.h"
#include "menu_walk.h"
#include "support/picture_files.h"
#include "support/temp_folder.h"

namespace brisel {
namespace {

using testing::Rgb;
using testing::Rgba;

constexpr Rgba kRed{220, 40, 40, 255};
constexpr Rgba kGreen{40, 180, 60, 255};

// A colour at the default opacity, half over the white background.
bool HalfSeen(const Rgb& pixel, const Rgba& colour) {
  for (std::size_t i = 0; i < 3; ++i)
    if (std::abs(pixel[i] - (colour[i] + 255) / 2) > 6) return false;
  return true;
}
bool IsWhite(const Rgb& p) { return p[0] > 250 && p[1] > 250 && p[2] > 250; }

class AppReferenceImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The File menu is walked with the real keyboard: a display of its own.
    ranElsewhere = testing::RerunOnPrivateDisplay();
    if (ranElsewhere) return;
    app = testing::StartApplication();
    if (app == nullptr) GTEST_SKIP() << "no display to start the desktop program on";
    app->Services().SetMessageHook([this](const std::string& text) { messages.push_back(text); });
    app->Services().SetSaveQuestionHook([](const std::string&) { return SaveAnswer::DontSave; });
    testing::AnswerFileDialogsFrom(*app, answers);
    frame = app->MainFrame();
    ASSERT_NE(frame, nullptr);
    OpenFreshWindow();
    ASSERT_TRUE(testing::WritePicture(testing::TwoHalvesPicture(200, 100, kRed, kGreen), picture));
  }

  void TearDown() override {
    if (app == nullptr) return;
    recorder.reset();
    app->Services().SetMessageHook(nullptr);
    app->Services().SetFileDialogHook(nullptr);
    app->Services().SetSaveQuestionHook(nullptr);
  }

  void OpenFreshWindow() {
    recorder.reset();
    child = testing::FreshDocumentWindow(*app);
    ASSERT_NE(child, nullptr);
    recorder = std::make_unique<testing::FrameRecorder>(child->Canvas());
  }

  ReferenceImageState& Image() { return child->Document().State().Display.ReferenceImage; }

  const testing::FrameImage& Redrawn() {
    child->Canvas().Refresh(false);
    EXPECT_TRUE(recorder->WaitForFrame());
    return recorder->Last();
  }

  // The pixels a quarter of the way in from the left and from the right, halfway down.
  std::array<Rgb, 2> Sides() {
    const testing::FrameImage& shown = Redrawn();
    return {shown.Pixel(shown.Width / 4, shown.Height / 2),
            shown.Pixel(3 * shown.Width / 4, shown.Height / 2)};
  }

  wxMenuItem& MenuItem(int id) {
    wxMenuBar& menuBar = *child->GetMenuBar();
    menuBar.UpdateMenus();
    wxMenuItem* item = menuBar.FindItem(ToolkitId(id));
    EXPECT_NE(item, nullptr) << id;
    return *item;
  }

  // A menu item chosen: the command event the toolkit sends.
  void Choose(int id) {
    wxCommandEvent event(wxEVT_MENU, ToolkitId(id));
    event.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(event);
    testing::ProcessEvents();
  }

  template <class Condition>
  static void WaitUntil(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition() && std::chrono::steady_clock::now() < deadline) testing::ProcessEvents();
  }

  CFolvenrixApp* app = nullptr;
  CMainFrame* frame = nullptr;
  CChildFrame* child = nullptr;
  std::unique_ptr<testing::FrameRecorder> recorder;
  std::vector<std::string> messages;
  std::deque<std::string> answers;
  testing::TempFolder folder;
  std::string picture = folder.File("drawing.png");
  bool ranElsewhere = false;
};

TEST_F(AppReferenceImageTest, APictureFromTheFileMenuShowsBehindTheSceneUntilSwitchedOff) {
  if (ranElsewhere) return;
  EXPECT_FALSE(MenuItem(kCmdReferenceImage).IsEnabled()) << "greyed without a picture";
  const auto [leftBefore, rightBefore] = Sides();
  EXPECT_TRUE(IsWhite(leftBefore));
  EXPECT_TRUE(IsWhite(rightBefore));

  answers = {picture};
  testing::ChooseFromMenu(*child, child->Canvas(), "File", kCmdLoadReferenceImage);
  WaitUntil([this] { return Image().Picture != nullptr; });
  ASSERT_NE(Image().Picture, nullptr);
  EXPECT_TRUE(messages.empty());
  const auto [left, right] = Sides();
  EXPECT_TRUE(HalfSeen(left, kRed)) << left[0] << " " << left[1] << " " << left[2];
  EXPECT_TRUE(HalfSeen(right, kGreen)) << right[0] << " " << right[1] << " " << right[2];
  EXPECT_TRUE(MenuItem(kCmdReferenceImage).IsEnabled());
  EXPECT_TRUE(MenuItem(kCmdReferenceImage).IsChecked());

  Choose(kCmdReferenceImage);
  EXPECT_FALSE(MenuItem(kCmdReferenceImage).IsChecked());
  const auto [leftOff, rightOff] = Sides();
  EXPECT_TRUE(IsWhite(leftOff));
  EXPECT_TRUE(IsWhite(rightOff));

  // A new document window shows the kept picture again.
  OpenFreshWindow();
  ASSERT_NE(Image().Picture, nullptr);
  EXPECT_EQ(Image().Path, picture);
  EXPECT_TRUE(HalfSeen(Sides()[0], kRed));
}

TEST_F(AppReferenceImageTest, AnUnreadablePictureIsToldByName) {
  if (ranElsewhere) return;
  const std::string notes = folder.File("notes.png");
  testing::WriteFile(notes, "not a picture at all\n");
  answers = {notes};
  Choose(kCmdLoadReferenceImage);
  EXPECT_EQ(messages, std::vector<std::string>{"Failed to load reference image! (" + notes +
                                               ": not a PNG or JPEG picture)"});
  EXPECT_EQ(Image().Picture, nullptr);
  EXPECT_TRUE(IsWhite(Sides()[0]));
}

TEST_F(AppReferenceImageTest, AKeptPictureThatIsGoneIsDroppedWithAStatusLine) {
  if (ranElsewhere) return;
  answers = {picture};
  Choose(kCmdLoadReferenceImage);
  ASSERT_NE(Image().Picture, nullptr);
  std::filesystem::remove(picture);

  frame->SetStatusText("", 0);
  OpenFreshWindow();
  EXPECT_EQ(Image().Picture, nullptr);
  EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0).utf8_string(),
            "Reference image dropped (" + picture + ": No such file or directory)");
  EXPECT_TRUE(messages.empty()) << "no message box";

  // Dropped from the profile: the next window has nothing to say.
  frame->SetStatusText("", 0);
  OpenFreshWindow();
  EXPECT_EQ(Image().Picture, nullptr);
  EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0).utf8_string(), "");
}

}  // namespace
}  // namespace brisel
