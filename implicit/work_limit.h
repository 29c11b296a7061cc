#pragma once

#include <string>

#include "core/scene_records.h"

namespace brisel {

// An upper guess of the cubes a polygonization of `object` could visit: the
// surface area of the box that holds the model (segment ends widened by
// their radii and one cube) clipped to the lattice's bounds around the first
// segment's start, over the area of a cube face. A surface crossing the box
// meets about one cube per face area; what lies outside the bounds is never
// visited. 0 for an object without segments.
long long EstimateCubes(const ModelObject& object, double size, int bounds);

// "The polygonizer would visit about %lld cubes (limit %lld); raise the cube
// size or lower the bounds": the refusal before a run.
std::string CubeEstimateText(long long estimate, long long limit);

// "The polygonizer visited more than %lld cubes; raise the cube size or lower
// the bounds": the end of a run that outgrew the limit.
std::string CubeLimitText(long long limit);

}  // namespace brisel
