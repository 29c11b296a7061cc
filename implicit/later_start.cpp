/*
 * Turns start points into lattice cubes and marches along +x from one until the caller's test
 * accepts a cube, keeping no state between calls.
 */
#include "implicit/later_start.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <tuple>

namespace brisel {
namespace {

// Indices far beyond any bounds are held here, so that converting and
// stepping them stays defined.
constexpr double kFarIndex = 1 << 30;

// Cubes are centred on whole indices, hence the half: with origin 0 and size 2, 2.9 gives
// floor(1.95) = 1, while 3.0, on the shared face, gives 2.
int IndexOf(double coordinate, double origin, double size) {
  const double index = std::floor((coordinate - origin) / size + 0.5);
  if (!(index > -kFarIndex)) return -static_cast<int>(kFarIndex);  // NaN too
  return static_cast<int>(std::min(index, kFarIndex));
}

}  // namespace

LatticeCube LatticeFrame::CubeHolding(const Point3D& p) const {
  return {IndexOf(p.x, Origin.x, Size), IndexOf(p.y, Origin.y, Size), IndexOf(p.z, Origin.z, Size)};
}

bool LatticeFrame::Inside(const LatticeCube& cube) const {
  return std::abs(cube.I) <= Bounds && std::abs(cube.J) <= Bounds && std::abs(cube.K) <= Bounds;
}

std::vector<Point3D> DistinctStarts(std::span<const Point3D> starts) {
  std::vector<Point3D> distinct;
  std::set<std::tuple<double, double, double>> seen;
  for (const Point3D& p : starts) {
    if (seen.insert({p.x, p.y, p.z}).second) distinct.push_back(p);
  }
  return distinct;
}

std::optional<LatticeCube> LaterStartCube(CubeTest straddles, const LatticeFrame& lattice,
                                          const Point3D& from) {
  // A start outside the bounds on any axis yields none at once, even where stepping along +x would
  // lead back inside.
  for (LatticeCube cube = lattice.CubeHolding(from); lattice.Inside(cube); ++cube.I) {
    if (straddles(cube)) return cube;
  }
  return std::nullopt;
}

}  // namespace brisel
