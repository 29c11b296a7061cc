// Finding one's way in the real program: Help > Keys and Mouse chosen with
// the real keyboard, the status bar's state field, and a model file
// dropped on the main window. Needs a display (Xvfb in CI).
//
// A real drag and drop from another program (the X drag-and-drop protocol)
// cannot be made from a test, so the drop tests hand the paths straight to
// the main window's drop target, as the toolkit does once a drop arrives.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/dnd.h>
#include <wx/listctrl.h>
#include <wx/statusbr.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/cfolvenrix_app.h"
#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/view_canvas.h"
#include "app_harness.h"
#include "core/command_ids.h"
#include "document/file_commands.h"
#include "menu_walk.h"
#include "support/temp_folder.h"
#include "view/cfolvenrix_view.h"

namespace brisel {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

// Every row of every list of the window, its cells in column order.
std::vector<std::vector<std::string>> ListedRows(wxWindow& window) {
  std::vector<std::vector<std::string>> rows;
  if (auto* list = dynamic_cast<wxListCtrl*>(&window)) {
    for (long item = 0; item < list->GetItemCount(); ++item) {
      std::vector<std::string>& cells = rows.emplace_back();
      for (int column = 0; column < list->GetColumnCount(); ++column)
        cells.push_back(list->GetItemText(item, column).utf8_string());
    }
  }
  for (wxWindow* child : window.GetChildren()) {
    std::vector<std::vector<std::string>> more = ListedRows(*child);
    rows.insert(rows.end(), more.begin(), more.end());
  }
  return rows;
}

// Choosing from the menu is real keyboard input: a display of its own.
class KeysAndMouseWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ranElsewhere = testing::RerunOnPrivateDisplay();
    if (ranElsewhere) return;
    app = testing::StartApplication();
    if (app == nullptr) GTEST_SKIP() << "no display to start the desktop program on";
    child = testing::FreshDocumentWindow(*app);
    ASSERT_NE(child, nullptr);
  }

  CFolvenrixApp* app = nullptr;
  CChildFrame* child = nullptr;
  bool ranElsewhere = false;
};

TEST_F(KeysAndMouseWindowTest, HelpMenuOpensAListOfTheKeysGesturesModesAndShortcuts) {
  if (ranElsewhere) return;
  testing::ChooseFromMenu(*child, child->Canvas(), "Help", kCmdKeysAndMouse);
  ASSERT_TRUE(testing::WaitFor([this] {
    return app->KeysAndMouseWindow() != nullptr && app->KeysAndMouseWindow()->IsShownOnScreen();
  }));
  wxDialog& window = *app->KeysAndMouseWindow();
  EXPECT_FALSE(window.IsModal());
  const std::vector<std::vector<std::string>> rows = ListedRows(window);
  const auto listed = [&rows](const std::string& first, const std::string& part) {
    return std::any_of(rows.begin(), rows.end(), [&](const std::vector<std::string>& cells) {
      return cells.front() == first &&
             std::any_of(cells.begin() + 1, cells.end(),
                         [&part](const std::string& cell) { return cell.find(part) != std::string::npos; });
    });
  };
  EXPECT_TRUE(listed("Space", "Reset"));
  EXPECT_TRUE(listed("t", "Triangulation"));
  EXPECT_TRUE(listed("Right drag", "Skeleton"));
  EXPECT_TRUE(listed("Ctrl+Left release", "Every mode"));
  EXPECT_TRUE(listed("Skeleton", "Display > Skeleton"));
  EXPECT_TRUE(listed("Ctrl+S", "File > Save"));

  // Closed, it comes back as it was.
  window.Close();
  testing::ProcessEvents();
  EXPECT_FALSE(window.IsShown());
  ASSERT_TRUE(app->MainFrame()->RunCommand(kCmdKeysAndMouse));
  EXPECT_EQ(app->KeysAndMouseWindow(), &window);
  EXPECT_TRUE(window.IsShown());
  window.Close();
}

class ModelDropTest : public testing::DesktopTest {
 protected:
  // What the toolkit does once files are dropped on the main window.
  bool Drop(const std::vector<std::string>& paths) {
    wxArrayString files;
    for (const std::string& path : paths) files.Add(wxString::FromUTF8(path));
    auto* target = dynamic_cast<wxFileDropTarget*>(frame->GetDropTarget());
    if (target == nullptr) return false;
    const bool taken = target->OnDropFiles(10, 10, files);
    testing::ProcessEvents();
    return taken;
  }

  std::string StateField() { return frame->GetStatusBar()->GetStatusText(2).utf8_string(); }

  static std::string Example(const char* name) {
    return std::filesystem::path(std::string(BRISEL_EXAMPLES) + "/" + name).lexically_normal().string();
  }
};

TEST_F(ModelDropTest, ADroppedModelOpensAsFileOpenWouldAndTheStatusBarSaysWhereOneIs) {
  ASSERT_TRUE(Drop({Example("two_objects.skt"), Example("capsule.skt")}));
  CChildFrame* opened = frame->ActiveChildFrame();
  ASSERT_NE(opened, nullptr);
  // The first file only: there is one scene.
  EXPECT_EQ(opened->Document().PathName(), Example("two_objects.skt"));
  EXPECT_EQ(opened->GetTitle().utf8_string(), "two_objects.skt");
  ASSERT_EQ(TheScene().ObjectList.size(), 2u);
  EXPECT_EQ(app->RecentFiles().Files().front(), Example("two_objects.skt"));

  EXPECT_EQ(StateField(), opened->View().StateStatusText());
  EXPECT_THAT(StateField(), StartsWith("Sketch | Object "));
  ASSERT_TRUE(frame->RunCommand(kCmdSkeleton));
  ASSERT_TRUE(frame->RunCommand(kCmdPreviousObject));
  testing::ProcessEvents();
  EXPECT_THAT(StateField(), StartsWith("Skeleton | Object 1 of 2 | Group 1 of "));
}

TEST_F(ModelDropTest, ADroppedFileThatIsNoModelIsReportedAsOpenReportsIt) {
  testing::TempFolder folder;
  const std::string notes = folder.File("notes.txt");
  testing::WriteFile(notes, "not a model\n");
  ASSERT_TRUE(Drop({notes}));
  EXPECT_THAT(messages, ElementsAre(LoadFailureText(notes, "not a model text or document archive")));
  EXPECT_EQ(frame->ActiveChildFrame()->GetTitle().utf8_string(), "notes.txt");
  EXPECT_FALSE(Drop({}));
}

}  // namespace
}  // namespace brisel
