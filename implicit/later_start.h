#pragma once

#include <optional>
#include <span>
#include <vector>

#include "core/function_ref.h"
#include "core/point3d.h"

namespace brisel {

using ScalarField = FunctionRef<double(double, double, double)>;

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

// Ten bisection steps between p1 (value v1) and p2 of the other sign; a zero
// v1 makes p1 the positive end. The midpoint of the last pair.
Point3D Bisect(ScalarField field, const Point3D& p1, const Point3D& p2, double v1);
// The same from a point `pos` taken as positive and `neg` as not positive.
Point3D BisectBetween(ScalarField field, Point3D pos, Point3D neg);

// The start points of the walks after the first: the start points in order,
// without those equal to an earlier one.
std::vector<Point3D> DistinctStarts(std::span<const Point3D> starts);

// Where a later walk starts: the cube holding the surface point found by
// marching from `from` along +x in steps of one cube until the field's sign
// changes, then bisecting between the last two samples. The march is
// deterministic and costs at most one sample per cube to the bounds, unlike
// the first walk's random search (10000 tries per sign), which would be far
// too slow to repeat for every segment of a large model. The cube is inside
// the bounds; none when the march leaves them without a sign change.
std::optional<LatticeCube> LaterStartCube(ScalarField field, const LatticeFrame& lattice,
                                          const Point3D& from);

}  // namespace brisel
