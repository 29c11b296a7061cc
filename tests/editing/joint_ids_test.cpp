/*
 * Checks that RebuildJointIds ties segment ends to joints by position, giving an end without a
 * joint near enough a new one, and that it leaves ids unique, the map complete and the counter
 * past them. The first tests load small models from text and trace the ids by hand. The
 * differential tests then build the same crowded random model twice, run the indexed matching on
 * one and an exhaustive search on the other, and demand equal results. Since new ids are handed
 * out in the order ends are visited, one differing match can shift the ids that follow.
 */
#include "sketch/joint_ids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/skeleton_text.h"
#include "editing/bend.h"
#include "editing/helpers.h"
#include "support/scripted_interrupter.h"

namespace brisel {
namespace {

// Each segment end names a joint that sits (within the file's rounding) on
// it; every joint is mapped; no id is used twice; the counter is past them.
void ExpectIdsRebuilt(const ModelObject& object) {
  std::set<int> ids;
  for (std::size_t k = 0; k < object.Joints.size(); ++k) {
    const int id = object.Joints[k].Id;
    EXPECT_TRUE(ids.insert(id).second) << "id " << id << " used twice";
    EXPECT_EQ(object.PointIdMap.at(id), static_cast<int>(k));
    EXPECT_LT(id, object.JointIdCounter);
  }
  // Every joint was found in the map under a distinct id, so equal sizes leave no room for stale
  // entries.
  EXPECT_EQ(object.PointIdMap.size(), object.Joints.size());
  for (const SkeletonSegment& segment : object.Segments) {
    // Both lookups use at(), so an end naming an unmapped id, or an id mapped past the joints,
    // throws and fails the test instead of reading out of bounds.
    const ConvPoint& a = object.Joints.at(static_cast<std::size_t>(object.PointIdMap.at(segment.EndIdA)));
    const ConvPoint& b = object.Joints.at(static_cast<std::size_t>(object.PointIdMap.at(segment.EndIdB)));
    EXPECT_LE(Length(a.Position - segment.PointA), kJointMatchTolerance);
    EXPECT_LE(Length(b.Position - segment.PointB), kJointMatchTolerance);
  }
}

// The returned reference points at the scene's current object, so the scene has to outlive it.
ModelObject& Load(Scene& scene, const std::string& text) {
  DocumentState document;
  ParseSkeletonText(text, scene, document);
  return *scene.CurrentObject;
}

TEST(RebuildJointIdsTest, LoadedSegmentsFollowTheJointsAtTheirEnds) {
  Scene scene;
  ModelObject& object = Load(scene,
                             "Object \n"
                             "Group 0\n"
                             "Skeleton (0, 0, 0) [0.3 0] (1, 0, 0) [0.3 1] <1, 0, 0> [1 1] 1\n"
                             "Skeleton (1, 0, 0) [0.3 1] (2, 0.000004, 0) [0.2 1] <1, 0, 0> [1 1] 1\n"
                             "Skeleton (2, 0, 0) [0.2 1] (3, 0.5, 0) [0.25 0] <1, 0, 0> [1 1] 1\n"
                             "ConvPoint 7 0 (0, 0, 0) 0.3\n"
                             "ConvPoint 3 1 (1, 0, 0) 0.3\n"
                             "ConvPoint 9 1 (2, 0, 0) 0.2\n"
                             "ConvPoint 4 1 (1, 0.001, 0) 0.3\n");
  ASSERT_EQ(object.Segments[0].EndIdA, 0);  // the file carries no segment ids
  RebuildJointIds(object);
  ExpectIdsRebuilt(object);
  EXPECT_EQ(object.Segments[0].EndIdA, 7);
  EXPECT_EQ(object.Segments[0].EndIdB, 3);  // the nearer of 3 and 4
  EXPECT_EQ(object.Segments[1].EndIdA, 3);
  EXPECT_EQ(object.Segments[1].EndIdB, 9);  // printed rounding apart
  EXPECT_EQ(object.Segments[2].EndIdA, 9);
  // (3, 0.5, 0) has no joint: it gets one of its own, past every file id.
  ASSERT_EQ(object.Joints.size(), 5u);
  const ConvPoint& made = object.Joints.back();
  EXPECT_EQ(object.Segments[2].EndIdB, made.Id);
  // The largest file id is 9, so numbering goes on at 10 and the counter ends at 11. Kind and
  // radius are those of the segment end, [0.25 0].
  EXPECT_EQ(made.Id, 10);
  EXPECT_EQ(made.Kind, 0);
  EXPECT_EQ(made.Radius, 0.25);
  EXPECT_EQ(object.JointIdCounter, 11);
}

TEST(RebuildJointIdsTest, SharedIdsAreMadeUniqueAndLooseEndsShareTheirNewJoint) {
  Scene scene;
  ModelObject& object = Load(scene,
                             "Object \n"
                             "Group 0\n"
                             "Skeleton (0, 0, 0) [0.2 2] (1, 1, 0) [0.2 1] <1, 0, 0> [1 1] 1\n"
                             "Skeleton (1, 1, 0) [0.2 1] (2, 0, 0) [0.2 2] <1, 0, 0> [1 1] 1\n"
                             "Skeleton (5, 5, 5) [0.2 1] (6, 5, 5) [0.2 1] <1, 0, 0> [1 1] 1\n"
                             "ConvPoint 0 2 (0, 0, 0) 0.2\n"
                             "ConvPoint 0 2 (2, 0, 0) 0.2\n");
  // The second joint with id 0 becomes 1. The ends at (1, 1, 0) then share joint 2, and (5, 5, 5)
  // and (6, 5, 5) get 3 and 4: two loaded joints and three new ones.
  RebuildJointIds(object);
  ExpectIdsRebuilt(object);
  EXPECT_EQ(object.Joints[0].Id, 0);
  EXPECT_EQ(object.Joints[1].Id, 1);
  // (1, 1, 0) is shared by two segments and gets one joint for both.
  EXPECT_EQ(object.Segments[0].EndIdB, object.Segments[1].EndIdA);
  EXPECT_EQ(object.Segments[1].EndIdB, 1);
  EXPECT_EQ(object.Joints.size(), 5u);
}

TEST(RebuildJointIdsTest, IdsNearTheLargestIntAreRenumbered) {
  Scene scene;
  ModelObject& object = Load(scene,
                             "Object \n"
                             "Group 0\n"
                             "Skeleton (0, 0, 0) [0.2 0] (1, 0, 0) [0.2 0] <1, 0, 0> [1 1] 1\n"
                             "Skeleton (1, 0, 0) [0.2 0] (2, 0, 0) [0.2 0] <1, 0, 0> [1 1] 1\n"
                             "ConvPoint 2147483647 0 (0, 0, 0) 0.2\n"
                             "ConvPoint 2147483646 0 (1, 0, 0) 0.2\n");
  // Shows that loading kept the huge id, so the small ids below come from the rebuild.
  ASSERT_EQ(object.Joints[0].Id, std::numeric_limits<int>::max());
  // Going on from 2147483647 would overflow int, so the two loaded joints become 0 and 1, and the
  // end at (2, 0, 0), which has no joint, gets 2.
  RebuildJointIds(object);
  ExpectIdsRebuilt(object);
  EXPECT_EQ(object.Joints[0].Id, 0);
  EXPECT_EQ(object.Joints[1].Id, 1);
  EXPECT_EQ(object.Joints[2].Id, 2);
}

TEST(RebuildJointIdsTest, BendMovesALoadedModelWithItsJoints) {
  Scene scene;
  ModelObject& object = Load(scene,
                             "Object \n"
                             "Group 0\n"
                             "Skeleton (0, 0, 0) [0.3 0] (1, 0, 0) [0.3 1] <1, 0, 0> [1 1] 1\n"
                             "Skeleton (1, 0, 0) [0.3 1] (2, 0, 0) [0.3 0] <1, 0, 0> [1 1] 1\n"
                             "ConvPoint 0 0 (0, 0, 0) 0.3\n"
                             "ConvPoint 1 1 (1, 0, 0) 0.3\n"
                             "ConvPoint 2 0 (2, 0, 0) 0.3\n");
  RebuildJointIds(object);
  EditStrokeState strokes;
  // The target is the source stroke lifted by 1 in y at the same length, so the bend should keep
  // each x and turn y from 0 into 1.
  strokes.BendSourceStroke = {{0, 0, 0}, {2, 0, 0}};
  strokes.BendTargetSamples = {{0, 1, 0}, {2, 1, 0}};
  BendCurrentObject(scene, strokes, CameraState{});
  // Without ids every end would have followed the joint with id 0.
  for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(object.Joints[k].Position.y, 1.0);
  EXPECT_EQ(object.Segments[0].PointA.x, 0.0);
  EXPECT_EQ(object.Segments[0].PointB.x, 1.0);
  EXPECT_EQ(object.Segments[1].PointA.x, 1.0);
  EXPECT_EQ(object.Segments[1].PointB.x, 2.0);
  EXPECT_EQ(object.Segments[1].PointB.y, 1.0);
}

TEST(RebuildPointIdMapTest, MapsEveryIdToItsLastJoint) {
  ModelObject object;
  object.Joints = {{0, 4, {}, 1.0}, {0, 8, {}, 1.0}, {0, 4, {}, 1.0}};
  // The entry for 99 belongs to no joint and must vanish. Id 4 is held by joints 0 and 2, and the
  // later index wins.
  object.PointIdMap = {{99, 0}};
  RebuildPointIdMap(object);
  EXPECT_EQ(object.PointIdMap, (std::unordered_map<int, int>{{4, 2}, {8, 1}}));
}

// --- The indexed matching against the plain search it replaces ----------------

// The matching as first written: every end compared with every joint.
void ReferenceRebuildJointIds(ModelObject& object) {
  // Wider than int because the largest int plus one must be representable here.
  long long next = object.JointIdCounter;
  for (const ConvPoint& joint : object.Joints) next = std::max(next, joint.Id + 1LL);
  // The most new ids that can be needed: one per joint, if it repeats an id, and two per segment,
  // if neither end finds a joint.
  const long long handedOut =
      static_cast<long long>(object.Joints.size()) + 2 * static_cast<long long>(object.Segments.size());
  // When next does not fit an int, the condition below is sure to hold and this value is replaced.
  int nextId = static_cast<int>(next);
  if (next + handedOut > std::numeric_limits<int>::max()) {
    nextId = 0;
    for (ConvPoint& joint : object.Joints) joint.Id = nextId++;
  }
  std::set<int> seen;
  // The first joint with an id keeps it and later ones are renumbered. The new ids lie past all
  // existing ones, so they need no entry in seen.
  for (ConvPoint& joint : object.Joints)
    if (!seen.insert(joint.Id).second) joint.Id = nextId++;
  const auto match = [&](const Point3D& end, double radius, int kind) {
    double bestDistance = std::numeric_limits<double>::infinity();
    const ConvPoint* best = nullptr;
    for (const ConvPoint& joint : object.Joints) {
      const double distance = Length(joint.Position - end);
      // Strictly less, so of equally near joints the first in the list wins. A NaN distance fails
      // the comparison, so such a joint is never chosen.
      if (distance < bestDistance) {
        bestDistance = distance;
        best = &joint;
      }
    }
    // best stays null when there are no joints or no distance is finite.
    if (best != nullptr && bestDistance <= kJointMatchTolerance) return best->Id;
    // The new joint joins the list being searched, so a later end at the same place finds it. The
    // push may reallocate and leave best dangling, which is harmless only because best is not used
    // after it.
    object.Joints.push_back({kind, nextId, end, radius});
    return nextId++;
  };
  for (SkeletonSegment& segment : object.Segments) {
    // End A goes before end B, segment by segment; this order decides which end gets which new id.
    segment.EndIdA = match(segment.PointA, segment.RadiusA, segment.EndKindA);
    segment.EndIdB = match(segment.PointB, segment.RadiusB, segment.EndKindB);
  }
  object.JointIdCounter = nextId;
  RebuildPointIdMap(object);
}

// Points that crowd the cells' borders and each other: a few sites on a grid
// of the tolerance's size, each point moved off its site either by a multiple
// of a quarter of the tolerance (ends just inside, on and just past the
// tolerance of joints, at equal distances from two) or by any amount up to
// the tolerance (ends near a cell's border whose joint lies across it).
struct CrowdedModel {
  double Origin;  // where the grid lies: near zero, negative, or far out
  double Spread;  // sites per axis
  int Segments;
  // Drawn at random; CrowdedObject adds two mirrored joints to this number.
  int Joints;
  unsigned Seed;
};

Point3D CrowdedPoint(std::mt19937& random, const CrowdedModel& model) {
  std::uniform_int_distribution<int> site(0, static_cast<int>(model.Spread) - 1);
  std::uniform_int_distribution<int> step(-4, 4);
  std::uniform_real_distribution<double> anywhere(-kJointMatchTolerance, kJointMatchTolerance);
  std::bernoulli_distribution stepped(0.5);
  // Drawn once per point, so all three coordinates are offset in the same manner.
  const bool onSteps = stepped(random);
  const auto coordinate = [&] {
    const double offset = onSteps ? step(random) * (kJointMatchTolerance / 4) : anywhere(random);
    return model.Origin + site(random) * kJointMatchTolerance + offset;
  };
  Point3D p;
  // Each call advances the generator, so separate statements fix which draws become x, y and z.
  p.x = coordinate();
  p.y = coordinate();
  p.z = coordinate();
  return p;
}

ModelObject CrowdedObject(const CrowdedModel& model) {
  std::mt19937 random(model.Seed);
  std::uniform_int_distribution<int> kind(0, 2);
  std::uniform_int_distribution<int> id(0, model.Joints / 2);  // ids shared by several joints
  ModelObject object;
  // A braced list is evaluated left to right, which keeps the draws in a fixed order. With 300
  // joints the ids span 0 to 150, so at least 149 joints repeat one. The radius grows with k and
  // so tells joints apart.
  for (int k = 0; k < model.Joints; ++k)
    object.Joints.push_back({kind(random), id(random), CrowdedPoint(random, model), 0.1 * k});
  // Two joints mirrored about a point: an end there is equally near both.
  Point3D centre = CrowdedPoint(random, model);
  // The two joints lie half the tolerance to either side of centre, so both are in reach of the
  // end placed there and only the tie rule separates them.
  Point3D offset{kJointMatchTolerance / 2, 0, 0};
  object.Joints.push_back({1, 7, centre + offset, 1.0});
  object.Joints.push_back({1, 8, centre - offset, 1.0});
  for (int k = 0; k < model.Segments; ++k) {
    SkeletonSegment segment;
    segment.PointA = k == 0 ? centre : CrowdedPoint(random, model);
    segment.PointB = CrowdedPoint(random, model);
    // The radii differ between any two ends, so a joint made for an end shows by its radius which
    // one it came from.
    segment.RadiusA = 0.5 + k;
    segment.RadiusB = 0.25 + k;
    segment.EndKindA = kind(random);
    segment.EndKindB = kind(random);
    object.Segments.push_back(segment);
  }
  return object;
}

// The leading :: is needed, since inside brisel a plain testing names brisel::testing.
class JointMatchingDifferential : public ::testing::TestWithParam<CrowdedModel> {};

TEST_P(JointMatchingDifferential, GivesWhatComparingWithEveryJointGives) {
  ModelObject indexed = CrowdedObject(GetParam());
  ModelObject reference = CrowdedObject(GetParam());
  RebuildJointIds(indexed);
  ReferenceRebuildJointIds(reference);
  // Fatal on a mismatch, because the loop indexes both lists by the length of one.
  ASSERT_EQ(indexed.Joints.size(), reference.Joints.size());
  for (std::size_t k = 0; k < indexed.Joints.size(); ++k) {
    const ConvPoint& a = indexed.Joints[k];
    const ConvPoint& b = reference.Joints[k];
    EXPECT_EQ(a.Id, b.Id) << "joint " << k;
    EXPECT_EQ(a.Kind, b.Kind) << "joint " << k;
    EXPECT_EQ(a.Radius, b.Radius) << "joint " << k;
    EXPECT_EQ(a.Position.x, b.Position.x) << "joint " << k;
    EXPECT_EQ(a.Position.y, b.Position.y) << "joint " << k;
    EXPECT_EQ(a.Position.z, b.Position.z) << "joint " << k;
  }
  ASSERT_EQ(indexed.Segments.size(), reference.Segments.size());
  int matchedOld = 0;
  for (std::size_t k = 0; k < indexed.Segments.size(); ++k) {
    EXPECT_EQ(indexed.Segments[k].EndIdA, reference.Segments[k].EndIdA) << "segment " << k;
    EXPECT_EQ(indexed.Segments[k].EndIdB, reference.Segments[k].EndIdB) << "segment " << k;
    // Counts A ends matched to a starting joint. After renumbering, the Joints + 2 starting joints
    // hold distinct ids from 0 up, and made joints are numbered past all of them, so an id below
    // Joints cannot belong to a made one.
    matchedOld += indexed.Segments[k].EndIdA < GetParam().Joints;
  }
  EXPECT_EQ(indexed.JointIdCounter, reference.JointIdCounter);
  EXPECT_EQ(indexed.PointIdMap, reference.PointIdMap);
  // The models are crowded enough that ends both match and make joints.
  EXPECT_GT(matchedOld, 0);
  // The 2 stands for the mirrored pair, so a larger size means at least one joint was made.
  EXPECT_GT(indexed.Joints.size(), static_cast<std::size_t>(GetParam().Joints) + 2);
}

// The values are origin, sites per axis, segments, joints and seed. The first model has 6 * 6 * 6
// = 216 sites for 302 joints and 800 ends, so many points share a site.
INSTANTIATE_TEST_SUITE_P(
    Models, JointMatchingDifferential,
    ::testing::Values(CrowdedModel{0.0, 6, 400, 300, 1}, CrowdedModel{-3e-5, 4, 300, 150, 2},
                      CrowdedModel{12.5, 8, 600, 400, 3}, CrowdedModel{-250000.0, 5, 400, 200, 4},
                      // Beyond the indexed range: compared with every joint.
                      CrowdedModel{2e9, 4, 200, 100, 5}, CrowdedModel{999999999.99999, 6, 300, 200, 6}));

TEST(JointMatchingDifferential, EndsThatAreNotFiniteGetJointsOfTheirOwn) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  ModelObject indexed;
  indexed.Joints = {{0, 1, {nan, 0, 0}, 1.0}, {0, 2, {inf, 0, 0}, 1.0}, {0, 3, {0, 0, 0}, 1.0}};
  SkeletonSegment segment;
  segment.PointA = {nan, 0, 0};
  segment.PointB = {inf, 0, 0};
  // Both segments start at the NaN point, yet each start needs its own joint, as NaN is at no
  // measurable distance even from itself. The infinite end misses the infinite joint too, because
  // inf - inf is NaN.
  indexed.Segments = {segment, segment};
  indexed.Segments[1].PointB = {0, 0, 0};
  ModelObject reference = indexed;
  RebuildJointIds(indexed);
  ReferenceRebuildJointIds(reference);
  // Only counts and ids are compared: positions holding NaN would differ even when both sides
  // agree.
  EXPECT_EQ(indexed.Joints.size(), reference.Joints.size());
  for (std::size_t k = 0; k < indexed.Segments.size(); ++k) {
    EXPECT_EQ(indexed.Segments[k].EndIdA, reference.Segments[k].EndIdA);
    EXPECT_EQ(indexed.Segments[k].EndIdB, reference.Segments[k].EndIdB);
  }
  EXPECT_EQ(indexed.Segments[1].EndIdB, 3);
}

TEST(JointMatchingDifferential, PollsTheInterrupterAndStopsWhenCancelled) {
  ModelObject object = CrowdedObject({0.0, 40, 20000, 1000, 9});
  testing::CountingInterrupter cancel(3);
  EXPECT_FALSE(RebuildJointIds(object, cancel));
  // A higher count would mean that work went on after the poll that cancelled it.
  EXPECT_EQ(cancel.Polls, 3);
  testing::CountingInterrupter never;
  // Built anew from the same seed, so the full run does not depend on what the cancelled one left
  // behind.
  ModelObject whole = CrowdedObject({0.0, 40, 20000, 1000, 9});
  EXPECT_TRUE(RebuildJointIds(whole, never));
  // Every few thousand segments, the share matched so far.
  ASSERT_GE(never.Fractions.size(), 4u);
  EXPECT_EQ(never.Fractions.front(), 0.0);
  EXPECT_TRUE(std::is_sorted(never.Fractions.begin(), never.Fractions.end()));
  // The last poll still comes with segments left to match, so the share does not reach 1.
  EXPECT_LT(never.Fractions.back(), 1.0);
}

}  // namespace
}  // namespace brisel
