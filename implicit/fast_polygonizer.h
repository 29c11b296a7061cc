#pragma once

#include <optional>
#include <string>

#include "core/interrupter.h"
#include "core/scene_records.h"
#include "implicit/polygonize_options.h"
#include "implicit/polygonizer.h"

namespace brisel {

// The continuation polygonizer of polygonizer.h for the fast or the full field
// of an object, with exactly the same result: the same sink calls with the
// same vertices (bit for bit), triangles and error texts, for every thread
// count. The calling thread finds the cubes the surface passes through and
// replays the reference's walk over them; the surface vertices (ten
// bisections and a normal each) are evaluated in batches by every thread,
// and the triangles go to the sink, on the calling thread, as their vertices
// are ready. A memory limit hands the run to the reference, whose accounting
// defines that error.
//
// The interrupter is polled and told the fraction done on the calling thread
// only, at fixed points of the work (every so many cubes found, cubes walked
// and triangles handed on), so that the same cancel lands at the same point
// whatever the thread count and timing; a cancelled run ends with "aborted".
// The figures, when asked for, get the run's counts (not its time).
std::optional<std::string> FastPolygonize(const ModelObject& object, FieldKind field,
                                          const PolygonizeOptions& options, TriangleSink sink,
                                          Interrupter* interrupter = nullptr,
                                          PolygonizeFigures* figures = nullptr);

// The reference polygonizer on the object's field, counting its evaluations
// and polling the interrupter before every triangle. Its figures have no
// cubes and no peak memory.
std::optional<std::string> ReferencePolygonize(const ModelObject& object, FieldKind field,
                                               const PolygonizeOptions& options, TriangleSink sink,
                                               Interrupter* interrupter = nullptr,
                                               PolygonizeFigures* figures = nullptr);

}  // namespace brisel
