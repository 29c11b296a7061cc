#include "implicit/later_start.h"

#include <cmath>
#include <cstdlib>
#include <set>
#include <tuple>

namespace brisel {
namespace {

constexpr int kBisectionSteps = 10;

int IndexOf(double coordinate, double origin, double size) {
  return static_cast<int>(std::floor((coordinate - origin) / size + 0.5));
}

}  // namespace

LatticeCube LatticeFrame::CubeHolding(const Point3D& p) const {
  return {IndexOf(p.x, Origin.x, Size), IndexOf(p.y, Origin.y, Size), IndexOf(p.z, Origin.z, Size)};
}

bool LatticeFrame::Inside(const LatticeCube& cube) const {
  return std::abs(cube.I) <= Bounds && std::abs(cube.J) <= Bounds && std::abs(cube.K) <= Bounds;
}

Point3D Bisect(ScalarField field, const Point3D& p1, const Point3D& p2, double v1) {
  return v1 < 0 ? BisectBetween(field, p2, p1) : BisectBetween(field, p1, p2);
}

Point3D BisectBetween(ScalarField field, Point3D pos, Point3D neg) {
  for (int step = 0; step < kBisectionSteps; ++step) {
    const Point3D middle{(pos.x + neg.x) / 2, (pos.y + neg.y) / 2, (pos.z + neg.z) / 2};
    if (field(middle.x, middle.y, middle.z) > 0) {
      pos = middle;
    } else {
      neg = middle;
    }
  }
  return {(pos.x + neg.x) / 2, (pos.y + neg.y) / 2, (pos.z + neg.z) / 2};
}

std::vector<Point3D> DistinctStarts(std::span<const Point3D> starts) {
  std::vector<Point3D> distinct;
  std::set<std::tuple<double, double, double>> seen;
  for (const Point3D& p : starts) {
    if (seen.insert({p.x, p.y, p.z}).second) distinct.push_back(p);
  }
  return distinct;
}

std::optional<LatticeCube> LaterStartCube(ScalarField field, const LatticeFrame& lattice,
                                          const Point3D& from) {
  if (!lattice.Inside(lattice.CubeHolding(from))) return std::nullopt;
  const double first = field(from.x, from.y, from.z);
  const bool firstPositive = first > 0;
  Point3D previous = from;
  for (int step = 1;; ++step) {
    const Point3D p{from.x + step * lattice.Size, from.y, from.z};
    if (!lattice.Inside(lattice.CubeHolding(p))) return std::nullopt;
    const double value = field(p.x, p.y, p.z);
    if ((value > 0) != firstPositive) {
      const Point3D surface =
          firstPositive ? BisectBetween(field, previous, p) : BisectBetween(field, p, previous);
      return lattice.CubeHolding(surface);
    }
    previous = p;
  }
}

}  // namespace brisel
