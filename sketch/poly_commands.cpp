/*
 * Runs the load and save commands for .poly files. Both ask the framework for a path and do
 * nothing when none is chosen. Loading fills the document's triangulation input, then triangulates
 * it, then polygonizes the object, in that order because each step works on what the one before
 * left in the scene and document.
 */
#include "sketch/poly_commands.h"

#include <optional>
#include <string>

#include "implicit/polygonization_driver.h"
#include "sketch/outline_triangulation.h"
#include "sketch/poly_file.h"

namespace brisel {

FileDialogRequest PolyFileDialog(bool save) {
  FileDialogRequest request;
  request.Save = save;
  request.InitialName = "*.poly";
  // Pairs of label and pattern separated by bars, with a double bar at the end.
  request.Filter = "Poly Files (*.poly)| *.poly|All Files (*.*)| *.*||";
  request.OverwritePrompt = true;
  request.HideReadOnly = true;
  return request;
}

void LoadPolyCommand(Scene& scene, DocumentState& document, Framework& framework) {
  const std::optional<std::string> path = framework.ChooseFile(PolyFileDialog(false));
  if (!path) return;
  // The user has been told; triangulating the old input again would only confuse.
  if (!ReadPolyFile(*path, document.Triangulation.Input, framework)) return;
  TriangulateOutline(scene, document, framework);
  PolygonizeObject(scene, FieldOf(document), framework);
  document.Display.SurfaceShown = true;
  document.Display.RebuildDisplayLists = true;
  document.Edit.ClearBendStrokes();
}

void SavePolyCommand(const DocumentState& document, Framework& framework) {
  const std::optional<std::string> path = framework.ChooseFile(PolyFileDialog(true));
  if (!path) return;
  WritePolyFile(*path, document.Triangulation.Input, framework);
}

}  // namespace brisel
