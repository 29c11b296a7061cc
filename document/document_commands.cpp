/*
 * Maps command ids to handlers through one constant table whose rows pair a run function with a
 * state function. RunDocumentCommand finds the row, checks its state and runs it on a context that
 * refers to the scene and the document. Handlers answer through the context's Result, with a
 * redraw of all views or a request for the shell. DocumentCommandState reads the same rows without
 * a framework, so a state function must not touch Dialogs.
 */
#include "document/document_commands.h"

#include "core/command_rows.h"
#include "document/file_commands.h"
#include "document/fit_mesh_command.h"
#include "document/poly_commands.h"
#include "document/reference_image_command.h"
#include "document/skeleton_export_command.h"
#include "editing/block_shape.h"
#include "editing/mirror_clone.h"
#include "sketch/skeleton_inflation.h"

namespace brisel {
namespace {

// The document's commands over the state they act on; a row's run records
// what the shell is to do after it.
struct DocumentCommandContext {
  Scene& Model;
  DocumentState& Document;
  Framework* Dialogs;  // none when only states are asked for
  // Starts as handled, since a run function is called only once its row is found and enabled; the
  // answer for the other cases is a default result, whose Handled is false.
  DocumentCommandResult Result{true, false, DocumentRequest::None};

  void RedrawAllViews() { Result.RedrawAllViews = true; }
  // Holds one request, so a second call in the same run would replace the first. The Close, Save
  // and Save As rows do nothing but record theirs.
  void Request(DocumentRequest request) { Result.Request = request; }
};

using Context = DocumentCommandContext;
using Row = CommandRow<Context>;
constexpr auto kEnabled = AlwaysEnabled<Context>;

// Inverts one of the two exclusive drawing styles.
void ToggleExclusiveStyle(Context& c, bool& style, bool& other) {
  // Both styles can be off, but switching one on clears the other: with the outline on, switching
  // Transparent on turns the outline off, and switching Transparent again leaves both off.
  style = !style;
  if (style) other = false;
  c.RedrawAllViews();
}

// The skeleton edits show at once in the skeleton drawing; the surface
// follows when the user polygonizes.
constexpr Row kRows[] = {
    {kCmdFileClose, [](Context& c) { c.Request(DocumentRequest::Close); }, kEnabled},
    {kCmdCloseWindow, [](Context& c) { c.Request(DocumentRequest::Close); }, kEnabled},
    {kCmdFileSave, [](Context& c) { c.Request(DocumentRequest::Save); }, kEnabled},
    {kCmdFileSaveAs, [](Context& c) { c.Request(DocumentRequest::SaveAs); }, kEnabled},
    {kCmdImportText,
     [](Context& c) {
       // The handler's outcome is not looked at, so the views are repainted after a cancelled or
       // failed import too.
       ImportTextCommand(c.Model, c.Document, *c.Dialogs);
       c.RedrawAllViews();
     },
     kEnabled},
    {kCmdExportText, [](Context& c) { ExportTextCommand(c.Model, *c.Dialogs); }, kEnabled},
    {kCmdExportObj, [](Context& c) { ExportObjCommand(c.Model, *c.Dialogs); }, kEnabled},
    {kCmdExportMesh, [](Context& c) { ExportMeshCommand(c.Model, *c.Dialogs); }, kEnabled},
    {kCmdExport, [](Context& c) { ExportSkeletonCommand(c.Document, *c.Dialogs); }, kEnabled},
    {kCmdTriangleLoad,
     [](Context& c) {
       LoadPolyCommand(c.Model, c.Document, *c.Dialogs);
       c.RedrawAllViews();
     },
     kEnabled},
    {kCmdTriangleSave, [](Context& c) { SavePolyCommand(c.Document, *c.Dialogs); }, kEnabled},
    {kCmdSmoothing,
     [](Context& c) {
       SmoothingCommand(c.Model, c.Document);
       c.RedrawAllViews();
     },
     kEnabled},
    {kCmdCartoonEffects,
     [](Context& c) {
       // The style to invert goes first and the one it displaces second; the Transparent row
       // passes the same two members the other way round.
       ToggleExclusiveStyle(c, c.Document.Display.CartoonOutline, c.Document.Display.Transparent);
     },
     [](Context& c) {
       return CommandUiState{true, c.Document.Display.CartoonOutline};
     }},
    {kCmdChangeDrawingState,
     [](Context& c) {
       ToggleExclusiveStyle(c, c.Document.Display.Transparent, c.Document.Display.CartoonOutline);
     },
     [](Context& c) {
       return CommandUiState{true, c.Document.Display.Transparent};
     }},
    {kCmdMirror,
     [](Context& c) {
       MirrorGroup(c.Model, c.Document.Selection);
       c.RedrawAllViews();
     },
     kEnabled},
    {kCmdClone,
     [](Context& c) {
       CloneGroup(c.Model, c.Document.Selection);
       c.RedrawAllViews();
     },
     kEnabled},
    {kCmdBlockShape,
     [](Context& c) {
       MakeBlockShape(c.Model, c.Document.Selection);
       c.RedrawAllViews();
     },
     kEnabled},
    {kCmdFitMesh,
     [](Context& c) {
       FitMeshFileCommand(c.Model, c.Document.Selection, *c.Dialogs);
       c.RedrawAllViews();  // also after a cancelled dialog
     },
     kEnabled},
    {kCmdLoadReferenceImage,
     [](Context& c) {
       LoadReferenceImageCommand(c.Document.Display.ReferenceImage, *c.Dialogs);
       c.RedrawAllViews();
     },
     kEnabled},
    {kCmdReferenceImage,
     [](Context& c) {
       ReferenceImageState& image = c.Document.Display.ReferenceImage;
       // Needs no test for a picture: without one the state below is disabled, and
       // RunDocumentCommand refuses the command before this runs.
       image.Shown = !image.Shown;
       c.RedrawAllViews();
     },
     [](Context& c) {
       const ReferenceImageState& image = c.Document.Display.ReferenceImage;
       return CommandUiState{image.Picture != nullptr, image.Shown};
     }},
    // Its check mark is never set.
    {kCmdFitOutline,
     [](Context& c) {
       FitOutlineCommand(c.Model, c.Document.Selection, *c.Dialogs);
       c.RedrawAllViews();
     },
     kEnabled},
};

}  // namespace

DocumentCommandResult RunDocumentCommand(int id, Scene& scene, DocumentState& document,
                                         Framework& framework) {
  const Row* row = FindCommandRow<Context>(kRows, id);
  Context context{scene, document, &framework};
  // The null test must come first, as the state is read through the row. Checking the state here
  // as well as in DocumentCommandState means a greyed command is refused however it was reached.
  if (row == nullptr || !row->State(context).Enabled) return {};
  row->Run(context);
  return context.Result;
}

std::optional<CommandUiState> DocumentCommandState(int id, Scene& scene, DocumentState& document) {
  // No handler runs on this context, so the missing framework is never dereferenced as long as the
  // state functions keep to Model and Document.
  Context context{scene, document, nullptr};
  return CommandRowState<Context>(kRows, context, id);
}

}  // namespace brisel
