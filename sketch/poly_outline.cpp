/*
 * Chains reading, triangulating and polygonizing; the document's input record carries the outline
 * from the first step to the second.
 */
#include "sketch/poly_outline.h"

#include "implicit/polygonization_driver.h"
#include "sketch/outline_triangulation.h"

namespace brisel {

PolyFileOutcome LoadPolyOutline(const std::string& path, Scene& scene, DocumentState& document,
                                Notices& notices, ProgressSource& progress) {
  PolyFileOutcome read = ReadPolyFile(path, document.Triangulation.Input);
  if (read.Status != PolyFileStatus::Done) return read;
  // The result is not checked: the steps below run even after a failed triangulation, and the
  // returned outcome covers the reading alone.
  TriangulateOutline(scene, document, notices);
  PolygonizeObject(scene, FieldOf(document), notices, progress);
  document.Display.SurfaceShown = true;
  document.Display.RebuildDisplayLists = true;
  document.Edit.ClearBendStrokes();
  return read;
}

}  // namespace brisel
