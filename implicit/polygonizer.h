#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/function_ref.h"
#include "core/point3d.h"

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

struct PolygonizeOptions {
  double Size = 0.5;  // cube edge length
  int Bounds = 30;    // cubes beyond this index distance from the start cube are not visited
  double StartX = 0.0, StartY = 0.0, StartZ = 0.0;  // point near which the surface is sought
  // Memory the polygonizer may hold for its tables; exceeding it ends the
  // run with "can't calloc %d bytes" instead of ending the program.
  std::size_t MemoryLimitBytes = std::numeric_limits<std::size_t>::max();
};

// Continuation polygonizer: walks from the cube that straddles the surface
// near the start point to every face-connected cube the surface crosses.
// Returns none on success or an error text ("can't find starting point",
// "aborted", "can't calloc %d bytes").
std::optional<std::string> Polygonize(ImplicitFunction function, const PolygonizeOptions& options,
                                      TriangleSink sink);

}  // namespace brisel
