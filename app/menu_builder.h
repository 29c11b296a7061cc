#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/command_table.h"

class wxMenuBar;

namespace brisel {

// A menu bar from its table: titles, texts with their accelerators, the
// status prompts as help strings, check items for the check commands.
wxMenuBar* BuildMenuBar(std::span<const MenuSpec> menus);

// Puts the recent files in place of the File menu's "Recent File" entry
// (which stays, greyed by its state handler, while the list is empty).
void UpdateRecentFileItems(wxMenuBar& menuBar, const std::vector<std::string>& files);

}  // namespace brisel
