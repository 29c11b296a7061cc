#pragma once

#include "core/triangulation_state.h"

namespace brisel {

// The input with every repeated point merged into its first occurrence and
// the segments that then join a point to itself, or repeat another segment,
// left out. A release on the stroke's first point repeats it; Triangle
// ignores the repeated vertex but may then walk a segment that ends there
// into freed memory.
TriangulationInput WithoutDuplicatePoints(const TriangulationInput& input);

}  // namespace brisel
