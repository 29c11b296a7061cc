#pragma once

#include <string>

#include "core/document_state.h"
#include "core/interrupter.h"
#include "core/notices.h"
#include "core/scene.h"
#include "sketch/poly_file.h"

namespace brisel {

// Reads a .poly file into the input record, triangulates it and polygonizes
// the current object without extracting a skeleton; the surface is shown and
// the bend strokes are dropped. A file that cannot be read changes nothing
// and is told by the outcome alone: triangulating the old input again would
// only confuse.
PolyFileOutcome LoadPolyOutline(const std::string& path, Scene& scene, DocumentState& document,
                                Notices& notices, ProgressSource& progress);

}  // namespace brisel
