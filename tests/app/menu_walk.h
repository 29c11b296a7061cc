#pragma once

#include <string>
#include <vector>

class wxFrame;
class wxMenuBar;
class wxToolBar;
class wxWindow;

namespace brisel::testing {

// Chooses a menu item with the real keyboard, as a person does: F10 opens
// the frame's menu bar, Right goes on to the menu titled `menu`, Down to
// the item of command `commandId` and Return chooses it. The keys go to
// `keyboard`, which gets the pointer over it (without a window manager the
// keyboard follows the pointer). Returns once Return is sent: the item's
// command runs in the event loop after it, so the caller waits for what
// the command does. Each step that never comes fails the test.
void ChooseFromMenu(wxFrame& frame, wxWindow& keyboard, const std::string& menu, int commandId);

// An item of a menu bar or a toolbar as shown once the toolkit has asked
// for the states of them all.
struct ShownItem {
  int CommandId;
  std::string Label;  // the menu title and item text, or the tool tip
  bool Enabled;
};

// Every item of every menu, in order; separators left out.
std::vector<ShownItem> MenuBarItems(wxMenuBar& menuBar);
// Every tool, in order; separators left out.
std::vector<ShownItem> ToolBarItems(wxToolBar& toolBar);

}  // namespace brisel::testing
