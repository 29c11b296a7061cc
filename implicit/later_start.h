#pragma once

#include <optional>
#include <span>
#include <vector>

#include "core/function_ref.h"
#include "core/point3d.h"

namespace brisel {

// A cube of the polygonizer's lattice by its indices; cube (i, j, k) spans
// origin + ((i - 0.5)·size … (i + 0.5)·size) on x, and so on.
struct LatticeCube {
  int I, J, K;
  bool operator==(const LatticeCube&) const = default;
};

// The lattice a walk runs on: its origin (centre of cube (0, 0, 0)), cube
// edge length and bounds (largest |index| visited).
struct LatticeFrame {
  Point3D Origin;
  double Size;
  int Bounds;

  LatticeCube CubeHolding(const Point3D& p) const;
  bool Inside(const LatticeCube& cube) const;
};

// The start points of the walks after the first: the start points in order,
// without those equal to an earlier one.
std::vector<Point3D> DistinctStarts(std::span<const Point3D> starts);

// Whether the surface passes through a cube: its corner values (the walk's
// own, through its corner cache) differ in sign.
using CubeTest = FunctionRef<bool(const LatticeCube&)>;

// Where a later walk starts: from the cube holding `from`, the cubes along
// +x in lattice steps up to the bounds, the first the surface passes through.
// A segment's start lies inside its part, so the march meets the part's
// surface within about a radius. It is deterministic and costs at most a
// cube face of corner values per step, where the first walk's random search
// (10000 tries per sign) would be far too slow to repeat for every segment;
// and it tests the lattice's own corners, so the cube it gives is one a walk
// can start from even where a part is hardly thicker than a cube. None when
// the march leaves the bounds first.
std::optional<LatticeCube> LaterStartCube(CubeTest straddles, const LatticeFrame& lattice,
                                          const Point3D& from);

}  // namespace brisel
