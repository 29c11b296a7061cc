#include "sketch/joint_ids.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <set>
#include <string>
#include <unordered_map>

#include "core/skeleton_text.h"
#include "editing/bend.h"
#include "editing/helpers.h"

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
  EXPECT_EQ(object.PointIdMap.size(), object.Joints.size());
  for (const SkeletonSegment& segment : object.Segments) {
    const ConvPoint& a = object.Joints.at(static_cast<std::size_t>(object.PointIdMap.at(segment.EndIdA)));
    const ConvPoint& b = object.Joints.at(static_cast<std::size_t>(object.PointIdMap.at(segment.EndIdB)));
    EXPECT_LE(Length(a.Position - segment.PointA), kJointMatchTolerance);
    EXPECT_LE(Length(b.Position - segment.PointB), kJointMatchTolerance);
  }
}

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
  ASSERT_EQ(object.Joints[0].Id, std::numeric_limits<int>::max());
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
  object.PointIdMap = {{99, 0}};
  RebuildPointIdMap(object);
  EXPECT_EQ(object.PointIdMap, (std::unordered_map<int, int>{{4, 2}, {8, 1}}));
}

}  // namespace
}  // namespace brisel
