/*
 * Checks the two operations that append a copy of the selected group to its object, one reflected
 * in a coordinate plane and one unchanged. The tests build a small scene, usually two segments
 * that meet at a middle joint, run the operation and compare the copy with the source values. The
 * copied segments land behind the two sources, at indices 2 and 3, and the copied group lands
 * behind the existing groups. ExpectOwnJoints holds the joint rules common to both operations, and
 * the drag tests then show that source and copy move independently.
 */
#include "editing/mirror_clone.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "editing/group_drag.h"
#include "helpers.h"
#include "sketch/skeleton_graph_ops.h"
#include "support/geometry_matchers.h"

namespace brisel {
namespace {

using testing::AppendJointedObject;
using testing::MakeSegment;
using testing::PointEq;

// The point with coordinate k (0 for x, 1 for y, 2 for z) negated.
Point3D Reflected(Point3D p, int k) {
  // p is passed by value, so the reference edits the local copy and the caller's point stays as it
  // was. A k other than 0 or 1 negates z.
  double& coordinate = k == 0 ? p.x : k == 1 ? p.y : p.z;
  coordinate = -coordinate;
  return p;
}

// NegatedCoordinate follows the numbering of Reflected, which differs from that of AxisSelector:
// selector 1 goes with coordinate 0.
struct MirrorCase {
  int AxisSelector;
  int NegatedCoordinate;
};

class MirrorAxis : public ::testing::TestWithParam<MirrorCase> {};

TEST_P(MirrorAxis, ReflectsSegmentsEdgesAndFrameInOneCoordinatePlane) {
  const auto [axisSelector, k] = GetParam();
  Scene scene;
  ModelObject& object = AppendJointedObject(scene);
  // A tilted object so that every coordinate is non-zero somewhere.
  for (SkeletonSegment& segment : object.Segments) {
    // The new orientation keeps unit length, 0.36 + 0.64 = 1. The frame is updated afterwards
    // because it has to match the changed orientation before the group is mirrored.
    segment.PointA.z = 0.5;
    segment.Orientation = {0.6, 0.0, 0.8};
    UpdateSegmentFrame(segment);
  }
  // Both snapshots must be taken before the call: the operation appends to Groups and Segments,
  // and a reference into either vector could dangle once it grows.
  const ModelObject before = object;
  const SkeletonGroup source = WholeCopy(object.Groups[0]);

  MirrorGroup(scene, SelectionState{.AxisSelector = axisSelector});

  // These sizes are asserted, not just expected, because the lines below index the new group and
  // segments.
  ASSERT_EQ(object.Groups.size(), 2u);
  ASSERT_EQ(object.Segments.size(), 4u);
  const SkeletonGroup& copy = object.Groups[1];
  ASSERT_EQ(copy.SegmentIndices, (std::vector<int>{2, 3}));
  for (std::size_t i = 0; i < 2; ++i) {
    const SkeletonSegment& mirrored = object.Segments[i + 2];
    // Inside this loop source is a segment and hides the group of the same name, which the frame
    // and edge checks below use again.
    const SkeletonSegment& source = before.Segments[i];
    EXPECT_THAT(mirrored.PointA, PointEq(Reflected(source.PointA, k)));
    EXPECT_THAT(mirrored.PointB, PointEq(Reflected(source.PointB, k)));
    EXPECT_THAT(mirrored.Orientation, PointEq(Reflected(source.Orientation, k)));
    EXPECT_EQ(mirrored.GroupIndex, 0);  // shares the source group's profile
    // A reflection preserves distances, so the length carries over without a change of sign or
    // size.
    EXPECT_DOUBLE_EQ(mirrored.SegmentLength, source.SegmentLength);
    EXPECT_EQ(mirrored.RadiusA, source.RadiusA);
  }
  for (std::size_t c = 0; c < 4; ++c)
    EXPECT_THAT(copy.FrameCorners[c], PointEq(Reflected(source.FrameCorners[c], k)));
  EXPECT_TRUE(copy.HasFrame);
  ASSERT_EQ(copy.OutlineEdges.size(), 4u);
  for (std::size_t e = 0; e < 4; ++e) {
    EXPECT_THAT(copy.OutlineEdges[e].From, PointEq(Reflected(source.OutlineEdges[e].From, k)));
    EXPECT_THAT(copy.OutlineEdges[e].To, PointEq(Reflected(source.OutlineEdges[e].To, k)));
  }
  // The source stays as it was.
  for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(object.Segments[i].PointA.x, before.Segments[i].PointA.x);
}

// Selector 1 negates x and selector 2 negates y. Both 0 and 7 negate z, which pins the result for
// a selector outside 0 to 2 as well.
INSTANTIATE_TEST_SUITE_P(AxisSelector, MirrorAxis,
                         ::testing::Values(MirrorCase{1, 0}, MirrorCase{2, 1}, MirrorCase{0, 2},
                                           MirrorCase{7, 2}));

TEST(MirrorGroup, WithAxisOnePutsAGroupAtPositiveXAtNegativeX) {
  Scene scene;
  ModelObject& object = AppendJointedObject(scene);
  MirrorGroup(scene, SelectionState{.AxisSelector = 1});
  // The strict comparisons hold only because both source segments lie wholly at x > 0; an end at x
  // = 0 would stay there when reflected.
  for (const int i : object.Groups[1].SegmentIndices) {
    const SkeletonSegment& s = object.Segments[static_cast<std::size_t>(i)];
    EXPECT_LT(s.PointA.x, 0.0);
    EXPECT_LT(s.PointB.x, 0.0);
    EXPECT_EQ(s.Orientation.x, -1.0);
  }
}

// The copies hang on joints of their own: copied once per source joint,
// with fresh ids, mapped, and placed like the copied segment ends.
void ExpectOwnJoints(const ModelObject& object, const ModelObject& before, const SkeletonGroup& copy) {
  // Two segments have four ends, so copying a joint per end would add four. Three shows that the
  // shared middle joint is copied once. A failed ASSERT leaves only this helper, and the calling
  // test carries on.
  ASSERT_EQ(object.Joints.size(), before.Joints.size() + 3);  // three source joints
  // The set drops repeated ids, so it matches the joint count only if no two joints share one.
  std::set<int> ids;
  for (const ConvPoint& joint : object.Joints) ids.insert(joint.Id);
  EXPECT_EQ(ids.size(), object.Joints.size());
  // The counter may advance by more than three, since ids already in use are skipped.
  EXPECT_GE(object.JointIdCounter, before.JointIdCounter + 3);
  for (const int i : copy.SegmentIndices) {
    const SkeletonSegment& s = object.Segments[static_cast<std::size_t>(i)];
    for (const auto& [id, end] : {std::pair{s.EndIdA, s.PointA}, std::pair{s.EndIdB, s.PointB}}) {
      EXPECT_FALSE(before.PointIdMap.contains(id)) << id;
      const ConvPoint* joint = FindJoint(object, id);
      ASSERT_NE(joint, nullptr) << id;
      EXPECT_LT(Length(joint->Position - end), 1e-12);
      // The counter must end above the new ids, or a joint made later could be given one of them
      // again.
      EXPECT_LT(id, object.JointIdCounter);
    }
  }
  // The two copies meet at one copied joint, as their sources do.
  EXPECT_EQ(object.Segments[static_cast<std::size_t>(copy.SegmentIndices[0])].EndIdB,
            object.Segments[static_cast<std::size_t>(copy.SegmentIndices[1])].EndIdA);
}

TEST(MirrorGroup, GivesTheCopyJointsOfItsOwn) {
  Scene scene;
  ModelObject& object = AppendJointedObject(scene);
  const ModelObject before = object;
  MirrorGroup(scene, SelectionState{.AxisSelector = 1});
  ExpectOwnJoints(object, before, object.Groups[1]);
  // Mirrored joints keep kind and radius.
  const ConvPoint* copyOfMiddle = FindJoint(object, object.Segments[2].EndIdB);
  ASSERT_NE(copyOfMiddle, nullptr);
  EXPECT_EQ(copyOfMiddle->Kind, 1);
  EXPECT_EQ(copyOfMiddle->Radius, 0.4);
  // Selector 1 negates x, so the source's middle joint at x = 3 has its copy at -3.
  EXPECT_EQ(copyOfMiddle->Position.x, -3.0);
}

TEST(CloneGroup, GivesAnIdenticalCopyOnJointsOfItsOwn) {
  Scene scene;
  ModelObject& object = AppendJointedObject(scene);
  const ModelObject before = object;
  CloneGroup(scene, SelectionState{});
  ASSERT_EQ(object.Groups.size(), 2u);
  const SkeletonGroup& copy = object.Groups[1];
  ASSERT_EQ(copy.SegmentIndices, (std::vector<int>{2, 3}));
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_THAT(object.Segments[i + 2].PointA, PointEq(before.Segments[i].PointA));
    EXPECT_THAT(object.Segments[i + 2].PointB, PointEq(before.Segments[i].PointB));
    EXPECT_EQ(object.Segments[i + 2].NormA, before.Segments[i].NormA);
  }
  EXPECT_TRUE(copy.HasFrame);
  EXPECT_EQ(copy.OutlineEdges.size(), 4u);
  ExpectOwnJoints(object, before, copy);
}

TEST(CopiedGroups, StayWhenASourceJointIsDragged) {
  for (const bool mirror : {true, false}) {
    Scene scene;
    ModelObject& object = AppendJointedObject(scene);
    if (mirror) {
      MirrorGroup(scene, SelectionState{.AxisSelector = 1});
    } else {
      CloneGroup(scene, SelectionState{});
    }
    // Taken after the copy is made and before the drag, by value, so that it records where the
    // copied segments should still be.
    const std::vector<SkeletonSegment> copies(object.Segments.begin() + 2, object.Segments.end());
    CameraState camera;
    DragInViewPlane(scene, SelectionState{.SelectedJoint = 1, .GroupSelection = false}, camera, {0.0, 1.5});

    // Without this check the test would also pass if the drag moved nothing at all.
    EXPECT_EQ(object.Segments[0].PointB.y, 1.5) << mirror;  // the source followed its joint
    for (std::size_t i = 0; i < copies.size(); ++i) {
      EXPECT_THAT(object.Segments[i + 2].PointA, PointEq(copies[i].PointA)) << mirror;
      EXPECT_THAT(object.Segments[i + 2].PointB, PointEq(copies[i].PointB)) << mirror;
    }
  }
}

TEST(CloneGroup, ThenAGroupDragMovesOnlyTheCopy) {
  Scene scene;
  ModelObject& object = AppendJointedObject(scene);
  CloneGroup(scene, SelectionState{});
  const ModelObject before = object;
  DragInViewPlane(scene, SelectionState{.SelectedGroup = 1}, CameraState{}, {1.0, 0.0});
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(object.Segments[i].PointA.x, before.Segments[i].PointA.x);
    // The drag vector (1, 0) shifts x by 1 under the default camera, and the frame moves along:
    // its first corner goes from 0.5 to 1.5 in the copy and stays at 0.5 in the source.
    EXPECT_EQ(object.Segments[i + 2].PointA.x, before.Segments[i + 2].PointA.x + 1.0);
  }
  EXPECT_EQ(object.Groups[0].FrameCorners[0].x, 0.5);
  EXPECT_EQ(object.Groups[1].FrameCorners[0].x, 1.5);
  // A group drag moves segments and frame but no joint positions, not even those of the copy's own
  // joints.
  for (std::size_t j = 0; j < object.Joints.size(); ++j)
    EXPECT_THAT(object.Joints[j].Position, PointEq(before.Joints[j].Position));
}

TEST(CloneGroup, IndexesCopiesByTheirPositionWhenTheLastGroupIsEmpty) {
  Scene scene;
  ModelObject& object = AppendJointedObject(scene);
  // The new indices must come from the size of Segments, here 2. Counting on from the last group's
  // indices would find none to count from.
  object.Groups.emplace_back();  // a group without segments
  CloneGroup(scene, SelectionState{});
  ASSERT_EQ(object.Groups.size(), 3u);
  EXPECT_EQ(object.Groups[2].SegmentIndices, (std::vector<int>{2, 3}));
  EXPECT_EQ(object.Segments.size(), 4u);
}

TEST(CloneGroup, MakesJointsFromSegmentEndsWhoseIdsNameNoJoint) {
  Scene scene;
  ModelObject& object = scene.AppendObject();
  // Every end names id 0, which no joint has; the two segments meet at (2, 0, 0).
  object.Segments.push_back(MakeSegment({0, 0, 0}, {2, 0, 0}, 0.5, 0.25, 0, 1));
  object.Segments.push_back(MakeSegment({2, 0, 0}, {2, 3, 0}, 0.25, 0.5, 1, 0));
  object.Groups.emplace_back().SegmentIndices = {0, 1};
  CloneGroup(scene, SelectionState{});
  // Four ends give three joints because the two at (2, 0, 0) coincide. Matching by id alone would
  // merge all four, as each carries id 0.
  ASSERT_EQ(object.Joints.size(), 3u);
  const SkeletonSegment& copy = object.Segments[2];
  EXPECT_EQ(object.Segments[3].EndIdA, copy.EndIdB);  // still joined
  EXPECT_NE(copy.EndIdA, copy.EndIdB);
  const ConvPoint* a = FindJoint(object, copy.EndIdA);
  const ConvPoint* b = FindJoint(object, copy.EndIdB);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->Radius, 0.5);
  EXPECT_EQ(b->Radius, 0.25);
  EXPECT_EQ(b->Kind, 1);
  EXPECT_EQ(b->Position.x, 2.0);
  EXPECT_FALSE(object.Groups[1].HasFrame);  // the source has no frame to copy
}

TEST(CloneGroup, NeverReusesAnIdThatAStaleCounterWouldHandOut) {
  Scene scene;
  ModelObject& object = AppendJointedObject(scene);
  object.JointIdCounter = 11;  // 11 and 12 are taken
  CloneGroup(scene, SelectionState{});
  // Trusting the counter would hand out 11 and 12 a second time and leave fewer than six distinct
  // ids.
  std::set<int> ids;
  for (const ConvPoint& joint : object.Joints) ids.insert(joint.Id);
  EXPECT_EQ(ids.size(), 6u);
}

TEST(MirrorAndClone, WithoutGroupSelectionOrAnExistingGroupDoNothing) {
  // Covers group selection switched off, an index one past the only group, and a negative index.
  const SelectionState cases[] = {{.GroupSelection = false}, {.SelectedGroup = 1}, {.SelectedGroup = -1}};
  for (const SelectionState& selection : cases) {
    for (const auto operation : {&MirrorGroup, &CloneGroup}) {
      Scene scene;
      ModelObject& object = AppendJointedObject(scene);
      operation(scene, selection);
      EXPECT_EQ(object.Groups.size(), 1u);
      EXPECT_EQ(object.Segments.size(), 2u);
      EXPECT_EQ(object.Joints.size(), 3u);
    }
  }
  // A scene without objects has nothing to compare; the calls only have to return.
  Scene empty;
  MirrorGroup(empty, SelectionState{});
  CloneGroup(empty, SelectionState{});
}

}  // namespace
}  // namespace brisel
