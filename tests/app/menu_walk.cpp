/*
 * Drives a frame's menu bar with simulated key presses and picks one item by its command.
 * MenuWatch records which menu opened and which item was highlighted last, and ChooseFromMenu
 * reads those records after each key to decide on the next one. The handlers must therefore stay
 * bound for the whole walk.
 */
#include "menu_walk.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <functional>
#include <vector>

#include "app_harness.h"
#include "core/command_table.h"

namespace brisel::testing {
namespace {

// The menu that opened and the item highlighted last, as told to the frame
// or to any window it lies in (a document window's menu events may reach
// the main window instead).
class MenuWatch {
 public:
  explicit MenuWatch(wxFrame& frame) {
    for (wxWindow* window = &frame; window != nullptr; window = window->GetParent()) {
      window->Bind(wxEVT_MENU_OPEN, &MenuWatch::Opened, this);
      window->Bind(wxEVT_MENU_HIGHLIGHT, &MenuWatch::Highlighted, this);
      watched_.push_back(window);
    }
  }
  ~MenuWatch() {
    // Unbind has to get the same arguments as Bind, and the watched windows must outlive the
    // watch.
    for (wxWindow* window : watched_) {
      window->Unbind(wxEVT_MENU_OPEN, &MenuWatch::Opened, this);
      window->Unbind(wxEVT_MENU_HIGHLIGHT, &MenuWatch::Highlighted, this);
    }
  }
  MenuWatch(const MenuWatch&) = delete;
  MenuWatch& operator=(const MenuWatch&) = delete;

  wxMenu* opened = nullptr;
  int highlighted = 0;

 private:
  void Opened(wxMenuEvent& event) {
    opened = event.GetMenu();
    event.Skip();
  }
  void Highlighted(wxMenuEvent& event) {
    highlighted = event.GetMenuId();
    event.Skip();
  }

  std::vector<wxWindow*> watched_;
};

}  // namespace

void ChooseFromMenu(wxFrame& frame, wxWindow& keyboard, const std::string& menu, int commandId) {
  wxMenuBar* menuBar = frame.GetMenuBar();
  ASSERT_NE(menuBar, nullptr);
  const int position = menuBar->FindMenu(menu);
  ASSERT_NE(position, wxNOT_FOUND) << menu;
  wxMenu* wanted = menuBar->GetMenu(static_cast<size_t>(position));
  const int item = ToolkitId(commandId);
  keyboard.SetFocus();
  const wxSize size = keyboard.GetClientSize();
  Pointer(keyboard).MoveTo({size.GetWidth() / 2, size.GetHeight() / 2});

  wxUIActionSimulator keys;
  {
    MenuWatch watch(frame);
    keys.Char(WXK_F10);
    EXPECT_TRUE(WaitFor([&] { return watch.opened != nullptr; })) << "F10 opened no menu";
    // At most one Right per menu, enough to pass every title. Clearing `opened` first makes the
    // wait end on the next menu's event and not on the one already recorded.
    for (size_t right = 0; right < menuBar->GetMenuCount() && watch.opened != wanted; ++right) {
      watch.opened = nullptr;
      keys.Char(WXK_RIGHT);
      WaitFor([&] { return watch.opened != nullptr; });
    }
    ASSERT_EQ(watch.opened, wanted) << menu;
    // Forgets what opening the menu may have highlighted, so the first Down shows up as a change
    // from 0.
    watch.highlighted = 0;
    for (size_t down = 0; down <= wanted->GetMenuItemCount() && watch.highlighted != item; ++down) {
      const int before = watch.highlighted;
      keys.Char(WXK_DOWN);
      WaitFor([&] { return watch.highlighted != before; });
    }
    ASSERT_EQ(watch.highlighted, item) << menu << " has no item " << commandId;
  }
  // The watch's block has ended, so its handlers are unbound before the command can run.
  keys.Char(WXK_RETURN);
}

}  // namespace brisel::testing
