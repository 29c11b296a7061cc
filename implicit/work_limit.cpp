/*
 * Estimates how many cubes a polygonization would visit and words the messages about its limit.
 * EstimateCubes grows one box over the segment ends, makes a second for the lattice, and turns the
 * surface of their overlap into a count. It takes no limit itself; the text functions only format
 * the numbers they are given.
 */
#include "implicit/work_limit.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>

namespace brisel {
namespace {

template <class... Values>
std::string Format(const char* format, Values... values) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

struct Box {
  // Starts inside out, so the first finite point added sets both limits.
  std::array<double, 3> Low{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::infinity()};
  std::array<double, 3> High{-std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};

  void Add(const Point3D& p, double margin) {
    const std::array<double, 3> c{p.x, p.y, p.z};
    for (int a = 0; a < 3; ++a) {
      Low[a] = std::min(Low[a], c[a] - margin);
      High[a] = std::max(High[a], c[a] + margin);
    }
  }
};

}  // namespace

long long EstimateCubes(const ModelObject& object, double size, int bounds) {
  if (object.Segments.empty()) return 0;
  Box model;
  for (const SkeletonSegment& segment : object.Segments) {
    const double margin = std::max(segment.RadiusA, segment.RadiusB) + size;
    model.Add(segment.PointA, margin);
    model.Add(segment.PointB, margin);
  }
  Box lattice;
  lattice.Add(object.Segments.front().PointA, (bounds + 0.5) * size);
  std::array<double, 3> side{};
  for (int a = 0; a < 3; ++a) {
    // Boxes that miss each other on an axis give a negative length; unclamped, two such sides
    // would multiply to a positive area.
    side[a] =
        std::max(0.0, std::min(model.High[a], lattice.High[a]) - std::max(model.Low[a], lattice.Low[a]));
  }
  // Ends at x = 0 and x = 4 with radius 1 and size 1 give 8 by 4 by 4, so 160 cubes when the
  // bounds clip nothing.
  const double area = 2.0 * (side[0] * side[1] + side[1] * side[2] + side[2] * side[0]);
  const double cubes = area / (size * size);
  // NaN (a model of infinite extent) and overflow count as too many.
  if (!(cubes < static_cast<double>(std::numeric_limits<long long>::max())))
    return std::numeric_limits<long long>::max();
  return static_cast<long long>(cubes);
}

std::string CubeEstimateText(long long estimate, long long limit) {
  return Format(
      "The polygonizer would visit about %lld cubes (limit %lld); raise the cube size or lower the bounds",
      estimate, limit);
}

std::string CubeLimitText(long long limit) {
  return Format("The polygonizer visited more than %lld cubes; raise the cube size or lower the bounds",
                limit);
}

}  // namespace brisel
