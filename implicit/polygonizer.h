#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/function_ref.h"
#include "core/point3d.h"
#include "implicit/polygonize_options.h"

namespace brisel {

// One surface vertex: position and unit normal (towards increasing field).
struct PolygonizerVertex {
  double X, Y, Z;
  double NX, NY, NZ;
};

// The polygonizer's vertex array: numbered from 0 in creation order; its
// capacity starts at 10 and doubles whenever it is full.
struct VertexArray {
  std::vector<PolygonizerVertex> Items;
  std::size_t Capacity = 0;
};

using ImplicitFunction = FunctionRef<double(double, double, double)>;
// Called once per triangle; returning 0 aborts with "aborted".
using TriangleSink = FunctionRef<int(int, int, int, const VertexArray&)>;

// Continuation polygonizer: walks from the cube that straddles the surface
// near the start point to every face-connected cube the surface crosses,
// then again from each later start whose cube no walk has visited, on the
// same lattice. It reads the options' lattice, later starts and limits.
// Returns none on success or an error text ("can't find starting point",
// "aborted", "can't calloc %d bytes", CubeLimitText). `cutAtBounds`, when
// given, tells whether a walk stopped at the bounds where the surface went
// on.
std::optional<std::string> Polygonize(ImplicitFunction function, const PolygonizeOptions& options,
                                      TriangleSink sink, bool* cutAtBounds = nullptr);

}  // namespace brisel
