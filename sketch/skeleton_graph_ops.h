#pragma once

#include "core/scene_records.h"
#include "core/skeleton_graph.h"

namespace brisel {

// Contracts a node out of the graph: its neighbours are relinked so that the
// rest stays connected, and the root moves off it. Returns whether the node
// is out of the graph afterwards. A node no neighbour links to any more (one
// removed before) is left as it is and counts as out. A node with three links
// none of whose neighbours has a free link cannot be contracted: the graph is
// left unchanged and the result is false.
bool RemoveNode(SkeletonGraph& graph, int node);

// Clears the visited flags of the first NodeCount nodes.
void ClearVisited(SkeletonGraph& graph);

// Appends the depth-first tree edges from the root, as (from id, to id) pairs,
// to the edge list, then recounts the degrees of the first NodeCount nodes.
// Nodes already visited are not entered.
void ListTreeEdges(SkeletonGraph& graph);

// 0 when neither circle lies mostly inside the other; 1 when a is the smaller
// (ties included) and reaches less than 40 % of its radius beyond b; 2 when b
// is the smaller and does the same inside a.
int CircleContainment(const ConvPoint& a, const ConvPoint& b);

// Whether b lies on the straight continuation of a -> c (turn below 10
// degrees) with a radius within 10 % of the radius interpolated from a to c.
bool IsRedundantSleeve(const ConvPoint& a, const ConvPoint& b, const ConvPoint& c);

// The joint with the given id through PointIdMap; null when the id is unknown.
const ConvPoint* FindJoint(const ModelObject& object, int id);

}  // namespace brisel
