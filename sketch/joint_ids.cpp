#include "sketch/joint_ids.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace brisel {
namespace {

// Matching asks whether to stop after this many segments.
constexpr std::size_t kSegmentsPerPoll = 4096;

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

// Joints by cells four times the match tolerance wide: a joint within the
// tolerance of a point lies in the point's cell, or in a cell next to it
// when the point lies within a little more than the tolerance of their
// border (the margin covers the rounding of the division). That rounding
// stays far below the margin only for coordinates up to kIndexedRange;
// joints beyond it are kept in a list every match looks through, and an end
// beyond it is compared with every joint. A joint that is not finite is
// never within the tolerance of anything and is left out.
class JointIndex {
 public:
  explicit JointIndex(ModelObject& object) : object_(object) {
    cells_.reserve(object.Joints.size() + 2 * object.Segments.size());
    for (std::size_t k = 0; k < object.Joints.size(); ++k) Add(k);
  }

  // The id of the joint at the end, made when no joint lies close enough:
  // the nearest joint, the first in Joints of those equally near.
  int Match(const Point3D& end, double radius, int kind, int& nextId) {
    Nearest nearest{end};
    if (IsIndexed(end)) {
      const std::array<Span, 3> spans{SpanOf(end.x), SpanOf(end.y), SpanOf(end.z)};
      for (std::int64_t x = spans[0].First; x <= spans[0].Last; ++x)
        for (std::int64_t y = spans[1].First; y <= spans[1].Last; ++y)
          for (std::int64_t z = spans[2].First; z <= spans[2].Last; ++z) {
            const auto found = cells_.find({x, y, z});
            if (found != cells_.end()) nearest.Consider(found->second, object_.Joints);
          }
      nearest.Consider(far_, object_.Joints);
    } else if (IsFinite(end)) {
      for (std::size_t k = 0; k < object_.Joints.size(); ++k) nearest.Consider(k, object_.Joints);
    }
    if (nearest.Best != kNone && nearest.Distance <= kJointMatchTolerance)
      return object_.Joints[nearest.Best].Id;
    ConvPoint& joint = object_.Joints.emplace_back();
    joint.Kind = kind;
    joint.Id = nextId++;
    joint.Position = end;
    joint.Radius = radius;
    Add(object_.Joints.size() - 1);
    return joint.Id;
  }

 private:
  using Cell = std::array<std::int64_t, 3>;
  static constexpr double kCellSize = 4.0 * kJointMatchTolerance;
  // How near a cell's border, in cells, a point must lie to look past it.
  static constexpr double kReach = kJointMatchTolerance / kCellSize + 0.01;
  static constexpr double kIndexedRange = 1e9;
  static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

  struct CellHash {
    std::size_t operator()(const Cell& cell) const {
      std::uint64_t hash = 0;
      for (const std::int64_t v : cell) {
        hash = (hash ^ static_cast<std::uint64_t>(v)) * 0x9E3779B97F4A7C15u;
        hash ^= hash >> 29;
      }
      return static_cast<std::size_t>(hash);
    }
  };

  // The cells of one axis to look in.
  struct Span {
    std::int64_t First;
    std::int64_t Last;
  };

  // The nearest joint seen so far; of equally near ones the first in Joints,
  // in whatever order the cells are visited.
  struct Nearest {
    const Point3D& End;
    double Distance = std::numeric_limits<double>::infinity();
    std::size_t Best = kNone;

    void Consider(std::size_t k, const std::vector<ConvPoint>& joints) {
      const double distance = Length(joints[k].Position - End);
      if (distance < Distance || (distance == Distance && k < Best)) {
        Distance = distance;
        Best = k;
      }
    }
    void Consider(const std::vector<std::size_t>& ks, const std::vector<ConvPoint>& joints) {
      for (const std::size_t k : ks) Consider(k, joints);
    }
  };

  static bool IsFinite(const Point3D& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
  }

  static bool IsIndexed(const Point3D& p) {
    return std::fabs(p.x) <= kIndexedRange && std::fabs(p.y) <= kIndexedRange &&
           std::fabs(p.z) <= kIndexedRange;
  }

  static Span SpanOf(double coordinate) {
    const double scaled = coordinate / kCellSize;
    const double cell = std::floor(scaled);
    const double within = scaled - cell;
    const auto k = static_cast<std::int64_t>(cell);
    return {within < kReach ? k - 1 : k, within > 1.0 - kReach ? k + 1 : k};
  }

  static Cell CellOf(const Point3D& p) {
    return {static_cast<std::int64_t>(std::floor(p.x / kCellSize)),
            static_cast<std::int64_t>(std::floor(p.y / kCellSize)),
            static_cast<std::int64_t>(std::floor(p.z / kCellSize))};
  }

  void Add(std::size_t k) {
    const Point3D& p = object_.Joints[k].Position;
    if (IsIndexed(p)) {
      cells_[CellOf(p)].push_back(k);
    } else if (IsFinite(p)) {
      far_.push_back(k);
    }
  }

  ModelObject& object_;
  std::unordered_map<Cell, std::vector<std::size_t>, CellHash> cells_;
  std::vector<std::size_t> far_;
};

}  // namespace

void RebuildPointIdMap(ModelObject& object) {
  const std::size_t n = object.Joints.size();
  const std::size_t scaled = static_cast<std::size_t>(1.2 * static_cast<double>(n));
  object.PointIdMap.clear();
  object.PointIdMap.rehash(scaled + scaled % 2 + 2);
  for (std::size_t k = 0; k < n; ++k) object.PointIdMap[object.Joints[k].Id] = static_cast<int>(k);
}

bool RebuildJointIds(ModelObject& object, Interrupter& interrupter) {
  int nextId = FirstFreeId(object);
  MakeIdsUnique(object, nextId);
  JointIndex index(object);
  const std::size_t count = object.Segments.size();
  for (std::size_t k = 0; k < count; ++k) {
    if (k % kSegmentsPerPoll == 0) {
      interrupter.Progress(static_cast<double>(k) / static_cast<double>(count));
      if (interrupter.Cancelled()) return false;
    }
    SkeletonSegment& segment = object.Segments[k];
    segment.EndIdA = index.Match(segment.PointA, segment.RadiusA, segment.EndKindA, nextId);
    segment.EndIdB = index.Match(segment.PointB, segment.RadiusB, segment.EndKindB, nextId);
  }
  object.JointIdCounter = nextId;
  RebuildPointIdMap(object);
  return true;
}

void RebuildJointIds(ModelObject& object) {
  Interrupter never;
  RebuildJointIds(object, never);
}

}  // namespace brisel
