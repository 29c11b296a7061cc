#pragma once

#include "core/document_state.h"
#include "core/interrupter.h"
#include "core/notices.h"
#include "core/scene.h"
#include "implicit/polygonize_options.h"

namespace brisel {

// Told on the diagnostic output (and by the figures) when a walk stopped at
// the bounds where the surface went on: the mesh is open there.
inline constexpr const char* kSurfaceCutText =
    "The surface was cut at the polygonizer's bounds; raise the cube bounds";

// The field the document's Fast evaluation switch chooses.
inline FieldKind FieldOf(const DocumentState& document) {
  return document.FastEvaluation ? FieldKind::Fast : FieldKind::Full;
}

// The functions below polygonize with the options' engine, threads and lanes;
// the cube size, bounds and start point are the scene's and the object's.
// Progress and cancel go through an interrupter from `progress` (a cancel
// ends the run as "aborted"). A run whose estimated cubes (work_limit.h)
// exceed the options' MaxCubes is refused like a failed one. The figures,
// when asked for, add up over the objects (the largest working set is kept,
// and a cut at the bounds in any object is told).

// Rebuilds the mesh of the scene's current object; a failure is told as a
// message, the counts as a diagnostic.
void PolygonizeObject(Scene& scene, FieldKind field, Notices& notices, ProgressSource& progress,
                      const PolygonizeOptions& options = kDefaultPolygonizeOptions,
                      PolygonizeFigures* figures = nullptr);

// The document side of the Polygonize command: rebuilds the current object's
// mesh, shows the surface and drops the bend strokes.
void PolygonizeCommand(Scene& scene, DocumentState& document, Notices& notices, ProgressSource& progress,
                       const PolygonizeOptions& options = kDefaultPolygonizeOptions,
                       PolygonizeFigures* figures = nullptr);

// Polygonize all: every object in turn (only the first with the fast field),
// with the timing message.
void PolygonizeAll(Scene& scene, DocumentState& document, Notices& notices, ProgressSource& progress,
                   const PolygonizeOptions& options = kDefaultPolygonizeOptions,
                   PolygonizeFigures* figures = nullptr);

// After loading a model: every object is polygonized, whatever the field
// setting, with the timing message.
void RunPostLoadStep(Scene& scene, DocumentState& document, Notices& notices, ProgressSource& progress,
                     const PolygonizeOptions& options = kDefaultPolygonizeOptions,
                     PolygonizeFigures* figures = nullptr);

}  // namespace brisel
