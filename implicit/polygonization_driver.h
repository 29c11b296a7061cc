#pragma once

#include "core/document_state.h"
#include "core/framework.h"
#include "core/scene.h"

namespace brisel {

// Rebuilds the mesh of the scene's current object with the fast or the full
// field, reporting a failure to the user and the counts as a diagnostic.
void PolygonizeObject(Scene& scene, bool fastEvaluation, Framework& framework);

// The document side of the Polygonize command: rebuilds the current object's
// mesh, shows the surface and drops the bend strokes.
void PolygonizeCommand(Scene& scene, DocumentState& document, Framework& framework);

// Polygonize all: every object in turn (only the first with the fast field),
// with the timing message.
void PolygonizeAll(Scene& scene, DocumentState& document, Framework& framework);

// After loading a model: every object is polygonized, whatever the field
// setting, with the timing message.
void RunPostLoadStep(Scene& scene, DocumentState& document, Framework& framework);

}  // namespace brisel
