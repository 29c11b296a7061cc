#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/point3d.h"

namespace brisel {

// Class of an outline triangle by its number of neighbours.
enum TriangleKind : int { kKindNone = -1, Terminal = 0, Sleeve = 1, Junction = 2 };

struct Vec2 {
  double x = 0.0;
  double y = 0.0;
};

// One triangle of the triangulated outline with its circle data.
struct TriangleRecord {
  std::array<Vec2, 3> Vertices{};
  Vec2 CircleCentre;
  double CircleRadius = 0.0;
  Vec2 Reserved;
  bool Skip = false;
  int Kind = kKindNone;
  std::array<Vec2, 3> EdgePoints{};  // midpoint of the edge opposite corner i
  std::array<int, 3> BoundaryFlags{-1, -1, -1};
  std::array<int, 3> Neighbours{-1, -1, -1};
  int Index = -1;
};

// The triangulation library's input: a planar straight-line graph.
struct TriangulationInput {
  std::vector<double> Points;  // x, y pairs
  int NumberOfPointAttributes = 0;
  std::vector<double> PointAttributes;
  std::vector<int> Segments;  // pairs of 0-based point indices
  std::vector<double> Holes;  // x, y pairs
  int NumberOfRegions = 0;

  int NumberOfPoints() const { return static_cast<int>(Points.size() / 2); }
  int NumberOfSegments() const { return static_cast<int>(Segments.size() / 2); }
  int NumberOfHoles() const { return static_cast<int>(Holes.size() / 2); }
};

// How the triangulation library is run. It runs in a helper process of its
// own, because it ends the process on internal errors and can crash or loop on
// degenerate outlines; the program only loses that one triangulation.
struct TriangulationSettings {
  // The helper executable; when empty it is looked for next to the running
  // executable, then in the environment variable BRISEL_TRIANGULATE.
  std::string HelperPath;
  // A helper still running after this long is killed and the call fails.
  double TimeLimitSeconds = 10.0;
};

// The last outline's triangulation, kept per document.
struct TriangulationState {
  TriangulationSettings Settings;
  TriangulationInput Input;
  std::vector<TriangleRecord> OutlineTriangles;
  std::vector<int> TerminalTriangles;
  std::vector<int> SleeveTriangles;
  std::vector<int> JunctionTriangles;
  std::vector<Point3D> VoronoiPoints;
};

}  // namespace brisel
