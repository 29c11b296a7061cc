#include "document/document_commands.h"

#include "document/file_commands.h"
#include "document/fit_mesh_command.h"
#include "document/poly_commands.h"
#include "editing/block_shape.h"
#include "editing/mesh_fitting.h"
#include "editing/mirror_clone.h"
#include "sketch/skeleton_inflation.h"

namespace brisel {
namespace {

DocumentCommandResult Ran(bool redrawAllViews = false) {
  return {true, redrawAllViews, DocumentRequest::None};
}

DocumentCommandResult Requested(DocumentRequest request) { return {true, false, request}; }

// Inverts one of the two exclusive drawing styles.
DocumentCommandResult ToggleExclusiveStyle(bool& style, bool& other) {
  style = !style;
  if (style) other = false;
  return Ran(true);
}

}  // namespace

DocumentCommandResult RunDocumentCommand(int id, Scene& scene, DocumentState& document,
                                         Framework& framework) {
  const std::optional<CommandUiState> state = DocumentCommandState(id, scene, document);
  if (!state || !state->Enabled) return {};
  DisplayState& display = document.Display;
  switch (id) {
    case kCmdFileClose:
    case kCmdCloseWindow:
      return Requested(DocumentRequest::Close);
    case kCmdFileSave:
      return Requested(DocumentRequest::Save);
    case kCmdFileSaveAs:
      return Requested(DocumentRequest::SaveAs);
    case kCmdImportText:
      ImportTextCommand(scene, document, framework);
      return Ran(true);
    case kCmdExportText:
      ExportTextCommand(scene, framework);
      return Ran();
    case kCmdExportObj:
      ExportObjCommand(scene, framework);
      return Ran();
    case kCmdTriangleLoad:
      LoadPolyCommand(scene, document, framework);
      return Ran(true);
    case kCmdTriangleSave:
      SavePolyCommand(document, framework);
      return Ran();
    case kCmdSmoothing:
      SmoothingCommand(scene, document);
      return Ran(true);
    case kCmdCartoonEffects:
      return ToggleExclusiveStyle(display.CartoonOutline, display.Transparent);
    case kCmdChangeDrawingState:
      return ToggleExclusiveStyle(display.Transparent, display.CartoonOutline);
    // The skeleton edits show at once in the skeleton drawing; the surface
    // follows when the user polygonizes.
    case kCmdMirror:
      MirrorGroup(scene, document.Selection);
      return Ran(true);
    case kCmdClone:
      CloneGroup(scene, document.Selection);
      return Ran(true);
    case kCmdBlockShape:
      MakeBlockShape(scene, document.Selection);
      return Ran(true);
    case kCmdFitMesh:
      FitMeshFileCommand(scene, document.Selection, framework);
      return Ran(true);  // also after a cancelled dialog
    case kCmdFitOutline:
      FitOutline(scene, document.Selection);
      return Ran(true);
    default:
      return {};
  }
}

std::optional<CommandUiState> DocumentCommandState(int id, const Scene& /*scene*/,
                                                   const DocumentState& document) {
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
    case kCmdMirror:
    case kCmdClone:
    case kCmdBlockShape:
    case kCmdFitMesh:
    case kCmdFitOutline:  // its check mark is never set
      return CommandUiState{};
    case kCmdCartoonEffects:
      return CommandUiState{true, document.Display.CartoonOutline};
    case kCmdChangeDrawingState:
      return CommandUiState{true, document.Display.Transparent};
    default:
      return std::nullopt;
  }
}

}  // namespace brisel
