#pragma once

#include "core/document_state.h"
#include "core/interrupter.h"
#include "core/notices.h"
#include "core/scene.h"
#include "implicit/polygonize_monitor.h"

namespace brisel {

// The plain reference polygonizer, or the batched, threaded engine that makes
// the same meshes faster.
enum class PolygonizerEngine { Reference, Fast };

// Totals over the objects of one call, for statistics.
struct PolygonizeTotals {
  long long Evaluations = 0;
  long long Cubes = 0;  // counted by the fast engine only
  long long Vertices = 0;
  long long Triangles = 0;
  double Milliseconds = 0.0;
  std::size_t PeakBytes = 0;  // the fast engine's largest working set
};

// How to polygonize: the engine, its threads (0: the fast engine's choice,
// every core the process may use up to about one per four segments), an
// optional progress and cancel hook, and optional totals.
struct PolygonizeSettings {
  PolygonizerEngine Engine = PolygonizerEngine::Fast;
  int Threads = 0;
  PolygonizeMonitor* Monitor = nullptr;
  PolygonizeTotals* Totals = nullptr;
};

// Rebuilds the mesh of the scene's current object with the fast or the full
// field; a failure is told as a message, the counts as a diagnostic.
void PolygonizeObject(Scene& scene, bool fastEvaluation, Notices& notices, ProgressSource& progress,
                      const PolygonizeSettings& settings = {});

// The document side of the Polygonize command: rebuilds the current object's
// mesh, shows the surface and drops the bend strokes.
void PolygonizeCommand(Scene& scene, DocumentState& document, Notices& notices, ProgressSource& progress,
                       const PolygonizeSettings& settings = {});

// Polygonize all: every object in turn (only the first with the fast field),
// with the timing message.
void PolygonizeAll(Scene& scene, DocumentState& document, Notices& notices, ProgressSource& progress,
                   const PolygonizeSettings& settings = {});

// After loading a model: every object is polygonized, whatever the field
// setting, with the timing message.
void RunPostLoadStep(Scene& scene, DocumentState& document, Notices& notices, ProgressSource& progress,
                     const PolygonizeSettings& settings = {});

}  // namespace brisel
