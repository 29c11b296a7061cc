// Keys typed into the 3-D view with the real keyboard through the X server:
// Alt with a letter opens the menu it names, a plain letter is the view's.
// Needs a display (Xvfb in CI).
#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <memory>

#include "app/cfolvenrix_app.h"
#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/view_canvas.h"
#include "app_harness.h"
#include "view/cfolvenrix_view.h"

namespace brisel {
namespace {

// Typing reaches whatever window has the focus of the one keyboard of the
// display, so each test runs on a display of its own.
class MenuKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ranElsewhere = testing::RerunOnPrivateDisplay();
    if (ranElsewhere) return;
    app = testing::StartApplication();
    if (app == nullptr) GTEST_SKIP() << "no display to start the desktop program on";
    frame = app->MainFrame();
    ASSERT_NE(frame, nullptr);
    child = testing::FreshDocumentWindow(*app);
    ASSERT_NE(child, nullptr);
    frame->Bind(wxEVT_MENU_OPEN, &MenuKeysTest::MenuOpened, this);
    child->Bind(wxEVT_MENU_OPEN, &MenuKeysTest::MenuOpened, this);
    // Without a window manager the keyboard follows the pointer.
    pointer = std::make_unique<testing::Pointer>(child->Canvas());
    const wxSize size = child->Canvas().GetClientSize();
    pointer->MoveTo({size.GetWidth() / 2, size.GetHeight() / 2});
    child->Canvas().SetFocus();
    testing::ProcessEvents();
  }

  void TearDown() override {
    if (app == nullptr) return;
    pointer.reset();
    frame->Unbind(wxEVT_MENU_OPEN, &MenuKeysTest::MenuOpened, this);
    if (child != nullptr) child->Unbind(wxEVT_MENU_OPEN, &MenuKeysTest::MenuOpened, this);
  }

  void MenuOpened(wxMenuEvent& event) {
    if (opened == nullptr) opened = event.GetMenu();
    event.Skip();
  }

  // Types Alt with the letter; true once a menu has opened (it is closed again).
  bool AltOpensAMenu(char letter) {
    opened = nullptr;
    wxUIActionSimulator keyboard;
    keyboard.Char(letter, wxMOD_ALT);
    for (int round = 0; round < 400 && opened == nullptr; ++round) {
      testing::ProcessEvents();
      if (opened == nullptr) wxMilliSleep(5);
    }
    if (opened == nullptr) return false;
    keyboard.Char(WXK_ESCAPE);
    testing::ProcessEvents();
    return true;
  }

  // The menu of the document window's menu bar with that title.
  wxMenu* DocumentMenu(const char* title) {
    wxMenuBar& menuBar = *child->GetMenuBar();
    const int index = menuBar.FindMenu(title);
    return index == wxNOT_FOUND ? nullptr : menuBar.GetMenu(static_cast<size_t>(index));
  }

  CFolvenrixApp* app = nullptr;
  CMainFrame* frame = nullptr;
  CChildFrame* child = nullptr;
  std::unique_ptr<testing::Pointer> pointer;
  wxMenu* opened = nullptr;
  bool ranElsewhere = false;  // the test's verdict came from its run on a display of its own
};

TEST_F(MenuKeysTest, AltWithALetterOpensItsMenuAndThePlainLetterIsTheViews) {
  if (ranElsewhere) return;
  const DisplayState& display = child->Document().State().Display;
  const struct {
    char Letter;
    const char* Menu;
  } cases[] = {{'f', "&File"}, {'t', "&Transform"}};
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.Menu);
    ASSERT_TRUE(AltOpensAMenu(entry.Letter));
    EXPECT_EQ(opened, DocumentMenu(entry.Menu));
  }
  // Alt+T was the menu's: the view's 't' did not toggle the triangles...
  EXPECT_FALSE(display.ShowTriangles);
  // ...which the letter alone does.
  pointer->Type("t");
  EXPECT_TRUE(display.ShowTriangles);
}

}  // namespace
}  // namespace brisel
