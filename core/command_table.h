#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace brisel {

// A menu entry; an id of kSeparator is a separator line.
inline constexpr int kSeparator = 0;

struct MenuItemSpec {
  int Id = kSeparator;
  std::string_view Text;
};

struct MenuSpec {
  std::string_view Title;
  std::span<const MenuItemSpec> Items;
};

// Menu 128, shown while no document window is open.
std::span<const MenuSpec> MainFrameMenus();
// Menu 129, shown by every document window.
std::span<const MenuSpec> DocumentMenus();

// The tools of the two toolbars in order, kSeparator between groups: 128
// (16-pixel pictures, docked at the top) and 133 (24-pixel pictures, left).
std::span<const int> MainToolbarCommands();
std::span<const int> ShapeToolbarCommands();

// A command's status-line prompt and, after its "\n", its tool tip; both
// empty for a command without prompt.
struct CommandPrompt {
  std::string_view Status;
  std::string_view ToolTip;
};
CommandPrompt PromptOf(int id);

// Commands whose menu items and tools show a check mark while their state
// handler says so.
bool IsCheckCommand(int id);

// The recent-file entries of the File menus: the placeholder's id and the
// ids that follow it, one per listed file.
inline constexpr int kRecentFileCapacity = 4;
bool IsRecentFileCommand(int id);

// The toolkit numbers menu items and tools below 32768; the program's
// command numbers start there, so items carry the command number less 32768.
inline constexpr int kToolkitIdOffset = 0x8000;
constexpr int ToolkitId(int commandId) { return commandId - kToolkitIdOffset; }
constexpr int CommandOfToolkitId(int toolkitId) { return toolkitId + kToolkitIdOffset; }

// Whether an id belongs to the program's command table (menus, toolbars,
// accelerators, recent files); only these are routed and state-updated.
bool IsTableCommand(int id);

// Where a command sits in the menus, as a person reads it: "Transform >
// Rotate and Zoom" (a document window's menus first); empty when in none.
std::string MenuPathOf(int id);

// The command a name stands for, as a person reads it off the menus and tool
// tips: "&Polygonize" is "Polygonize", the tool tip " Mirror" is "Mirror";
// case is ignored. Where a name is both the program's and the framework's
// (the Action menu's "&Cut" and the Edit menu's "Cu&t"), it is the program's.
std::optional<int> FindCommandByName(std::string_view name);

}  // namespace brisel
