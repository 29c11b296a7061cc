#pragma once

#include "core/document_state.h"
#include "core/notices.h"
#include "core/scene.h"

namespace brisel {

// Triangulates the document's outline input (constrained conforming Delaunay
// with Voronoi diagram) and rebuilds the triangle records, their classes, the
// Voronoi points and the skeleton graph. On failure the previous
// triangulation is kept and the notices get the reason and the library's
// output as diagnostics, then the failure message; an outline that crosses
// itself or a misplaced hole is refused with a message saying so instead.
// Returns whether it succeeded.
bool TriangulateOutline(Scene& scene, DocumentState& document, Notices& notices);

}  // namespace brisel
