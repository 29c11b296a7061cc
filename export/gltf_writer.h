#pragma once

#include <string>

#include "core/scene.h"

namespace brisel {

// Writes the scene as binary glTF 2.0 (.glb): every object with triangles is
// a mesh of its own under a node of its own, its material's base colour the
// object's colour and alpha (blended where the alpha is below one). Positions
// and normals are 32-bit floats, triangles 32-bit vertex numbers in outward
// order, all in the file's one binary buffer. 0 on success, else the
// system's error number of what failed.
int WriteGltfBinary(const std::string& path, const Scene& scene);

}  // namespace brisel
