/*
 * Grows a random branching skeleton and saves it as a model text with a single object and group.
 * GrowJoints builds a tree of joints and lists each segment as a pair of joint indices, parent
 * first. WriteGeneratedModel then turns the pairs into segments and the joints into the object's
 * joint list. This second pass must wait until growth is over, because a joint's kind depends on
 * its final number of segments.
 */
#include "bench/generated_model.h"

#include <algorithm>
#include <random>
#include <vector>

#include "core/scene.h"
#include "core/skeleton_text.h"

namespace brisel::bench {
namespace {

constexpr std::size_t kSegments = 200;

// Direction is that of the segment leading to the joint, and Valence counts the segments that meet
// there.
struct Joint {
  Point3D Position;
  Point3D Direction;
  double Radius;
  int Valence;
};

// Each segment grows from a joint that has room left, bending away from its
// parent; the same seed gives the same skeleton.
std::vector<Joint> GrowJoints(std::vector<std::pair<int, int>>& segments) {
  // A fixed seed makes the run repeatable. Adding, removing or reordering a draw below changes
  // everything that grows after it.
  std::mt19937 random(200);
  auto uniform = [&](double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
  };
  // The root points up along y and has no segment yet. Every later joint starts with valence 1,
  // for the segment to its parent.
  std::vector<Joint> joints{{{0, 0, 0}, {0, 1, 0}, 0.35, 0}};
  while (segments.size() < kSegments) {
    // Mostly from one of the newest joints, now and then from anywhere.
    const std::size_t back = std::min(joints.size() - 1, static_cast<std::size_t>(uniform(0, 3)));
    const std::size_t anywhere = static_cast<std::size_t>(uniform(0, static_cast<double>(joints.size())));
    // Seven times in ten one of the three newest joints, else any joint. The min keeps the index
    // in range should a draw round up to its upper limit.
    const std::size_t from =
        std::min(joints.size() - 1, uniform(0, 1) < 0.7 ? joints.size() - 1 - back : anywhere);
    Joint& parent = joints[from];
    // A full joint costs only another try. The loop still ends, since the newest joint always has
    // room.
    if (parent.Valence >= 3) continue;
    Point3D d = parent.Direction + Point3D{uniform(-0.7, 0.7), uniform(-0.4, 0.7), uniform(-0.7, 0.7)};
    d = Normalized(d);
    const double length = uniform(0.35, 0.6);
    // Radii never grow from parent to child and stop shrinking at 0.12.
    const Joint child{parent.Position + length * d, d, std::max(0.12, parent.Radius * uniform(0.85, 1.0)), 1};
    ++parent.Valence;
    // The child's index is the list's size before it is added. `parent` must not be used after the
    // push_back, which may move the joints.
    segments.emplace_back(static_cast<int>(from), static_cast<int>(joints.size()));
    joints.push_back(child);
  }
  return joints;
}

}  // namespace

int WriteGeneratedModel(const std::string& path) {
  std::vector<std::pair<int, int>> ends;
  const std::vector<Joint> joints = GrowJoints(ends);
  // A joint's kind follows from its valence: an end, a sleeve or a junction.
  auto kind = [&](int j) { return std::max(0, joints[static_cast<std::size_t>(j)].Valence - 1); };

  Scene scene;
  ModelObject& object = scene.AppendObject();
  object.Color = {0.8f, 0.45f, 0.4f, 1.0f};
  SkeletonGroup& group = object.Groups.emplace_back();
  group.HasFrame = true;
  // Fixed corners in the plane z = 0, not derived from the joints.
  group.FrameCorners = {Point3D{-6, -1, 0}, Point3D{6, -1, 0}, Point3D{-6, 12, 0}, Point3D{6, 12, 0}};
  for (const auto& [a, b] : ends) {
    SkeletonSegment& segment = object.Segments.emplace_back();
    // Both ends copy their joint's position and radius, so segments sharing a joint meet exactly.
    segment.PointA = joints[static_cast<std::size_t>(a)].Position;
    segment.RadiusA = joints[static_cast<std::size_t>(a)].Radius;
    segment.EndKindA = kind(a);
    segment.PointB = joints[static_cast<std::size_t>(b)].Position;
    segment.RadiusB = joints[static_cast<std::size_t>(b)].Radius;
    segment.EndKindB = kind(b);
    group.SegmentIndices.push_back(static_cast<int>(object.Segments.size()) - 1);
  }
  for (std::size_t j = 0; j < joints.size(); ++j) {
    ConvPoint& joint = object.Joints.emplace_back();
    // The id is the joint's index in growth order, with 0 for the root.
    joint.Id = static_cast<int>(j);
    joint.Kind = kind(static_cast<int>(j));
    joint.Position = joints[j].Position;
    joint.Radius = joints[j].Radius;
  }
  return WriteSkeletonText(path, scene) == 0 ? 0 : 1;
}

}  // namespace brisel::bench
