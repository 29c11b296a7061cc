#pragma once

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "core/modelling_range.h"
#include "core/point3d.h"
#include "core/scene.h"
#include "core/triangulation_state.h"

// What the readers whose result is no model must never hand on, beside
// ModelDefects for those that make one. Plain C++ for the fuzzers and the
// tests alike; each defect says where it is ("point 3 y is nan").
namespace brisel::testing {

namespace detail {

// Short enough for a message even at 1e300.
inline std::string Shown(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

inline void Coordinate(std::vector<std::string>& defects, double value, const std::string& where) {
  if (!WithinModellingRange(value)) defects.push_back(where + " is " + Shown(value));
}

inline void Finite(std::vector<std::string>& defects, double value, const std::string& where) {
  if (!std::isfinite(value)) defects.push_back(where + " is " + Shown(value));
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

// Where the model's positions lie: ends, joints, frame corners and outline
// edges within the modelling range, each defect after its object's number.
inline std::vector<std::string> ModelCoordinateDefects(const Scene& scene) {
  std::vector<std::string> defects;
  const auto point = [&defects](const Point3D& p, const std::string& where) {
    detail::Coordinate(defects, p.x, where + ".x");
    detail::Coordinate(defects, p.y, where + ".y");
    detail::Coordinate(defects, p.z, where + ".z");
  };
  std::size_t k = 0;
  for (const ModelObject& object : scene.ObjectList) {
    const std::string at = "object " + std::to_string(k++) + " ";
    for (std::size_t i = 0; i < object.Segments.size(); ++i) {
      point(object.Segments[i].PointA, at + "segment " + std::to_string(i) + " PointA");
      point(object.Segments[i].PointB, at + "segment " + std::to_string(i) + " PointB");
    }
    for (std::size_t j = 0; j < object.Joints.size(); ++j)
      point(object.Joints[j].Position, at + "joint " + std::to_string(j));
    for (std::size_t g = 0; g < object.Groups.size(); ++g) {
      const SkeletonGroup& group = object.Groups[g];
      for (std::size_t c = 0; c < group.FrameCorners.size(); ++c)
        point(group.FrameCorners[c], at + "group " + std::to_string(g) + " corner " + std::to_string(c));
      for (std::size_t e = 0; e < group.OutlineEdges.size(); ++e) {
        point(group.OutlineEdges[e].From,
              at + "group " + std::to_string(g) + " edge " + std::to_string(e) + " From");
        point(group.OutlineEdges[e].To,
              at + "group " + std::to_string(g) + " edge " + std::to_string(e) + " To");
      }
    }
  }
  return defects;
}

}  // namespace brisel::testing
