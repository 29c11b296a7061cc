#include "editing/mirror_clone.h"

#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/skeleton_segment.h"
#include "editing/group_segments.h"

namespace brisel {
namespace {

// Where a copy goes: reflected in one coordinate plane, or left in place.
struct CopyPlacement {
  std::optional<int> NegatedCoordinate;  // 0 x, 1 y, 2 z

  Point3D operator()(Point3D p) const {
    if (NegatedCoordinate == 0) p.x = -p.x;
    if (NegatedCoordinate == 1) p.y = -p.y;
    if (NegatedCoordinate == 2) p.z = -p.z;
    return p;
  }
};

// Advances the object's counter past ids already in use, so that a stale
// counter (a loaded model) never hands out an id twice.
int TakeFreshJointId(ModelObject& object) {
  while (object.PointIdMap.contains(object.JointIdCounter)) ++object.JointIdCounter;
  return object.JointIdCounter++;
}

// Copies of the source joints, made once per source joint.
class JointCopier {
 public:
  JointCopier(ModelObject& object, const CopyPlacement& placement)
      : object_(object), placement_(placement), sourceJointCount_(object.Joints.size()) {}

  // The id of the copy of the joint at one segment end. An end whose id
  // names no joint (ids of a loaded model can be stale) is copied from the
  // end's own position, radius and kind, once per position, so that copied
  // segments meeting there stay joined.
  int CopyOf(int sourceId, const Point3D& end, double radius, int kind) {
    const auto source = object_.PointIdMap.find(sourceId);
    if (source != object_.PointIdMap.end() && source->second >= 0 &&
        static_cast<std::size_t>(source->second) < sourceJointCount_) {
      if (const auto it = copiesById_.find(sourceId); it != copiesById_.end()) return it->second;
      const int id = Append(object_.Joints[static_cast<std::size_t>(source->second)]);
      copiesById_.emplace(sourceId, id);
      return id;
    }
    for (const auto& [position, id] : copiesOfEnds_) {
      if (position.x == end.x && position.y == end.y && position.z == end.z) return id;
    }
    ConvPoint joint;
    joint.Kind = kind;
    joint.Position = end;
    joint.Radius = radius;
    const int id = Append(joint);
    copiesOfEnds_.emplace_back(end, id);
    return id;
  }

 private:
  int Append(ConvPoint joint) {
    joint.Id = TakeFreshJointId(object_);
    joint.Position = placement_(joint.Position);
    object_.PointIdMap[joint.Id] = static_cast<int>(object_.Joints.size());
    object_.Joints.push_back(joint);
    return joint.Id;
  }

  ModelObject& object_;
  const CopyPlacement& placement_;
  std::size_t sourceJointCount_;  // copies made here are never sources
  std::unordered_map<int, int> copiesById_;
  std::vector<std::pair<Point3D, int>> copiesOfEnds_;
};

void CopySelectedGroup(Scene& scene, const SelectionState& selection, const CopyPlacement& placement) {
  if (!selection.GroupSelection) return;
  const auto sourceIndex = SelectedGroupIndex(scene, selection);
  if (!sourceIndex) return;
  ModelObject& object = *scene.CurrentObject;

  SkeletonGroup copy;
  JointCopier joints(object, placement);
  for (const std::size_t i : GroupSegmentIndices(object, object.Groups[*sourceIndex])) {
    SkeletonSegment segment = object.Segments[i];
    segment.EndIdA = joints.CopyOf(segment.EndIdA, segment.PointA, segment.RadiusA, segment.EndKindA);
    segment.EndIdB = joints.CopyOf(segment.EndIdB, segment.PointB, segment.RadiusB, segment.EndKindB);
    segment.PointA = placement(segment.PointA);
    segment.PointB = placement(segment.PointB);
    segment.Orientation = placement(segment.Orientation);
    segment.GroupIndex = selection.SelectedGroup;
    UpdateSegmentFrame(segment);
    UpdateNormalization(segment);
    // The copy's index is its true position, whatever the groups list.
    copy.SegmentIndices.push_back(static_cast<int>(object.Segments.size()));
    object.Segments.push_back(segment);
  }

  const SkeletonGroup& source = object.Groups[*sourceIndex];
  for (const GroupEdge& edge : source.OutlineEdges)
    copy.OutlineEdges.push_back({placement(edge.From), placement(edge.To)});
  copy.ContourStarts = source.ContourStarts;
  for (std::size_t c = 0; c < copy.FrameCorners.size(); ++c)
    copy.FrameCorners[c] = placement(source.FrameCorners[c]);
  copy.HasFrame = source.HasFrame;
  object.Groups.push_back(std::move(copy));
}

}  // namespace

int MirroredCoordinate(int axisSelector) {
  if (axisSelector == 1) return 0;
  if (axisSelector == 2) return 1;
  return 2;
}

void MirrorGroup(Scene& scene, const SelectionState& selection) {
  CopySelectedGroup(scene, selection, CopyPlacement{MirroredCoordinate(selection.AxisSelector)});
}

void CloneGroup(Scene& scene, const SelectionState& selection) {
  CopySelectedGroup(scene, selection, CopyPlacement{});
}

}  // namespace brisel
