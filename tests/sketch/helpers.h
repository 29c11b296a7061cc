#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

#include "core/document_state.h"
#include "core/scene_records.h"
#include "core/triangulation_state.h"

namespace brisel::testing {

// A triangulated outline written down by hand: points and corner triples.
struct HandTriangulation {
  std::vector<Vec2> Points;
  std::vector<std::array<int, 3>> Corners;
};

// Fills the document's triangle records and class lists and rebuilds the
// object's graph the way the triangulation step does: neighbour i lies
// across the edge opposite corner i, edge point i is that edge's midpoint,
// node k gets joint id JointIdCounter + k.
inline void LoadTriangulation(const HandTriangulation& input, ModelObject& object, DocumentState& document) {
  TriangulationState& state = document.Triangulation;
  state.OutlineTriangles.clear();
  state.TerminalTriangles.clear();
  state.SleeveTriangles.clear();
  state.JunctionTriangles.clear();

  std::map<std::pair<int, int>, std::vector<int>> trianglesOfEdge;
  const auto edgeKey = [](int a, int b) { return std::make_pair(std::min(a, b), std::max(a, b)); };
  const auto edgeOpposite = [&](const std::array<int, 3>& c, std::size_t i) {
    return edgeKey(c[(i + 1) % 3], c[(i + 2) % 3]);
  };
  for (std::size_t k = 0; k < input.Corners.size(); ++k) {
    for (std::size_t i = 0; i < 3; ++i)
      trianglesOfEdge[edgeOpposite(input.Corners[k], i)].push_back(static_cast<int>(k));
  }

  SkeletonGraph& graph = object.SkeletonGraph;
  const int count = static_cast<int>(input.Corners.size());
  graph = SkeletonGraph{};
  graph.NodeCount = count;
  graph.Root = graph.Auxiliary = count > 0 ? 0 : -1;
  object.GraphBaseId = object.JointIdCounter;
  for (int k = 0; k < count; ++k) {
    const std::array<int, 3>& c = input.Corners[static_cast<std::size_t>(k)];
    TriangleRecord record;
    record.Index = k;
    GraphNode node;
    node.Id = object.JointIdCounter + k;
    int neighbours = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      record.Vertices[i] = input.Points[static_cast<std::size_t>(c[i])];
      const Vec2& a = input.Points[static_cast<std::size_t>(c[(i + 1) % 3])];
      const Vec2& b = input.Points[static_cast<std::size_t>(c[(i + 2) % 3])];
      record.EdgePoints[i] = {0.5 * (a.x + b.x), 0.5 * (a.y + b.y)};
      int across = -1;
      for (const int other : trianglesOfEdge[edgeOpposite(c, i)]) {
        if (other != k) across = other;
      }
      record.Neighbours[i] = across;
      record.BoundaryFlags[i] = across == -1 ? 1 : 0;
      node.Links[i] = across;
      if (across != -1) ++neighbours;
    }
    if (neighbours >= 1) {
      record.Kind = neighbours - 1;
      std::vector<int>* lists[] = {&state.TerminalTriangles, &state.SleeveTriangles,
                                   &state.JunctionTriangles};
      lists[neighbours - 1]->push_back(k);
    }
    state.OutlineTriangles.push_back(record);
    graph.Nodes.push_back(node);
  }
  object.JointIdCounter += count;
}

// The rhombus (-2, 0), (0, -1), (2, 0), (0, 1) cut along its short diagonal:
// two ears whose circumcircles, centred at (-0.75, 0) and (0.75, 0) with
// radius 1.25, are 1.5 apart and so do not swallow each other.
inline HandTriangulation Rhombus() { return {{{-2, 0}, {0, -1}, {2, 0}, {0, 1}}, {{0, 1, 3}, {1, 2, 3}}}; }

// A square turned by angle about (0, 0) and cut along a diagonal: both
// triangles share the square's circumcircle.
inline HandTriangulation Square(double side, double angle) {
  HandTriangulation square;
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {side, 0.0}, {side, side}, {0.0, side}}) {
    square.Points.push_back({c * x - s * y, s * x + c * y});
  }
  square.Corners = {{0, 1, 2}, {0, 2, 3}};
  return square;
}

// A 1-wide strip of cells unit squares along x, each cut along its rising
// diagonal: cell i holds triangles 2i (below the diagonal) and 2i + 1
// (above), which share the circle centred at (i + 0.5, 0.5). Triangle 1 and
// triangle 2 cells - 2 are the ears, the others sleeves.
inline HandTriangulation Strip(int cells) {
  HandTriangulation strip;
  const int n = cells + 1;
  for (int i = 0; i < n; ++i) strip.Points.push_back({static_cast<double>(i), 0.0});
  for (int i = 0; i < n; ++i) strip.Points.push_back({static_cast<double>(i), 1.0});
  for (int i = 0; i < cells; ++i) {
    const int bottom = i;
    const int top = n + i;
    strip.Corners.push_back({bottom, bottom + 1, top + 1});
    strip.Corners.push_back({bottom, top + 1, top});
  }
  return strip;
}

// A zigzag of five triangles over (0, 0), (1, 1), (2, 0), ... (6, 0):
// triangle k has corners k, k + 1, k + 2, so 0 and 4 are ears and 1 to 3
// sleeves in a row.
inline HandTriangulation Zigzag() {
  HandTriangulation zigzag;
  for (int k = 0; k < 7; ++k) zigzag.Points.push_back({static_cast<double>(k), k % 2 == 0 ? 0.0 : 1.0});
  for (int k = 0; k < 5; ++k) zigzag.Corners.push_back({k, k + 1, k + 2});
  return zigzag;
}

// An equilateral junction triangle (side 2, centroid (1, 1/sqrt 3)) with a
// flat ear on each side: each ear's apex lies 0.2 outside the side's
// midpoint, so the ear circles (radius 2.6) are far larger than the
// junction's circle (radius 2/sqrt 3) and mostly contain it.
inline HandTriangulation JunctionWithFlatEars() {
  const double h = std::sqrt(3.0);
  HandTriangulation shape;
  shape.Points = {{0, 0}, {2, 0}, {1, h}};
  const Vec2 centroid{1.0, h / 3.0};
  for (int side = 0; side < 3; ++side) {
    const Vec2& a = shape.Points[static_cast<std::size_t>(side)];
    const Vec2& b = shape.Points[static_cast<std::size_t>((side + 1) % 3)];
    const Vec2 mid{0.5 * (a.x + b.x), 0.5 * (a.y + b.y)};
    const double dx = mid.x - centroid.x;
    const double dy = mid.y - centroid.y;
    const double length = std::hypot(dx, dy);
    shape.Points.push_back({mid.x + 0.2 * dx / length, mid.y + 0.2 * dy / length});
  }
  shape.Corners = {{0, 1, 2}, {0, 3, 1}, {1, 4, 2}, {2, 5, 0}};
  return shape;
}

inline ConvPoint MakeJoint(int kind, int id, Point3D position, double radius) {
  ConvPoint joint;
  joint.Kind = kind;
  joint.Id = id;
  joint.Position = position;
  joint.Radius = radius;
  return joint;
}

// Appends the joints and maps their ids.
inline void AddJoints(ModelObject& object, const std::vector<ConvPoint>& joints) {
  for (const ConvPoint& joint : joints) {
    object.PointIdMap[joint.Id] = static_cast<int>(object.Joints.size());
    object.Joints.push_back(joint);
  }
}

}  // namespace brisel::testing
