/*
 * Turns the toolkit-free accelerator rows into wxWidgets entries, translating the modifiers, the
 * key and the command id of each row.
 */
#include "app/accelerators.h"

#include <vector>

#include "core/accelerator_table.h"
#include "core/command_table.h"

namespace brisel {
namespace {

int ToolkitKey(int key) {
  switch (key) {
    case kKeyBackspace:
      return WXK_BACK;
    case kKeyDelete:
      return WXK_DELETE;
    case kKeyInsert:
      return WXK_INSERT;
    case kKeyF6:
      return WXK_F6;
    default:
      // Any other code goes to the toolkit unchanged.
      return key;
  }
}

int ToolkitFlags(const AcceleratorSpec& accelerator) {
  // Modifiers are bits: Ctrl with Shift gives wxACCEL_CTRL | wxACCEL_SHIFT.
  int flags = wxACCEL_NORMAL;
  if (accelerator.Ctrl) flags |= wxACCEL_CTRL;
  if (accelerator.Shift) flags |= wxACCEL_SHIFT;
  if (accelerator.Alt) flags |= wxACCEL_ALT;
  return flags;
}

}  // namespace

wxAcceleratorTable MainAccelerators() {
  std::vector<wxAcceleratorEntry> entries;
  for (const AcceleratorSpec& accelerator : MainAcceleratorSpecs())
    entries.emplace_back(ToolkitFlags(accelerator), ToolkitKey(accelerator.Key),
                         ToolkitId(accelerator.Command));
  // The table copies the entries, so the local vector may go.
  return wxAcceleratorTable(static_cast<int>(entries.size()), entries.data());
}

}  // namespace brisel
