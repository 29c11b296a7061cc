#pragma once

#include <array>
#include <vector>

namespace brisel {

// One node per triangle of the object's current triangulation.
struct GraphNode {
  bool Visited = false;
  int Degree = 0;
  int Id = 0;                            // joint id = GraphBaseId + triangle index
  std::array<int, 3> Links{-1, -1, -1};  // indices into SkeletonGraph::Nodes, -1 when absent
};

// Adjacency of an object's joints; built by triangulation, walked by
// skeleton extraction and reused by cut and merge.
struct SkeletonGraph {
  std::vector<int> EdgeList;     // tree edges as (from id, to id) pairs
  std::vector<GraphNode> Nodes;  // node of triangle i at position i
  int Root = -1;
  int Auxiliary = -1;
  int NodeCount = 0;
};

}  // namespace brisel
