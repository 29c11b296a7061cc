#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "core/scene_records.h"
#include "implicit/fast/fast_lanes.h"
#include "implicit/polygonize_monitor.h"
#include "implicit/polygonizer.h"

namespace brisel {

// What one run did, for statistics.
struct FastPolygonizeStats {
  long long Evaluations = 0;  // field samples, start search included
  long long Cubes = 0;
  long long Vertices = 0;
  long long Triangles = 0;
  std::size_t PeakBytes = 0;  // largest working set of the engine's own tables
};

struct FastPolygonizeSettings {
  // 0: the cores this process may run on, at most about one per four
  // segments (the cube search could not keep more busy).
  int Threads = 0;
  PolygonizeMonitor* Monitor = nullptr;
  FastPolygonizeStats* Stats = nullptr;
  LaneKind Lanes = BestLaneKind();
};

// The continuation polygonizer of polygonizer.h for the fast or the full field
// of an object, with exactly the same result: the same sink calls with the
// same vertices (bit for bit), triangles and error texts, for every thread
// count. The calling thread finds the cubes the surface passes through and
// replays the reference's walk over them; the surface vertices (ten
// bisections and a normal each) are evaluated in batches by every thread,
// and the triangles go to the sink, on the calling thread, as their vertices
// are ready. A memory limit hands the run to the reference, whose accounting
// defines that error.
std::optional<std::string> FastPolygonize(const ModelObject& object, bool fullField,
                                          const PolygonizeOptions& options, TriangleSink sink,
                                          const FastPolygonizeSettings& settings = {});

}  // namespace brisel
