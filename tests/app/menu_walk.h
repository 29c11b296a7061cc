#pragma once

#include <string>

class wxFrame;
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

}  // namespace brisel::testing
