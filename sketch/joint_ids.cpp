#include "sketch/joint_ids.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <unordered_set>

namespace brisel {
namespace {

// Ids handed out here start past every id the object uses. When a file's
// ids come so close to the largest int that counting on could overflow, the
// joints are numbered afresh from 0 (no segment follows their ids yet).
int FirstFreeId(ModelObject& object) {
  long long next = object.JointIdCounter;
  for (const ConvPoint& joint : object.Joints) next = std::max(next, joint.Id + 1LL);
  const long long handedOut =
      static_cast<long long>(object.Joints.size()) + 2 * static_cast<long long>(object.Segments.size());
  if (next + handedOut <= std::numeric_limits<int>::max()) return static_cast<int>(next);
  int id = 0;
  for (ConvPoint& joint : object.Joints) joint.Id = id++;
  return id;
}

void MakeIdsUnique(ModelObject& object, int& nextId) {
  std::unordered_set<int> seen;
  for (ConvPoint& joint : object.Joints) {
    if (!seen.insert(joint.Id).second) joint.Id = nextId++;
  }
}

// The id of the joint at the end, made when no joint lies close enough.
int MatchEnd(ModelObject& object, const Point3D& end, double radius, int kind, int& nextId) {
  double bestDistance = std::numeric_limits<double>::infinity();
  const ConvPoint* best = nullptr;
  for (const ConvPoint& joint : object.Joints) {
    const double distance = Length(joint.Position - end);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = &joint;
    }
  }
  if (best != nullptr && bestDistance <= kJointMatchTolerance) return best->Id;
  ConvPoint& joint = object.Joints.emplace_back();
  joint.Kind = kind;
  joint.Id = nextId++;
  joint.Position = end;
  joint.Radius = radius;
  return joint.Id;
}

}  // namespace

void RebuildPointIdMap(ModelObject& object) {
  const std::size_t n = object.Joints.size();
  const std::size_t scaled = static_cast<std::size_t>(1.2 * static_cast<double>(n));
  object.PointIdMap.clear();
  object.PointIdMap.rehash(scaled + scaled % 2 + 2);
  for (std::size_t k = 0; k < n; ++k) object.PointIdMap[object.Joints[k].Id] = static_cast<int>(k);
}

void RebuildJointIds(ModelObject& object) {
  int nextId = FirstFreeId(object);
  MakeIdsUnique(object, nextId);
  for (SkeletonSegment& segment : object.Segments) {
    segment.EndIdA = MatchEnd(object, segment.PointA, segment.RadiusA, segment.EndKindA, nextId);
    segment.EndIdB = MatchEnd(object, segment.PointB, segment.RadiusB, segment.EndKindB, nextId);
  }
  object.JointIdCounter = nextId;
  RebuildPointIdMap(object);
}

}  // namespace brisel
