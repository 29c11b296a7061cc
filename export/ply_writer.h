#pragma once

#include <string>

#include "core/scene.h"

namespace brisel {

// Writes the meshes of all objects as one binary little-endian PLY: each
// vertex's position and normal as 32-bit floats, each triangle as a list of
// three 32-bit vertex numbers in outward order. 0 on success, else the
// system's error number of what failed.
int WritePly(const std::string& path, const Scene& scene);

}  // namespace brisel
