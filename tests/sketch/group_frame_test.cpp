/*
 * Checks how a group of skeleton segments is scaled and its frame fitted, through ApplyGroupKey
 * and, for freely chosen factors, ScaleGroup. Each test gets a fresh fixture with one group and
 * one segment, changes it in place, acts on it and reads segment, outline and frame back through
 * object_. Most expected values follow from the frame centre (1, 2) and the factor 1.1 that keys 1
 * and 5 apply.
 */
#include "sketch/group_frame.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "core/scene.h"
#include "core/skeleton_segment.h"
#include "support/geometry_matchers.h"

namespace brisel {
namespace {

using testing::PointNear;

std::vector<GroupEdge> ClosedOutline(const std::vector<Point3D>& points) {
  std::vector<GroupEdge> edges;
  // Edge i starts at points[i], so the tests can read vertex i as OutlineEdges[i].From; the modulo
  // joins the last point to the first.
  for (std::size_t i = 0; i < points.size(); ++i)
    edges.push_back({points[i], points[(i + 1) % points.size()]});
  return edges;
}

// One group in the plane z = 0, sketched looking down z: a 4 x 2 rectangle
// around (1, 2) with an axis-aligned frame 1.2 times its size, and one
// segment along its middle.
class GroupFrameTest : public ::testing::Test {
 protected:
  GroupFrameTest() {
    object_ = &scene_.AppendObject();
    SkeletonGroup& group = object_->Groups.emplace_back();
    group.OutlineEdges = ClosedOutline({{-1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {-1, 3, 0}});
    // The order matters: the first axis runs from corner 0 to corner 1, the second from corner 0
    // to corner 2. The half sizes 2 and 1 grow to 2.4 and 1.2, as in 1 - 2.4 = -1.4.
    group.FrameCorners = {Point3D{-1.4, 0.8, 0}, Point3D{3.4, 0.8, 0}, Point3D{-1.4, 3.2, 0},
                          Point3D{3.4, 3.2, 0}};
    group.HasFrame = true;
    SkeletonSegment segment;
    segment.PointA = {0, 2.5, 0};
    segment.PointB = {2, 2.5, 0};
    segment.RadiusA = 0.5;
    segment.RadiusB = 0.25;
    segment.Orientation = {0, 0, 2};  // not unit: the operations normalize it
    // Needs the end points set, and must come before push_back, which stores a copy.
    UpdateSegmentFrame(segment);
    UpdateNormalization(segment);
    object_->Segments.push_back(segment);
    group.SegmentIndices = {0};
  }

  SkeletonGroup& Group() { return object_->Groups[0]; }
  SkeletonSegment& Segment() { return object_->Segments[0]; }
  bool Key(char key) { return ApplyGroupKey(scene_, selection_, key); }

  Scene scene_;
  ModelObject* object_ = nullptr;
  SelectionState selection_;
};

TEST_F(GroupFrameTest, KeyFiveStretchesAlongTheSecondAxisOnly) {
  EXPECT_TRUE(Key('5'));
  // Only the offset from the centre along y grows: 2 + 0.5 * 1.1 = 2.55 here, 2 - 1.2 * 1.1 = 0.68
  // for the first frame corner.
  EXPECT_THAT(Segment().PointA, PointNear({0, 2.55, 0}, 1e-12));
  EXPECT_THAT(Segment().PointB, PointNear({2, 2.55, 0}, 1e-12));
  EXPECT_EQ(Segment().RadiusA, 0.5);
  EXPECT_EQ(Segment().RadiusB, 0.25);
  EXPECT_DOUBLE_EQ(Segment().SegmentLength, 2.0);
  EXPECT_THAT(Group().OutlineEdges[0].From, PointNear({-1, 0.9, 0}, 1e-12));
  EXPECT_THAT(Group().OutlineEdges[2].From, PointNear({3, 3.1, 0}, 1e-12));
  EXPECT_THAT(Group().FrameCorners[0], PointNear({-1.4, 0.68, 0}, 1e-12));
  EXPECT_THAT(Group().FrameCorners[3], PointNear({3.4, 3.32, 0}, 1e-12));
}

TEST_F(GroupFrameTest, KeyOneEnlargesAllDirectionsAndTheRadii) {
  Segment().PointB = {2, 2.5, 1};  // off the plane, to see the third factor
  UpdateSegmentFrame(Segment());
  // Lifted so that a third factor applied to the outline would show as z = 1.1.
  Group().OutlineEdges[0].From.z = 1;
  EXPECT_TRUE(Key('1'));
  EXPECT_THAT(Segment().PointA, PointNear({-0.1, 2.55, 0}, 1e-12));
  EXPECT_THAT(Segment().PointB, PointNear({2.1, 2.55, 1.1}, 1e-12));
  EXPECT_DOUBLE_EQ(Segment().RadiusA, 0.55);
  EXPECT_DOUBLE_EQ(Segment().RadiusB, 0.275);
  EXPECT_NEAR(Segment().SegmentLength, std::hypot(2.2, 1.1), 1e-12);
  EXPECT_NEAR(Segment().Axis.z, 1.1 / std::hypot(2.2, 1.1), 1e-12);
  // The outline and the frame take only the planar part.
  EXPECT_THAT(Group().OutlineEdges[0].From, PointNear({-1.2, 0.9, 1}, 1e-12));
  EXPECT_THAT(Group().FrameCorners[1], PointNear({3.64, 0.68, 0}, 1e-12));
}

TEST_F(GroupFrameTest, FrameCentreStaysForEveryKey) {
  for (const char key : {'1', '2', '3', '4', '5', '6'}) {
    // Put back on the centre for each key, while the frame keeps the changes of the keys before.
    Segment().PointA = {1, 2, 0};
    EXPECT_TRUE(Key(key));
    EXPECT_THAT(Segment().PointA, PointNear({1, 2, 0}, 1e-12));
  }
}

TEST_F(GroupFrameTest, KeysNeedAGroupWithASegment) {
  const Point3D before = Group().OutlineEdges[0].From;
  // Out of range, as the object has one group. True means the key is a group key, not that
  // anything changed.
  selection_.SelectedGroup = 1;
  EXPECT_TRUE(Key('1'));
  selection_.SelectedGroup = 0;
  Group().SegmentIndices.clear();
  EXPECT_TRUE(Key('1'));
  EXPECT_TRUE(Key('n'));
  EXPECT_THAT(Group().OutlineEdges[0].From, PointNear(before, 1e-12));
  EXPECT_THAT(Group().FrameCorners[0], PointNear({-1.4, 0.8, 0}, 1e-12));
  EXPECT_FALSE(Key('7'));
  EXPECT_FALSE(Key('x'));
}

TEST_F(GroupFrameTest, FitOnASquareGivesATurnedSquareFrameOfOnePointTwoTimesItsSize) {
  Group().OutlineEdges = ClosedOutline({{1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}});
  Group().HasFrame = false;
  EXPECT_TRUE(Key('n'));
  EXPECT_TRUE(Group().HasFrame);
  // First axis from the centre (2, 2) towards the first vertex, second across
  // it; the square's half diagonal sqrt 2 grows to 1.2 sqrt 2 along both.
  EXPECT_THAT(Group().FrameCorners[0], PointNear({4.4, 2, 0}, 1e-12));
  // Corners keep the fixture's order. With axes (-1, -1) / sqrt 2 and (-1, 1) / sqrt 2, corner 1
  // lies at plus the first and minus the second: (2, 2) + (-1.2, -1.2) + (1.2, -1.2).
  EXPECT_THAT(Group().FrameCorners[1], PointNear({2, -0.4, 0}, 1e-12));
  EXPECT_THAT(Group().FrameCorners[2], PointNear({2, 4.4, 0}, 1e-12));
  EXPECT_THAT(Group().FrameCorners[3], PointNear({-0.4, 2, 0}, 1e-12));
}

TEST_F(GroupFrameTest, ScalingWithoutAFrameFitsOneFirst) {
  Group().HasFrame = false;
  Group().FrameCorners = {};
  // Factors of 1 move nothing, so the frame seen afterwards comes from the fit alone.
  ScaleGroup(*object_, 0, 1.0, 1.0, 1.0);
  EXPECT_TRUE(Group().HasFrame);
  // Fitted around the vertex mean (1, 2), first axis towards (-1, 1).
  const Point3D centre = 0.25 * (Group().FrameCorners[0] + Group().FrameCorners[1] + Group().FrameCorners[2] +
                                 Group().FrameCorners[3]);
  EXPECT_THAT(centre, PointNear({1, 2, 0}, 1e-12));
  const Point3D first = Normalized(Group().FrameCorners[1] - Group().FrameCorners[0]);
  EXPECT_THAT(first, PointNear(Normalized(Point3D{-2, -1, 0}), 1e-12));
  EXPECT_THAT(Segment().PointA, PointNear({0, 2.5, 0}, 1e-12));
}

TEST_F(GroupFrameTest, GroupWithoutOutlineScalesAboutTheOriginAlongTheCoordinateAxes) {
  Group().OutlineEdges.clear();
  // The frame is still set but does not steer the scaling: about its centre PointA would land on
  // (-1, 3.5). The radius takes the third factor, 0.5 * 4 = 2.
  ScaleGroup(*object_, 0, 2.0, 3.0, 4.0);
  EXPECT_THAT(Segment().PointA, PointNear({0, 7.5, 0}, 1e-12));
  EXPECT_THAT(Segment().PointB, PointNear({4, 7.5, 0}, 1e-12));
  EXPECT_DOUBLE_EQ(Segment().RadiusA, 2.0);
  EXPECT_THAT(Group().FrameCorners[0], PointNear({-2.8, 2.4, 0}, 1e-12));
}

}  // namespace
}  // namespace brisel
