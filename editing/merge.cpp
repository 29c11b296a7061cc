#include "editing/merge.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/matrix.h"
#include "core/skeleton_segment.h"
#include "editing/object_transform.h"
#include "implicit/polygonization_driver.h"
#include "sketch/joint_ids.h"
#include "sketch/skeleton_graph_ops.h"

namespace brisel {
namespace {

void SetPosition(Point3D& p, const Point3D& q) {
  p.x = q.x;
  p.y = q.y;
  p.z = q.z;
}

// Every spatial point of the object besides its joints: segment ends,
// outline edges and frame corners.
template <typename Visit>
void ForEachPoint(ModelObject& object, Visit visit) {
  for (SkeletonSegment& segment : object.Segments) {
    visit(segment.PointA);
    visit(segment.PointB);
  }
  for (SkeletonGroup& group : object.Groups) {
    for (GroupEdge& edge : group.OutlineEdges) {
      visit(edge.From);
      visit(edge.To);
    }
    for (Point3D& corner : group.FrameCorners) visit(corner);
  }
}

// Carries points exactly as BakeObjectTransform carries joints, by baking a
// scratch object with the same local transform; directions take the
// rotation only.
void BakeLikeJoints(std::vector<Point3D>& points, const Matrix4& rotation,
                    const std::array<float, 3>& translation, const CameraState& camera) {
  ModelObject scratch;
  scratch.LocalRotation = rotation;
  scratch.LocalTranslation = translation;
  scratch.Joints.reserve(points.size());
  for (const Point3D& p : points) scratch.Joints.push_back(ConvPoint{0, 0, p, 0.0});
  BakeObjectTransform(scratch, camera);
  for (std::size_t i = 0; i < points.size(); ++i) points[i] = scratch.Joints[i].Position;
}

void BakeSegmentsAndGroups(ModelObject& object, const CameraState& camera) {
  std::vector<Point3D> points;
  ForEachPoint(object, [&](Point3D& p) { points.push_back(p); });
  BakeLikeJoints(points, object.LocalRotation, object.LocalTranslation, camera);
  std::size_t next = 0;
  ForEachPoint(object, [&](Point3D& p) { SetPosition(p, points[next++]); });

  std::vector<Point3D> directions;
  for (const SkeletonSegment& segment : object.Segments) directions.push_back(segment.Orientation);
  BakeLikeJoints(directions, object.LocalRotation, {0.0f, 0.0f, 0.0f}, camera);
  for (std::size_t i = 0; i < directions.size(); ++i)
    SetPosition(object.Segments[i].Orientation, directions[i]);
}

bool IsIdentity(const Matrix4& m) { return m == Matrix4::Identity(); }

Matrix4 LinearPart(Matrix4 m) {
  m[12] = m[13] = m[14] = 0.0f;
  return m;
}

// From the baked object's frame into the first object's. The renderer shows
// a point q of an object at LocalRotation·q + InverseViewRotation·LocalTranslation;
// the change solves that for q in the first object's frame. None when the
// two frames coincide, so an untransformed merge moves nothing by rounding.
struct FrameChange {
  Matrix4 InverseRotation;
  Point3D Offset;

  Point3D Point(const Point3D& p) const { return Transform(InverseRotation, p + Offset); }
  Point3D Direction(const Point3D& d) const { return Transform(InverseRotation, d); }
};

std::optional<FrameChange> IntoFirstObject(const ModelObject& first, const ModelObject& baked,
                                           const CameraState& camera) {
  const auto& t = baked.LocalTranslation;
  const auto& tFirst = first.LocalTranslation;
  const Point3D shift{static_cast<double>(t[0]) - tFirst[0], static_cast<double>(t[1]) - tFirst[1],
                      static_cast<double>(t[2]) - tFirst[2]};
  if (IsIdentity(first.LocalRotation) && shift.x == 0.0 && shift.y == 0.0 && shift.z == 0.0)
    return std::nullopt;
  return FrameChange{LinearPart(Inverse(first.LocalRotation)),
                     Transform(LinearPart(camera.InverseViewRotation), shift)};
}

void ChangeFrame(ModelObject& object, const FrameChange& change) {
  for (ConvPoint& joint : object.Joints) SetPosition(joint.Position, change.Point(joint.Position));
  ForEachPoint(object, [&](Point3D& p) { SetPosition(p, change.Point(p)); });
  for (SkeletonSegment& segment : object.Segments)
    SetPosition(segment.Orientation, change.Direction(segment.Orientation));
}

// The new ids of the merged object's joint ids: shifted past every id the
// first object uses, or, when a shift would leave the int range (ids read
// from a file), numbered afresh from there in order of appearance.
class MergedIds {
 public:
  MergedIds(const ModelObject& first, const ModelObject& merged) {
    long long base = first.JointIdCounter;
    for (const ConvPoint& joint : first.Joints) base = std::max(base, joint.Id + 1LL);
    std::vector<int> ids;
    for (const ConvPoint& joint : merged.Joints) ids.push_back(joint.Id);
    for (const SkeletonSegment& segment : merged.Segments) {
      ids.push_back(segment.EndIdA);
      ids.push_back(segment.EndIdB);
    }
    long long span = merged.JointIdCounter;
    bool shiftable = true;
    for (const int id : ids) {
      span = std::max(span, id + 1LL);
      shiftable = shiftable && id >= 0;
    }
    constexpr long long kLargest = std::numeric_limits<int>::max();
    if (shiftable && base + span <= kLargest) {
      shift_ = base;
      counter_ = base + span;
      return;
    }
    long long next = base;
    for (const int id : ids) {
      if (!renumbered_.contains(id)) renumbered_.emplace(id, static_cast<int>(std::min(next++, kLargest)));
    }
    counter_ = std::min(next, kLargest);
  }

  int operator()(int id) const {
    if (shift_) return static_cast<int>(id + *shift_);
    return renumbered_.at(id);
  }
  // The first object's JointIdCounter afterwards: past every new id.
  int Counter() const { return static_cast<int>(counter_); }

 private:
  std::optional<long long> shift_;
  std::unordered_map<int, int> renumbered_;
  long long counter_ = 0;
};

// The joint of the first object that a merged joint is dropped for: the
// first one that mostly contains it or that it mostly contains.
const ConvPoint* SwallowingJoint(const ModelObject& first, const ConvPoint& joint) {
  for (const ConvPoint& other : first.Joints) {
    if (CircleContainment(joint, other) != 0) return &other;
  }
  return nullptr;
}

// The moved segments' axes follow their ends and orientations.
void UpdateFrames(ModelObject& object) {
  for (SkeletonSegment& segment : object.Segments) {
    UpdateSegmentFrame(segment);
    UpdateNormalization(segment);
  }
}

void AppendMerged(ModelObject& first, ModelObject& merged) {
  const MergedIds newId(first, merged);
  // What each id of the merged object becomes, decided by the first joint
  // with that id (as PointIdMap decides): its new id, or, for a dropped
  // joint, the id of the first object's joint that took its place.
  std::unordered_map<int, int> target;
  std::vector<ConvPoint> kept;
  for (const ConvPoint& joint : merged.Joints) {
    const ConvPoint* swallowing = SwallowingJoint(first, joint);
    target.emplace(joint.Id, swallowing != nullptr ? swallowing->Id : newId(joint.Id));
    if (swallowing == nullptr) {
      ConvPoint copy = joint;
      copy.Id = newId(joint.Id);
      kept.push_back(copy);
    }
  }
  const auto endId = [&](int id) {
    const auto it = target.find(id);
    return it != target.end() ? it->second : newId(id);
  };
  first.Joints.insert(first.Joints.end(), kept.begin(), kept.end());

  const int groupOffset = static_cast<int>(first.Groups.size());
  const int mergedGroupCount = static_cast<int>(merged.Groups.size());
  const std::size_t segmentOffset = first.Segments.size();
  for (SkeletonSegment segment : merged.Segments) {
    segment.EndIdA = endId(segment.EndIdA);
    segment.EndIdB = endId(segment.EndIdB);
    if (segment.GroupIndex >= 0 && segment.GroupIndex < mergedGroupCount) segment.GroupIndex += groupOffset;
    first.Segments.push_back(segment);
  }
  for (SkeletonGroup& group : merged.Groups) {
    std::vector<int> indices;
    for (const int i : group.SegmentIndices) {
      if (i >= 0 && static_cast<std::size_t>(i) < merged.Segments.size())
        indices.push_back(static_cast<int>(segmentOffset + static_cast<std::size_t>(i)));
    }
    group.SegmentIndices = std::move(indices);
    first.Groups.push_back(std::move(group));
  }

  first.JointIdCounter = newId.Counter();
  RebuildPointIdMap(first);
}

}  // namespace

MergeResult MergeIntoFirstObject(Scene& scene, DocumentState& document, Notices& notices,
                                 ProgressSource& progress) {
  if (scene.CurrentObject == nullptr || scene.ObjectList.empty()) return {};
  ModelObject& first = scene.ObjectList.front();
  ModelObject& merged = *scene.CurrentObject;
  if (&merged == &first) return {};

  BakeSegmentsAndGroups(merged, document.Camera);
  BakeObjectTransform(merged, document.Camera);
  if (const auto change = IntoFirstObject(first, merged, document.Camera)) ChangeFrame(merged, *change);
  UpdateFrames(merged);
  AppendMerged(first, merged);

  const int removed = merged.ObjectIndex;
  scene.ObjectList.remove_if(
      [&](const ModelObject& object) { return &object != &first && object.ObjectIndex == removed; });
  scene.CurrentObject = &first;
  PolygonizeCommand(scene, document, notices, progress);
  document.Sketch.StrokeSegments.clear();
  return {true, removed};
}

}  // namespace brisel
