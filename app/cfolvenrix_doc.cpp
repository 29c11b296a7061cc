#include "app/cfolvenrix_doc.h"


#include "app/document_manager.h"
#include "document/file_commands.h"
#include "sketch/poly_commands.h"
#include "sketch/skeleton_inflation.h"
#include "view/command_ids.h"

namespace brisel {

CFolvenrixDoc::CFolvenrixDoc(Scene& scene, Framework& framework, DocumentManager& manager)
    : scene_(scene), framework_(framework), manager_(manager) {}

void CFolvenrixDoc::RemoveWindow(DocumentWindow& window) { std::erase(windows_, &window); }

void CFolvenrixDoc::UpdateAllViews() {
  for (DocumentWindow* window : windows_) window->Redraw();
}

void CFolvenrixDoc::OnOpenDocument(const std::string& path) {
  OpenDocument(path, scene_, state_, framework_);
}

bool CFolvenrixDoc::OnSaveDocument(const std::string& path) {
  return SaveDocument(path, scene_, state_, framework_);
}

void CFolvenrixDoc::ToggleExclusiveStyle(bool& style, bool& other) {
  style = !style;
  if (style) other = false;
  UpdateAllViews();
}

bool CFolvenrixDoc::OnCommand(int id) {
  DisplayState& display = state_.Display;
  switch (id) {
    case kCmdFileClose:
    case kCmdCloseWindow:
      manager_.CloseDocument(*this);  // the windows go soon after, the document with the last
      return true;
    case kCmdFileSave:
      manager_.SaveDocument(*this, false);
      return true;
    case kCmdFileSaveAs:
      manager_.SaveDocument(*this, true);
      return true;
    case kCmdImportText:
      ImportTextCommand(scene_, state_, framework_);
      UpdateAllViews();
      return true;
    case kCmdExportText:
      ExportTextCommand(scene_, framework_);
      return true;
    case kCmdExportObj:
      ExportObjCommand(scene_, framework_);
      return true;
    case kCmdTriangleLoad:
      LoadPolyCommand(scene_, state_, framework_);
      UpdateAllViews();
      return true;
    case kCmdTriangleSave:
      SavePolyCommand(state_, framework_);
      return true;
    case kCmdSmoothing:
      SmoothingCommand(scene_, state_);
      UpdateAllViews();
      return true;
    case kCmdCartoonEffects:
      ToggleExclusiveStyle(display.CartoonOutline, display.Transparent);
      return true;
    case kCmdChangeDrawingState:
      ToggleExclusiveStyle(display.Transparent, display.CartoonOutline);
      return true;
    default:
      return false;
  }
}

std::optional<CommandUiState> CFolvenrixDoc::OnUpdateCommand(int id) {
  switch (id) {
    case kCmdFileClose:
    case kCmdCloseWindow:
    case kCmdFileSave:
    case kCmdFileSaveAs:
    case kCmdImportText:
    case kCmdExportText:
    case kCmdExportObj:
    case kCmdTriangleLoad:
    case kCmdTriangleSave:
    case kCmdSmoothing:
      return CommandUiState{};
    case kCmdCartoonEffects:
      return CommandUiState{true, state_.Display.CartoonOutline};
    case kCmdChangeDrawingState:
      return CommandUiState{true, state_.Display.Transparent};
    default:
      return std::nullopt;
  }
}

}  // namespace brisel
