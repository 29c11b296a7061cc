#include "app/accelerators.h"

#include <array>

#include "core/command_ids.h"
#include "core/command_table.h"

namespace brisel {

wxAcceleratorTable MainAccelerators() {
  std::array entries{
      wxAcceleratorEntry(wxACCEL_CTRL, 'N', ToolkitId(kCmdFileNew)),
      wxAcceleratorEntry(wxACCEL_CTRL, 'O', ToolkitId(kCmdFileOpen)),
      wxAcceleratorEntry(wxACCEL_CTRL, 'S', ToolkitId(kCmdFileSave)),
      wxAcceleratorEntry(wxACCEL_CTRL, 'P', ToolkitId(kCmdPrint)),
      wxAcceleratorEntry(wxACCEL_CTRL, 'Z', ToolkitId(kCmdEditUndo)),
      wxAcceleratorEntry(wxACCEL_CTRL, 'Y', ToolkitId(kCmdEditRedo)),
      wxAcceleratorEntry(wxACCEL_CTRL | wxACCEL_SHIFT, 'Z', ToolkitId(kCmdEditRedo)),
      wxAcceleratorEntry(wxACCEL_CTRL, 'X', ToolkitId(kCmdEditCut)),
      wxAcceleratorEntry(wxACCEL_CTRL, 'C', ToolkitId(kCmdEditCopy)),
      wxAcceleratorEntry(wxACCEL_CTRL, 'V', ToolkitId(kCmdEditPaste)),
      wxAcceleratorEntry(wxACCEL_ALT, WXK_BACK, ToolkitId(kCmdEditUndo)),
      wxAcceleratorEntry(wxACCEL_SHIFT, WXK_DELETE, ToolkitId(kCmdEditCut)),
      wxAcceleratorEntry(wxACCEL_CTRL, WXK_INSERT, ToolkitId(kCmdEditCopy)),
      wxAcceleratorEntry(wxACCEL_SHIFT, WXK_INSERT, ToolkitId(kCmdEditPaste)),
      wxAcceleratorEntry(wxACCEL_NORMAL, WXK_F6, ToolkitId(kCmdNextPane)),
      wxAcceleratorEntry(wxACCEL_SHIFT, WXK_F6, ToolkitId(kCmdPreviousPane)),
  };
  return wxAcceleratorTable(static_cast<int>(entries.size()), entries.data());
}

}  // namespace brisel
