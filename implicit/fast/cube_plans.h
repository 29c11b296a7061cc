#pragma once

#include <array>
#include <cstdint>

#include "implicit/polygonizer_tables.h"

// What the continuation polygonizer does with one cube, worked out once for
// each of the 256 sign patterns of its corners: which lattice edges get a
// vertex, in the order the six tetrahedra first meet them, which triangles
// follow, and which faces the surface crosses. With these plans a cube costs
// a table look-up instead of six tetrahedron case analyses.
namespace brisel::fast::cube_plans {

// Corner n of a cube sits at offset (bit 2, bit 1, bit 0) of n.
constexpr int OffsetI(int n) { return (n >> 2) & 1; }
constexpr int OffsetJ(int n) { return (n >> 1) & 1; }
constexpr int OffsetK(int n) { return n & 1; }

inline constexpr int kEdgeClasses = 7;
inline constexpr int kCubeEdges = 19;
inline constexpr int kMostTriangles = 12;

// A lattice edge is stored at its lexicographically lower corner, in one of
// the seven directions the tetrahedra use. Corner numbers order the corners
// of a cube lexicographically, so the lower corner is the smaller number.
constexpr int EdgeClass(int di, int dj, int dk) {
  constexpr int kDirections[kEdgeClasses][3] = {{1, 0, 0},  {0, 1, 0},  {0, 0, 1}, {0, 1, -1},
                                                {1, 0, -1}, {1, -1, 0}, {1, 1, -1}};
  for (int c = 0; c < kEdgeClasses; ++c) {
    if (kDirections[c][0] == di && kDirections[c][1] == dj && kDirections[c][2] == dk) return c;
  }
  return -1;
}

// Where the edge between corners u and v of a cube is stored.
struct EdgeSlot {
  std::uint8_t Low = 0;    // lower corner number
  std::uint8_t Class = 0;  // direction from it
};

constexpr EdgeSlot SlotOf(int u, int v) {
  const int low = u < v ? u : v;
  const int high = u < v ? v : u;
  return {static_cast<std::uint8_t>(low),
          static_cast<std::uint8_t>(EdgeClass(OffsetI(high) - OffsetI(low), OffsetJ(high) - OffsetJ(low),
                                              OffsetK(high) - OffsetK(low)))};
}

constexpr std::array<std::array<EdgeSlot, 8>, 8> MakeEdgeSlots() {
  std::array<std::array<EdgeSlot, 8>, 8> slots{};
  for (int u = 0; u < 8; ++u) {
    for (int v = 0; v < 8; ++v) {
      if (u != v) slots[static_cast<std::size_t>(u)][static_cast<std::size_t>(v)] = SlotOf(u, v);
    }
  }
  return slots;
}

// By the corner numbers of the edge's ends, in either order.
inline constexpr std::array<std::array<EdgeSlot, 8>, 8> kEdgeSlots = MakeEdgeSlots();

struct CubePlan {
  // Edges that get a vertex, each once, in the order the tetrahedra meet
  // them; U is the end the tetrahedron names first (it decides which end a
  // zero-valued corner takes).
  std::uint8_t EdgeCount = 0;
  std::array<std::uint8_t, kCubeEdges> U{}, V{};
  // Triangles as positions in that edge list, in output order, with the
  // number of listed edges met once their tetrahedron has made its vertices.
  std::uint8_t TriangleCount = 0;
  std::array<std::array<std::uint8_t, 3>, kMostTriangles> Triangles{};
  std::array<std::uint8_t, kMostTriangles> EdgesMet{};
  // Bit f: the surface crosses face f of the neighbour table.
  std::uint8_t Faces = 0;
};

constexpr CubePlan MakePlan(int positive) {
  using polygonizer_detail::kCubeFaces;
  using polygonizer_detail::kTetrahedra;
  using polygonizer_detail::kTetrahedronEdges;
  using polygonizer_detail::kTriangleCases;
  CubePlan plan;
  auto isPositive = [positive](int n) { return (positive >> n) & 1; };
  std::array<int, 8 * 8> listed{};  // position + 1 in the edge list, by corner pair
  for (const auto& tetrahedron : kTetrahedra) {
    int index = 0;
    for (int q = 0; q < 4; ++q) index = 2 * index + isPositive(tetrahedron[q]);
    const polygonizer_detail::TriangleCase& triangles = kTriangleCases[index];
    if (triangles.Count == 0) continue;
    std::array<int, 6> position{};
    for (std::size_t e = 0; e < kTetrahedronEdges.size(); ++e) {
      const int u = tetrahedron[kTetrahedronEdges[e][0]];
      const int v = tetrahedron[kTetrahedronEdges[e][1]];
      if (isPositive(u) == isPositive(v)) continue;
      int& known = listed[8 * (u < v ? u : v) + (u < v ? v : u)];
      if (known == 0) {
        plan.U[plan.EdgeCount] = static_cast<std::uint8_t>(u);
        plan.V[plan.EdgeCount] = static_cast<std::uint8_t>(v);
        known = ++plan.EdgeCount;
      }
      position[e] = known - 1;
    }
    for (int t = 0; t < triangles.Count; ++t) {
      for (int c = 0; c < 3; ++c) {
        plan.Triangles[plan.TriangleCount][c] =
            static_cast<std::uint8_t>(position[triangles.Triangles[t][c]]);
      }
      plan.EdgesMet[plan.TriangleCount] = plan.EdgeCount;
      ++plan.TriangleCount;
    }
  }
  for (std::size_t f = 0; f < kCubeFaces.size(); ++f) {
    int shared = 0;
    for (int n : kCubeFaces[f].Shared) shared |= 1 << n;
    const int onFace = positive & shared;
    if (onFace != 0 && onFace != shared) plan.Faces |= static_cast<std::uint8_t>(1 << f);
  }
  return plan;
}

constexpr std::array<CubePlan, 256> MakePlans() {
  std::array<CubePlan, 256> plans{};
  for (int positive = 0; positive < 256; ++positive)
    plans[static_cast<std::size_t>(positive)] = MakePlan(positive);
  return plans;
}

inline constexpr std::array<CubePlan, 256> kCubePlans = MakePlans();

// Every edge whose ends differ in sign lies in a tetrahedron with triangles,
// so the plans list all 19 edges of a cube at most.
constexpr bool PlansListEveryCrossedEdge() {
  for (int positive = 0; positive < 256; ++positive) {
    int crossed = 0;
    for (int u = 0; u < 8; ++u) {
      for (int v = u + 1; v < 8; ++v) {
        const bool edge =
            EdgeClass(OffsetI(v) - OffsetI(u), OffsetJ(v) - OffsetJ(u), OffsetK(v) - OffsetK(u)) >= 0;
        if (edge && ((positive >> u) & 1) != ((positive >> v) & 1)) ++crossed;
      }
    }
    if (crossed != kCubePlans[static_cast<std::size_t>(positive)].EdgeCount) return false;
  }
  return true;
}
static_assert(PlansListEveryCrossedEdge(), "every crossed edge of the 19 gets a vertex");

}  // namespace brisel::fast::cube_plans
