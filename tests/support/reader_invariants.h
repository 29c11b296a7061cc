#pragma once

#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "core/modelling_range.h"
#include "core/point3d.h"
#include "core/triangulation_state.h"
#include "sketch/triangle_protocol.h"

// What the readers whose result is no model must never hand on, beside
// ModelDefects for those that make one. Plain C++ for the fuzzers and the
// tests alike; each defect says where it is ("point 3 y is nan").
namespace brisel::testing {

namespace detail {

inline void Coordinate(std::vector<std::string>& defects, double value, const std::string& where) {
  if (!WithinModellingRange(value)) defects.push_back(where + " is " + std::to_string(value));
}

inline void Finite(std::vector<std::string>& defects, double value, const std::string& where) {
  if (!std::isfinite(value)) defects.push_back(where + " is " + std::to_string(value));
}

inline void Index(std::vector<std::string>& defects, long long index, long long first, long long count,
                  const std::string& where) {
  if (index < first || index >= count) defects.push_back(where + " names " + std::to_string(index));
}

inline void Pairs(std::vector<std::string>& defects, std::size_t size, const std::string& what) {
  if (size % 2 != 0) defects.push_back(what + " hold " + std::to_string(size) + " numbers, not pairs");
}

}  // namespace detail

// An outline for the triangulation: coordinates within the modelling range
// (after the reader's scaling), whole pairs, attributes for every point and
// segment ends that name points.
inline std::vector<std::string> OutlineDefects(const TriangulationInput& input) {
  std::vector<std::string> defects;
  detail::Pairs(defects, input.Points.size(), "points");
  detail::Pairs(defects, input.Segments.size(), "segments");
  detail::Pairs(defects, input.Holes.size(), "holes");
  for (std::size_t i = 0; i < input.Points.size(); ++i)
    detail::Coordinate(defects, input.Points[i], "point coordinate " + std::to_string(i));
  for (std::size_t i = 0; i < input.Holes.size(); ++i)
    detail::Coordinate(defects, input.Holes[i], "hole coordinate " + std::to_string(i));
  for (std::size_t i = 0; i < input.PointAttributes.size(); ++i)
    detail::Finite(defects, input.PointAttributes[i], "attribute " + std::to_string(i));
  const std::size_t points = input.Points.size() / 2;
  if (input.NumberOfPointAttributes < 0 ||
      input.PointAttributes.size() != points * static_cast<std::size_t>(input.NumberOfPointAttributes))
    defects.push_back(std::to_string(input.PointAttributes.size()) + " attributes for " +
                      std::to_string(points) + " points");
  for (std::size_t i = 0; i < input.Segments.size(); ++i)
    detail::Index(defects, input.Segments[i], 0, static_cast<long long>(points),
                  "segment end " + std::to_string(i));
  return defects;
}

// The triangulation helper's answer: finite points, three corners and three
// neighbours per triangle, every corner a point, every neighbour a triangle
// or -1.
inline std::vector<std::string> TriangulationDefects(const TriangleOutput& output) {
  std::vector<std::string> defects;
  detail::Pairs(defects, output.Points.size(), "points");
  detail::Pairs(defects, output.VoronoiPoints.size(), "Voronoi points");
  if (output.Triangles.size() % 3 != 0 || output.Neighbours.size() != output.Triangles.size())
    defects.push_back(std::to_string(output.Triangles.size()) + " corners and " +
                      std::to_string(output.Neighbours.size()) + " neighbours");
  for (std::size_t i = 0; i < output.Points.size(); ++i)
    detail::Finite(defects, output.Points[i], "point coordinate " + std::to_string(i));
  for (std::size_t i = 0; i < output.VoronoiPoints.size(); ++i)
    detail::Finite(defects, output.VoronoiPoints[i], "Voronoi coordinate " + std::to_string(i));
  for (std::size_t i = 0; i < output.Triangles.size(); ++i)
    detail::Index(defects, output.Triangles[i], 0, output.NumberOfPoints(), "corner " + std::to_string(i));
  for (std::size_t i = 0; i < output.Neighbours.size(); ++i)
    detail::Index(defects, output.Neighbours[i], -1, output.NumberOfTriangles(),
                  "neighbour " + std::to_string(i));
  return defects;
}

// Positions read for fitting: within the modelling range.
inline std::vector<std::string> PositionDefects(std::span<const Point3D> positions) {
  std::vector<std::string> defects;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    const std::string at = "vertex " + std::to_string(i);
    detail::Coordinate(defects, positions[i].x, at + ".x");
    detail::Coordinate(defects, positions[i].y, at + ".y");
    detail::Coordinate(defects, positions[i].z, at + ".z");
  }
  return defects;
}

}  // namespace brisel::testing
