#pragma once

#include <array>
#include <cstddef>

#include "core/scene_records.h"

namespace brisel {

// The vertex numbers of a mesh's triangle, starting at Indices[first], in the
// order that turns counter-clockwise seen from outside. The polygonizer's
// triples wind inward, so this is their first, third and second vertex.
inline std::array<int, 3> OutwardTriangle(const TriangleMesh& mesh, std::size_t first) {
  return {mesh.Indices[first], mesh.Indices[first + 2], mesh.Indices[first + 1]};
}

// Whole triangles of a mesh; a trailing incomplete triple is not one.
inline std::size_t TriangleCountOf(const TriangleMesh& mesh) { return mesh.Indices.size() / 3; }

}  // namespace brisel
