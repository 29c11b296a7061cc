#pragma once

#include <array>

// Fixed tables of the continuation polygonizer: how a cube is split into
// tetrahedra, how the surface crosses a tetrahedron, and which corners a cube
// shares with each face neighbour. Corner n of a cube sits at offset
// (bit 2 of n, bit 1 of n, bit 0 of n) from its lowest corner.
namespace brisel::polygonizer_detail {

// The six tetrahedra of a cube as corner numbers (a, b, c, d), in the order
// they are processed.
inline constexpr std::array<std::array<int, 4>, 6> kTetrahedra = {{
    {0, 2, 4, 1},
    {6, 2, 1, 4},
    {6, 2, 3, 1},
    {6, 4, 1, 5},
    {6, 1, 3, 5},
    {6, 3, 7, 5},
}};

// The six edges of a tetrahedron as positions in (a, b, c, d): e1 = (a, b),
// e2 = (a, c), e3 = (a, d), e4 = (b, c), e5 = (b, d), e6 = (c, d).
inline constexpr std::array<std::array<int, 2>, 6> kTetrahedronEdges = {{
    {0, 1},
    {0, 2},
    {0, 3},
    {1, 2},
    {1, 3},
    {2, 3},
}};

enum TetrahedronEdge { kE1, kE2, kE3, kE4, kE5, kE6 };

// Triangles of one sign case, as tetrahedron edges whose vertices are emitted
// in the order given.
struct TriangleCase {
  int Count;
  std::array<std::array<int, 3>, 2> Triangles;
};

// Indexed by 8·[a positive] + 4·[b positive] + 2·[c positive] + [d positive].
inline constexpr std::array<TriangleCase, 16> kTriangleCases = {{
    {0, {}},
    {1, {{{kE5, kE6, kE3}}}},
    {1, {{{kE2, kE6, kE4}}}},
    {2, {{{kE3, kE5, kE4}, {kE3, kE4, kE2}}}},
    {1, {{{kE1, kE4, kE5}}}},
    {2, {{{kE3, kE1, kE4}, {kE3, kE4, kE6}}}},
    {2, {{{kE1, kE2, kE6}, {kE1, kE6, kE5}}}},
    {1, {{{kE1, kE2, kE3}}}},
    {1, {{{kE1, kE3, kE2}}}},
    {2, {{{kE1, kE5, kE6}, {kE1, kE6, kE2}}}},
    {2, {{{kE1, kE3, kE6}, {kE1, kE6, kE4}}}},
    {1, {{{kE1, kE5, kE4}}}},
    {2, {{{kE3, kE2, kE4}, {kE3, kE4, kE5}}}},
    {1, {{{kE6, kE2, kE4}}}},
    {1, {{{kE5, kE3, kE6}}}},
    {0, {}},
}};

// A face neighbour of a cube: its index offset, the bit of its axis in the
// corner numbers, and the four corners of the face the two cubes share.
struct CubeFace {
  int DI, DJ, DK;
  int AxisBit;
  std::array<int, 4> Shared;
};

// In the order the neighbours are tested.
inline constexpr std::array<CubeFace, 6> kCubeFaces = {{
    {-1, 0, 0, 4, {0, 1, 2, 3}},
    {+1, 0, 0, 4, {4, 5, 6, 7}},
    {0, -1, 0, 2, {0, 1, 4, 5}},
    {0, +1, 0, 2, {2, 3, 6, 7}},
    {0, 0, -1, 1, {0, 2, 4, 6}},
    {0, 0, +1, 1, {1, 3, 5, 7}},
}};

}  // namespace brisel::polygonizer_detail
