#pragma once

#include <span>

class wxToolBar;

namespace brisel {

// Adds the commands' tools (kSeparator between groups) with their pictures
// of the given side, tool tips and status prompts; check commands become
// toggle tools. False when the toolkit refuses the toolbar.
bool PopulateToolBar(wxToolBar& toolBar, std::span<const int> commands, int iconSize);

}  // namespace brisel
