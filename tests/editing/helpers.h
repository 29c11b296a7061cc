#pragma once

#include <utility>

#include "core/scene.h"
#include "support/model_builders.h"

namespace brisel::testing {

// An object with two groups: group 0 holds a straight segment along x and a
// tapered one bent off it, group 1 a separate segment along y.
inline ModelObject& AppendTwoGroupObject(Scene& scene) {
  ModelObject& object = AppendObjectWith(scene, {MakeSegment({0, 0, 0}, {2, 0, 0}, 0.5, 0.5, 0, 1),
                                                 MakeSegment({2, 0, 0}, {3, 1, 0}, 0.5, 0.3, 1, 0)});
  object.Segments.push_back(MakeSegment({0, 3, 0}, {0, 5, 0}, 0.4, 0.4));
  object.Groups.emplace_back().SegmentIndices.push_back(2);
  return object;
}

// One group of two segments on joints of their own, at x > 0 in the plane
// z = 0: joints 10 (terminal, (1, 0, 0), radius 0.5), 11 (sleeve, (3, 0, 0),
// 0.4) and 12 (terminal, (3, 2, 0), 0.3), mapped and counted; segments
// 10-11 and 11-12; a frame and a closed outline around them, corners
// (0.5, -0.5), (3.5, -0.5), (0.5, 2.5), (3.5, 2.5).
inline ModelObject& AppendJointedObject(Scene& scene) {
  ModelObject& object = scene.AppendObject();
  const ConvPoint joints[] = {{0, 10, {1, 0, 0}, 0.5}, {1, 11, {3, 0, 0}, 0.4}, {0, 12, {3, 2, 0}, 0.3}};
  for (const ConvPoint& joint : joints) {
    object.PointIdMap[joint.Id] = static_cast<int>(object.Joints.size());
    object.Joints.push_back(joint);
  }
  object.JointIdCounter = 13;
  SkeletonGroup& group = object.Groups.emplace_back();
  for (const auto& [a, b] : {std::pair{0, 1}, std::pair{1, 2}}) {
    const ConvPoint& from = joints[a];
    const ConvPoint& to = joints[b];
    SkeletonSegment segment =
        MakeSegment(from.Position, to.Position, from.Radius, to.Radius, from.Kind, to.Kind);
    segment.EndIdA = from.Id;
    segment.EndIdB = to.Id;
    group.SegmentIndices.push_back(static_cast<int>(object.Segments.size()));
    object.Segments.push_back(segment);
  }
  group.FrameCorners = {Point3D{0.5, -0.5, 0}, Point3D{3.5, -0.5, 0}, Point3D{0.5, 2.5, 0},
                        Point3D{3.5, 2.5, 0}};
  group.HasFrame = true;
  const auto& c = group.FrameCorners;
  group.OutlineEdges = {{c[0], c[1]}, {c[1], c[3]}, {c[3], c[2]}, {c[2], c[0]}};
  return object;
}

}  // namespace brisel::testing

namespace brisel::testing {

// Adds a freshly sketched component along the given centres: joints with
// ids counted on from JointIdCounter (the two ends terminal, the others
// sleeves), the object's graph replaced by their chain (node k links back
// in slot 0 and on in slot 1, the root at the first), and one segment per
// neighbouring pair in a new group. Returns the new group's index.
inline int AddChainComponent(ModelObject& object, const std::vector<Point3D>& centres, double radius) {
  const int base = object.JointIdCounter;
  const int count = static_cast<int>(centres.size());
  SkeletonGraph graph;
  graph.NodeCount = count;
  graph.Root = graph.Auxiliary = count > 0 ? 0 : -1;
  std::vector<ConvPoint> chain;
  for (int k = 0; k < count; ++k) {
    const int kind = k == 0 || k == count - 1 ? 0 : 1;
    chain.push_back({kind, base + k, centres[static_cast<std::size_t>(k)], radius});
    object.PointIdMap[base + k] = static_cast<int>(object.Joints.size());
    object.Joints.push_back(chain.back());
    GraphNode& node = graph.Nodes.emplace_back();
    node.Id = base + k;
    node.Links = {k > 0 ? k - 1 : -1, k + 1 < count ? k + 1 : -1, -1};
  }
  object.SkeletonGraph = graph;
  object.GraphBaseId = base;
  object.JointIdCounter = base + count;
  SkeletonGroup& group = object.Groups.emplace_back();
  for (std::size_t k = 0; k + 1 < chain.size(); ++k) {
    const ConvPoint& a = chain[k];
    const ConvPoint& b = chain[k + 1];
    SkeletonSegment segment = MakeSegment(a.Position, b.Position, a.Radius, b.Radius, a.Kind, b.Kind);
    segment.EndIdA = a.Id;
    segment.EndIdB = b.Id;
    group.SegmentIndices.push_back(static_cast<int>(object.Segments.size()));
    object.Segments.push_back(segment);
  }
  return static_cast<int>(object.Groups.size()) - 1;
}

}  // namespace brisel::testing
