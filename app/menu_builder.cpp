/*
 * Turns menu tables into wxMenu objects and later swaps the recent-file entries inside a finished
 * menu bar. Both steps translate between command ids and toolkit ids, so an item can be recognised
 * again by its command.
 */
#include "app/menu_builder.h"

#include <wx/menu.h>

#include "app/recent_file_list.h"
#include "core/command_ids.h"

namespace brisel {
namespace {

wxString Text(std::string_view text) { return wxString::FromUTF8(text.data(), text.size()); }

wxMenu* BuildMenu(const MenuSpec& spec) {
  auto* menu = new wxMenu;
  for (const MenuItemSpec& item : spec.Items) {
    if (item.Id == kSeparator) {
      menu->AppendSeparator();
      continue;
    }
    const wxItemKind kind = IsCheckCommand(item.Id) ? wxITEM_CHECK : wxITEM_NORMAL;
    menu->Append(ToolkitId(item.Id), Text(item.Text), Text(PromptOf(item.Id).Status), kind);
  }
  return menu;
}

}  // namespace

wxMenuBar* BuildMenuBar(std::span<const MenuSpec> menus) {
  auto* menuBar = new wxMenuBar;
  for (const MenuSpec& spec : menus) menuBar->Append(BuildMenu(spec), Text(spec.Title));
  return menuBar;
}

void UpdateRecentFileItems(wxMenuBar& menuBar, const std::vector<std::string>& files) {
  for (size_t m = 0; m < menuBar.GetMenuCount(); ++m) {
    wxMenu* menu = menuBar.GetMenu(m);
    int position = -1;
    // The index advances just when an item is kept, because destroying one moves the next into its
    // place. With recent entries at 4, 5 and 6, all three are removed at index 4, and position
    // remembers 4 for the inserts below.
    for (size_t i = 0; i < menu->GetMenuItemCount();) {
      wxMenuItem* item = menu->FindItemByPosition(i);
      if (IsRecentFileCommand(CommandOfToolkitId(item->GetId()))) {
        if (position < 0) position = static_cast<int>(i);
        menu->Destroy(item);
      } else {
        ++i;
      }
    }
    if (position < 0) continue;
    const wxString prompt = Text(PromptOf(kCmdRecentFile).Status);
    if (files.empty()) {
      // The placeholder keeps a recent-file id in the menu. Without it, the next update would find
      // no position at which to insert.
      menu->Insert(static_cast<size_t>(position), ToolkitId(kCmdRecentFile), "Recent File", prompt);
      continue;
    }
    for (size_t i = 0; i < files.size() && i < kRecentFileCapacity; ++i)
      menu->Insert(static_cast<size_t>(position) + i, ToolkitId(kCmdRecentFile + static_cast<int>(i)),
                   wxString::FromUTF8(RecentFileMenuText(i, files[i])), prompt);
  }
}

}  // namespace brisel
