#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/triangulation_state.h"

namespace brisel {

// The switches of every triangulation: a planar straight-line graph with holes
// (p), 0-based numbering (z), edges (e), neighbours (n) and the Voronoi
// diagram (v).
inline constexpr char kTriangleSwitches[] = "pzenv";

// What the library hands back from one triangulation.
struct TriangleOutput {
  std::vector<double> Points;         // x, y pairs
  std::vector<int> Triangles;         // three corner indices per triangle
  std::vector<int> Neighbours;        // three per triangle: across the edge opposite corner i, -1 none
  std::vector<double> VoronoiPoints;  // x, y pairs

  int NumberOfPoints() const { return static_cast<int>(Points.size() / 2); }
  int NumberOfTriangles() const { return static_cast<int>(Triangles.size() / 3); }
  int NumberOfVoronoiPoints() const { return static_cast<int>(VoronoiPoints.size() / 2); }
};

// The byte messages between the program and the triangulation helper. Both
// ends are built from this tree, so the numbers travel in native byte order;
// the decoders still check every count and index, because the bytes come from
// another process that may have died half-way; an answer's coordinates must
// also be finite.
std::string EncodeTriangleInput(const TriangulationInput& input);
std::optional<TriangulationInput> DecodeTriangleInput(const std::string& bytes);
std::string EncodeTriangleOutput(const TriangleOutput& output);
std::optional<TriangleOutput> DecodeTriangleOutput(const std::string& bytes);

}  // namespace brisel
