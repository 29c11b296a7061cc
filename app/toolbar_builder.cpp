/*
 * Turns a list of command ids into tools in the same order, with texts from the command table and
 * pictures from ToolIcon. The bitmap size is set before the tools are added, and Realize comes
 * last.
 */
#include "app/toolbar_builder.h"

#include <wx/toolbar.h>

#include "app/tool_icons.h"
#include "core/command_table.h"

namespace brisel {
namespace {

wxString Text(std::string_view text) { return wxString::FromUTF8(text.data(), text.size()); }

}  // namespace

bool PopulateToolBar(wxToolBar& toolBar, std::span<const int> commands, int iconSize) {
  toolBar.SetToolBitmapSize(wxSize(iconSize, iconSize));
  for (const int id : commands) {
    if (id == kSeparator) {
      toolBar.AddSeparator();
      continue;
    }
    const CommandPrompt prompt = PromptOf(id);
    const wxItemKind kind = IsCheckCommand(id) ? wxITEM_CHECK : wxITEM_NORMAL;
    if (toolBar.AddTool(ToolkitId(id), wxString(), ToolIcon(id, iconSize), wxNullBitmap, kind,
                        Text(prompt.ToolTip), Text(prompt.Status)) == nullptr)
      return false;
  }
  return toolBar.Realize();
}

}  // namespace brisel
