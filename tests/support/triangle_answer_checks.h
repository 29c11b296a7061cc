/*
 * Checks the arrays of a triangulation answer against each other and returns one text per defect,
 * so an empty list means the answer is consistent. It goes on after a defect, so a single call
 * reports all it finds.
 */
#pragma once

#include <string>
#include <vector>

#include "sketch/triangle_protocol.h"
#include "tests/support/reader_invariants.h"

namespace brisel::testing {

// The triangulation helper's answer: finite points, three corners and three
// neighbours per triangle, every corner a point, every neighbour a triangle
// or -1.
inline std::vector<std::string> TriangulationDefects(const TriangleOutput& output) {
  std::vector<std::string> defects;
  detail::Pairs(defects, output.Points.size(), "points");
  detail::Pairs(defects, output.VoronoiPoints.size(), "Voronoi points");
  // Corners and neighbours run in parallel, three entries per triangle: 4 triangles need 12 of
  // each. One message with both sizes covers either mismatch.
  if (output.Triangles.size() % 3 != 0 || output.Neighbours.size() != output.Triangles.size())
    defects.push_back(std::to_string(output.Triangles.size()) + " corners and " +
                      std::to_string(output.Neighbours.size()) + " neighbours");
  for (std::size_t i = 0; i < output.Points.size(); ++i)
    detail::Finite(defects, output.Points[i], "point coordinate " + std::to_string(i));
  for (std::size_t i = 0; i < output.VoronoiPoints.size(); ++i)
    detail::Finite(defects, output.VoronoiPoints[i], "Voronoi coordinate " + std::to_string(i));
  for (std::size_t i = 0; i < output.Triangles.size(); ++i)
    detail::Index(defects, output.Triangles[i], 0, output.NumberOfPoints(), "corner " + std::to_string(i));
  // The lower bound is -1 here, not 0, because -1 stands for a side without a neighbouring
  // triangle.
  for (std::size_t i = 0; i < output.Neighbours.size(); ++i)
    detail::Index(defects, output.Neighbours[i], -1, output.NumberOfTriangles(),
                  "neighbour " + std::to_string(i));
  return defects;
}

}  // namespace brisel::testing
