#pragma once

#include <array>
#include <unordered_map>
#include <vector>

#include "core/matrix.h"
#include "core/point2d.h"
#include "core/point3d.h"
#include "core/skeleton_graph.h"
#include "core/skeleton_segment.h"

namespace brisel {

// A skeleton joint: the circle of one outline triangle.
struct ConvPoint {
  int Kind = 0;  // TriangleKind of its triangle: 0 terminal, 1 sleeve, 2 junction
  int Id = 0;
  Point3D Position;
  double Radius = 0.0;
};

// One outline edge in drawing order.
struct GroupEdge {
  Point3D From;
  Point3D To;
};

// One sketched outline with the primitives made from it.
struct SkeletonGroup {
  std::vector<int> SegmentIndices;
  std::vector<GroupEdge> OutlineEdges;
  std::vector<int> ContourStarts;
  std::vector<double> Profile;
  int ProfileStride = 2;
  std::vector<Point2D> ProfilePoints;
  bool HasFrame = false;
  std::array<Point3D, 4> FrameCorners{};

  SkeletonGroup() = default;
  // A copy carries the segment indices only; everything else starts fresh.
  SkeletonGroup(const SkeletonGroup& other) : SegmentIndices(other.SegmentIndices) {}
  SkeletonGroup& operator=(const SkeletonGroup& other) {
    if (this != &other) *this = CopyOfIndices(other);
    return *this;
  }
  SkeletonGroup(SkeletonGroup&&) = default;
  SkeletonGroup& operator=(SkeletonGroup&&) = default;

 private:
  static SkeletonGroup CopyOfIndices(const SkeletonGroup& other) { return SkeletonGroup(other); }
};

// Copying a group keeps only its segment indices; this copies every member
// (undo snapshots, and tests comparing a group before and after an edit).
SkeletonGroup WholeCopy(const SkeletonGroup& group);

// The polygonized surface of one object.
struct TriangleMesh {
  std::vector<Point3D> Vertices;
  std::vector<Point3D> Normals;
  std::vector<int> Indices;  // three vertex numbers per triangle

  void Clear() {
    Vertices.clear();
    Normals.clear();
    Indices.clear();
  }
  bool Empty() const { return Indices.empty() && Vertices.empty(); }
};

using Color4 = std::array<float, 4>;
using Quaternion = std::array<float, 4>;  // x, y, z, w

inline constexpr Color4 kDefaultObjectColor{1.0f, 0.84313726f, 0.0f, 1.0f};
inline constexpr Quaternion kIdentityQuaternion{0.0f, 0.0f, 0.0f, 1.0f};

// One modelled object of the scene.
struct ModelObject {
  std::unordered_map<int, int> PointIdMap = std::unordered_map<int, int>(17);  // joint id -> index in Joints
  std::vector<SkeletonSegment> Segments;
  brisel::SkeletonGraph SkeletonGraph;
  TriangleMesh Mesh;
  std::vector<ConvPoint> Joints;
  std::vector<SkeletonGroup> Groups;
  Color4 Color = kDefaultObjectColor;
  std::array<float, 3> LocalTranslation{0.0f, 0.0f, 0.0f};
  int ObjectIndex = -1;
  int JointIdCounter = 0;
  int GraphBaseId = 0;
  Quaternion LocalSpinQuat = kIdentityQuaternion;
  Quaternion LocalQuat = kIdentityQuaternion;
  Matrix4 LocalRotation = Matrix4::Identity();
};

}  // namespace brisel
