#include "editing/cut.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/matrix.h"
#include "core/point2d.h"
#include "editing/object_transform.h"
#include "sketch/joint_ids.h"
#include "sketch/skeleton_graph_ops.h"

namespace brisel {
namespace {

enum class JointStatus { Removed, Kept, Crossed };

// Where a crossed joint meets the stroke line, with the segment it lies on.
struct Foot {
  Point2D Point;
  Point2D RemovedSide;  // unit normal of the segment towards the side the cut removes
};

Point2D Unit(const Point2D& v) {
  const double length = Length(v);
  return {v.x / length, v.y / length};
}

// The side test of one stroke segment, for a joint in its x-span. For a
// joint straight above or below the segment's first point the quotient is
// taken as the infinity it tends to from inside the span, so such a joint
// goes with its neighbours whichever way the segment was drawn; one on that
// point is kept.
bool OnRemovedSide(const Point2D& c, const Point2D& s0, const Point2D& s1) {
  const double m = (s1.y - s0.y) / (s1.x - s0.x);
  const double dx = c.x - s0.x;
  const double dy = c.y - s0.y;
  if (dx == 0.0) {
    if (dy == 0.0) return false;
    const bool quotientPositive = (dy > 0.0) == (s1.x > s0.x);
    return m >= 0.0 ? !quotientPositive : quotientPositive;
  }
  const double n = dy / dx - m;
  return (m >= 0.0 && n < 0.0) || (m < 0.0 && n >= 0.0);
}

bool InSpan(double x, const Point2D& s0, const Point2D& s1) {
  return (s0.x <= x && x < s1.x) || (s1.x < x && x <= s0.x);
}

bool HoldsPoint(const Point2D& c, double r, const Point2D& p) { return Dot(p - c, p - c) - r * r <= 0.0; }

// The circle from the foot to the far side of the old circle, in the plane.
std::pair<Point2D, double> ShrunkCircle(const Point2D& c, double r, const Foot& foot) {
  const Point2D f = foot.Point;
  const double distance = Length(f - c);
  // Centred on the stroke line there is no side towards the foot: the half
  // on the kept side stays.
  const Point2D away =
      distance > 0.0 ? Point2D{(c.x - f.x) / distance, (c.y - f.y) / distance} : -1.0 * foot.RemovedSide;
  const Point2D far = c + r * away;
  const Point2D half = 0.5 * (far - f);
  return {f + half, Length(half)};
}

// Judges one joint against the stroke and shrinks it when crossed.
JointStatus CutJoint(ConvPoint& joint, const std::vector<Point2D>& stroke, const CameraState& camera) {
  if (stroke.size() < 2) return JointStatus::Kept;
  const Point3D q = Transform(camera.ViewRotation, joint.Position);
  const Point2D c{q.x, q.y};
  const double r = joint.Radius;
  const double xMin = std::min(stroke.front().x, stroke.back().x);
  const double xMax = std::max(stroke.front().x, stroke.back().x);
  if (c.x < xMin || c.x > xMax) return JointStatus::Kept;

  JointStatus status = JointStatus::Kept;
  double best = 1000.0;
  std::optional<Foot> foot;
  for (std::size_t i = 0; i + 1 < stroke.size(); ++i) {
    const Point2D s0 = stroke[i];
    const Point2D s1 = stroke[i + 1];
    if (s0.x == s1.x && s0.y == s1.y) continue;  // no line to cut along
    if (InSpan(c.x, s0, s1) && OnRemovedSide(c, s0, s1)) return JointStatus::Removed;
    if (!HoldsPoint(c, r, s0) && !HoldsPoint(c, r, s1)) continue;
    const Point2D n = Unit({s1.y - s0.y, -(s1.x - s0.x)});
    const double g = Dot(n, s0 - c);
    const Point2D f = c + g * n;
    // A vertical segment has no finite t, so it gives no foot.
    if (s1.x != s0.x) {
      const double t = (f.x - s0.x) / (s1.x - s0.x);
      if (t >= 0.0 && t <= 1.0 && g < best) {
        best = g;
        const double m = (s1.y - s0.y) / (s1.x - s0.x);
        foot = Foot{f, m >= 0.0 ? n : -1.0 * n};
      }
    }
    status = JointStatus::Crossed;
  }
  // Without a foot within a segment there is nowhere to cut to.
  if (status == JointStatus::Crossed && foot) {
    const auto [centre, radius] = ShrunkCircle(c, r, *foot);
    joint.Position = Transform(camera.InverseViewRotation, {centre.x, centre.y, q.z});
    joint.Radius = radius;
  }
  return status;
}

std::unordered_map<int, int> GraphNodesById(const SkeletonGraph& graph) {
  std::unordered_map<int, int> nodes;
  for (std::size_t k = 0; k < graph.Nodes.size(); ++k) nodes.emplace(graph.Nodes[k].Id, static_cast<int>(k));
  return nodes;
}

// What becomes of each former segment.
struct SegmentFate {
  std::vector<bool> FromGraph;  // both ends are graph nodes: rebuilt from the tree
  std::vector<bool> Dropped;    // not from the graph and an end's joint is gone
};

SegmentFate JudgeSegments(const ModelObject& object, const std::vector<JointStatus>& status,
                          const std::unordered_map<int, int>& graphNodes) {
  const auto endRemoved = [&](int id) {
    const auto it = object.PointIdMap.find(id);
    return it != object.PointIdMap.end() && it->second >= 0 &&
           static_cast<std::size_t>(it->second) < status.size() &&
           status[static_cast<std::size_t>(it->second)] == JointStatus::Removed;
  };
  SegmentFate fate{std::vector<bool>(object.Segments.size()), std::vector<bool>(object.Segments.size())};
  for (std::size_t j = 0; j < object.Segments.size(); ++j) {
    const SkeletonSegment& segment = object.Segments[j];
    fate.FromGraph[j] = graphNodes.contains(segment.EndIdA) && graphNodes.contains(segment.EndIdB);
    fate.Dropped[j] = !fate.FromGraph[j] && (endRemoved(segment.EndIdA) || endRemoved(segment.EndIdB));
  }
  return fate;
}

// Group of each segment position: the first group naming it, or -1.
std::vector<int> FirstGroupOf(const ModelObject& object) {
  std::vector<int> group(object.Segments.size(), -1);
  for (std::size_t g = 0; g < object.Groups.size(); ++g) {
    for (const int index : object.Groups[g].SegmentIndices) {
      if (index >= 0 && static_cast<std::size_t>(index) < group.size() &&
          group[static_cast<std::size_t>(index)] < 0)
        group[static_cast<std::size_t>(index)] = static_cast<int>(g);
    }
  }
  return group;
}

// Former graph segments by joint pair and by joint, first one wins.
class ShapeSources {
 public:
  ShapeSources(const std::vector<SkeletonSegment>& segments, const std::vector<bool>& fromGraph) {
    for (std::size_t j = 0; j < segments.size(); ++j) {
      if (!fromGraph[j]) continue;
      const int a = segments[j].EndIdA;
      const int b = segments[j].EndIdB;
      byPair_.emplace(std::minmax(a, b), static_cast<int>(j));
      byJoint_.emplace(a, static_cast<int>(j));
      byJoint_.emplace(b, static_cast<int>(j));
    }
  }

  // The segment a new one over (a, b) takes its shape from, or -1.
  int For(int a, int b) const {
    if (const auto it = byPair_.find(std::minmax(a, b)); it != byPair_.end()) return it->second;
    const auto atA = byJoint_.find(a);
    const auto atB = byJoint_.find(b);
    if (atA != byJoint_.end() && atB != byJoint_.end()) return std::min(atA->second, atB->second);
    if (atA != byJoint_.end()) return atA->second;
    return atB != byJoint_.end() ? atB->second : -1;
  }

 private:
  std::map<std::pair<int, int>, int> byPair_;
  std::unordered_map<int, int> byJoint_;
};

struct RebuiltSegment {
  SkeletonSegment Segment;
  int Group = -1;
};

// The group of the outline the graph was built from.
int GraphGroup(const ModelObject& object, const std::vector<bool>& fromGraph,
               const std::vector<int>& groupOf) {
  for (std::size_t j = 0; j < fromGraph.size(); ++j) {
    if (fromGraph[j] && groupOf[j] >= 0) return groupOf[j];
  }
  return static_cast<int>(object.Groups.size()) - 1;
}

// One segment per edge of the graph's depth-first tree whose two joints remain.
std::vector<RebuiltSegment> TreeSegments(ModelObject& object, const std::vector<SkeletonSegment>& former,
                                         const SegmentFate& fate, const std::vector<int>& groupOf) {
  SkeletonGraph& graph = object.SkeletonGraph;
  // Every node, not only the first NodeCount: a node contracted out of the
  // middle lowers the count, and a live node at the tail left visited by the
  // last walk would cut its subtree off the tree.
  for (GraphNode& node : graph.Nodes) node.Visited = false;
  graph.EdgeList.clear();
  ListTreeEdges(graph);
  const ShapeSources sources(former, fate.FromGraph);
  const int graphGroup = GraphGroup(object, fate.FromGraph, groupOf);
  std::vector<RebuiltSegment> rebuilt;
  for (std::size_t e = 0; e + 1 < graph.EdgeList.size(); e += 2) {
    const ConvPoint* a = FindJoint(object, graph.EdgeList[e]);
    const ConvPoint* b = FindJoint(object, graph.EdgeList[e + 1]);
    if (a == nullptr || b == nullptr) continue;
    const int source = sources.For(a->Id, b->Id);
    RebuiltSegment& made = rebuilt.emplace_back();
    if (source >= 0) {
      made.Segment = former[static_cast<std::size_t>(source)];
      made.Group = groupOf[static_cast<std::size_t>(source)];
    }
    if (made.Group < 0) made.Group = graphGroup;
    if (source < 0) made.Segment.GroupIndex = std::max(made.Group, 0);
    made.Segment.EndIdA = a->Id;
    made.Segment.EndIdB = b->Id;
    made.Segment.EndKindA = a->Kind;
    made.Segment.EndKindB = b->Kind;
  }
  graph.EdgeList.clear();
  return rebuilt;
}

// New Segments: former segments that stay, in order, with the rebuilt ones
// at the place of the first former graph segment; groups renumbered.
void ReplaceSegments(ModelObject& object, const std::vector<SkeletonSegment>& former, const SegmentFate& fate,
                     const std::vector<RebuiltSegment>& rebuilt) {
  std::vector<SkeletonSegment> segments;
  std::vector<int> newIndex(former.size(), -1);
  int rebuiltStart = -1;
  const auto placeRebuilt = [&] {
    rebuiltStart = static_cast<int>(segments.size());
    for (const RebuiltSegment& made : rebuilt) segments.push_back(made.Segment);
  };
  for (std::size_t j = 0; j < former.size(); ++j) {
    if (fate.FromGraph[j]) {
      if (rebuiltStart < 0) placeRebuilt();
    } else if (!fate.Dropped[j]) {
      newIndex[j] = static_cast<int>(segments.size());
      segments.push_back(former[j]);
    }
  }
  if (rebuiltStart < 0) placeRebuilt();

  for (std::size_t g = 0; g < object.Groups.size(); ++g) {
    std::vector<int>& indices = object.Groups[g].SegmentIndices;
    std::vector<int> renumbered;
    bool placed = false;
    const auto placeGroupRebuilt = [&] {
      placed = true;
      for (std::size_t r = 0; r < rebuilt.size(); ++r) {
        if (rebuilt[r].Group == static_cast<int>(g)) renumbered.push_back(rebuiltStart + static_cast<int>(r));
      }
    };
    for (const int index : indices) {
      if (index < 0 || static_cast<std::size_t>(index) >= former.size()) continue;
      const auto j = static_cast<std::size_t>(index);
      if (fate.FromGraph[j]) {
        if (!placed) placeGroupRebuilt();
      } else if (newIndex[j] >= 0) {
        renumbered.push_back(newIndex[j]);
      }
    }
    if (!placed) placeGroupRebuilt();
    indices = std::move(renumbered);
  }
  object.Segments = std::move(segments);
}

}  // namespace

void CutCurrentObject(Scene& scene, EditStrokeState& strokes, const CameraState& camera) {
  if (scene.CurrentObject != nullptr) {
    ModelObject& object = *scene.CurrentObject;
    const Point2D pan{camera.PanOffset[0], camera.PanOffset[1]};
    std::vector<Point2D> stroke;
    for (const Point3D& p : strokes.CutStroke) stroke.push_back(Point2D{p.x, p.y} - pan);

    std::vector<JointStatus> status;
    for (ConvPoint& joint : object.Joints) status.push_back(CutJoint(joint, stroke, camera));

    const std::unordered_map<int, int> graphNodes = GraphNodesById(object.SkeletonGraph);
    const SegmentFate fate = JudgeSegments(object, status, graphNodes);
    const std::vector<int> groupOf = FirstGroupOf(object);

    std::vector<ConvPoint> joints;
    for (std::size_t k = 0; k < object.Joints.size(); ++k) {
      const ConvPoint& joint = object.Joints[k];
      if (status[k] != JointStatus::Removed) {
        joints.push_back(joint);
      } else if (const auto node = graphNodes.find(joint.Id); node != graphNodes.end()) {
        RemoveNode(object.SkeletonGraph, node->second);
      }
    }
    object.Joints = std::move(joints);
    RebuildPointIdMap(object);

    const std::vector<SkeletonSegment> former = std::move(object.Segments);
    const std::vector<RebuiltSegment> rebuilt = TreeSegments(object, former, fate, groupOf);
    ReplaceSegments(object, former, fate, rebuilt);
    RefreshSegmentEnds(object);
  }
  strokes.CutStroke.clear();
}

void CompleteCutStroke(Scene& scene, EditStrokeState& strokes, const CameraState& camera,
                       const Point3D& releasePoint) {
  strokes.CutStroke.push_back(releasePoint);
  if (scene.CurrentObject != nullptr) BakeObjectTransform(*scene.CurrentObject, camera);
  CutCurrentObject(scene, strokes, camera);
}

}  // namespace brisel
