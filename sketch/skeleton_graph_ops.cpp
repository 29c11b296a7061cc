#include "sketch/skeleton_graph_ops.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace brisel {
namespace {

constexpr double kTenDegrees = 0.17453292519943295;

bool IsNode(const SkeletonGraph& graph, int node) {
  return node >= 0 && static_cast<std::size_t>(node) < graph.Nodes.size();
}

// The leading entries that NodeCount covers; removals shrink the count, not
// the array, so the nodes at the tail drop out of the count.
std::size_t CountedNodes(const SkeletonGraph& graph) {
  return std::min(graph.Nodes.size(), static_cast<std::size_t>(std::max(graph.NodeCount, 0)));
}

GraphNode& NodeAt(SkeletonGraph& graph, int node) { return graph.Nodes[static_cast<std::size_t>(node)]; }

// The first link of node that holds from now holds to.
void Relink(SkeletonGraph& graph, int node, int from, int to) {
  std::array<int, 3>& links = NodeAt(graph, node).Links;
  const auto it = std::find(links.begin(), links.end(), from);
  if (it != links.end()) *it = to;
}

bool HasFreeLink(const SkeletonGraph& graph, int node) {
  const std::array<int, 3>& links = graph.Nodes[static_cast<std::size_t>(node)].Links;
  return std::find(links.begin(), links.end(), -1) != links.end();
}

bool LinksTo(const SkeletonGraph& graph, int node, int target) {
  const std::array<int, 3>& links = graph.Nodes[static_cast<std::size_t>(node)].Links;
  return std::find(links.begin(), links.end(), target) != links.end();
}

// Joins W, U and V around the removed X: W takes X's place for U and V.
bool ContractJunction(SkeletonGraph& graph, int node, const std::vector<int>& neighbours) {
  const auto w =
      std::find_if(neighbours.begin(), neighbours.end(), [&](int n) { return HasFreeLink(graph, n); });
  if (w == neighbours.end()) return false;
  const std::size_t wAt = static_cast<std::size_t>(w - neighbours.begin());
  const int wNode = *w;
  const int uNode = neighbours[(wAt + 1) % 3];
  const int vNode = neighbours[(wAt + 2) % 3];
  Relink(graph, wNode, node, uNode);
  Relink(graph, uNode, node, wNode);
  Relink(graph, vNode, node, wNode);
  Relink(graph, wNode, -1, vNode);
  return true;
}

}  // namespace

bool RemoveNode(SkeletonGraph& graph, int node) {
  if (!IsNode(graph, node)) return true;
  std::vector<int> neighbours;
  for (const int link : NodeAt(graph, node).Links) {
    if (IsNode(graph, link)) neighbours.push_back(link);
  }
  // A removed node keeps its own links, but nobody links back to it.
  const bool linked =
      std::any_of(neighbours.begin(), neighbours.end(), [&](int n) { return LinksTo(graph, n, node); });
  if (!linked) return true;

  if (neighbours.size() == 1) {
    Relink(graph, neighbours[0], node, -1);
  } else if (neighbours.size() == 2) {
    Relink(graph, neighbours[0], node, neighbours[1]);
    Relink(graph, neighbours[1], node, neighbours[0]);
  } else if (!ContractJunction(graph, node, neighbours)) {
    return false;
  }
  if (graph.Root == node) graph.Root = neighbours.back();
  --graph.NodeCount;
  return true;
}

void ClearVisited(SkeletonGraph& graph) {
  for (std::size_t i = 0; i < CountedNodes(graph); ++i) graph.Nodes[i].Visited = false;
}

void ListTreeEdges(SkeletonGraph& graph) {
  if (IsNode(graph, graph.Root)) {
    // Explicit stack of (node, next link to try): a long outline makes a tree
    // as deep as it has triangles.
    std::vector<std::pair<int, int>> stack;
    NodeAt(graph, graph.Root).Visited = true;
    stack.emplace_back(graph.Root, 0);
    while (!stack.empty()) {
      auto& [from, nextLink] = stack.back();
      if (nextLink == 3) {
        stack.pop_back();
        continue;
      }
      const int to = NodeAt(graph, from).Links[static_cast<std::size_t>(nextLink++)];
      if (!IsNode(graph, to) || NodeAt(graph, to).Visited) continue;
      GraphNode& fromNode = NodeAt(graph, from);
      GraphNode& toNode = NodeAt(graph, to);
      graph.EdgeList.push_back(fromNode.Id);
      graph.EdgeList.push_back(toNode.Id);
      ++fromNode.Degree;
      ++toNode.Degree;
      toNode.Visited = true;
      stack.emplace_back(to, 0);  // invalidates from and nextLink
    }
  }
  for (std::size_t i = 0; i < CountedNodes(graph); ++i) {
    GraphNode& n = graph.Nodes[i];
    n.Degree = static_cast<int>(std::count_if(n.Links.begin(), n.Links.end(), [](int l) { return l != -1; }));
  }
}

int CircleContainment(const ConvPoint& a, const ConvPoint& b) {
  const double d = Length(a.Position - b.Position);
  const double ra = a.Radius;
  const double rb = b.Radius;
  if (ra <= d && rb <= d) return 0;
  // How far the smaller circle reaches beyond the larger one.
  if (ra > rb) return d + rb - ra < 0.4 * rb ? 2 : 0;
  return d + ra - rb < 0.4 * ra ? 1 : 0;
}

bool IsRedundantSleeve(const ConvPoint& a, const ConvPoint& b, const ConvPoint& c) {
  const Point3D u = b.Position - a.Position;
  const Point3D w = c.Position - b.Position;
  // Rounding can push the cosine of collinear joints just past 1; a zero
  // length still gives NaN and fails the test.
  const double cosine = std::clamp(Dot(u, w) / (Length(u) * Length(w)), -1.0, 1.0);
  if (!(std::acos(cosine) < kTenDegrees)) return false;
  const double s = Length(u) / Length(c.Position - a.Position);
  const double interpolated = a.Radius + s * (c.Radius - a.Radius);
  const double deviation = b.Radius - interpolated;
  return -0.1 * interpolated < deviation && deviation < 0.1 * interpolated;
}

const ConvPoint* FindJoint(const ModelObject& object, int id) {
  const auto it = object.PointIdMap.find(id);
  if (it == object.PointIdMap.end() || it->second < 0 ||
      static_cast<std::size_t>(it->second) >= object.Joints.size()) {
    return nullptr;
  }
  return &object.Joints[static_cast<std::size_t>(it->second)];
}

}  // namespace brisel
