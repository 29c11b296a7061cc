#pragma once

#include "core/document_state.h"
#include "core/framework.h"
#include "core/scene.h"

namespace brisel {

// Triangulates the document's outline input (constrained conforming Delaunay
// with Voronoi diagram) and rebuilds the triangle records, their classes, the
// Voronoi points and the skeleton graph. On failure the user is told, and the
// previous triangulation is kept. Returns whether it succeeded.
bool TriangulateOutline(Scene& scene, DocumentState& document, Framework& framework);

}  // namespace brisel
