#include "editing/merge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/interrupter.h"
#include "core/notices.h"
#include "editing/group_drag.h"
#include "helpers.h"
#include "implicit/convolution_field.h"
#include "sketch/skeleton_graph_ops.h"

namespace brisel {
namespace {

using testing::AppendJointedObject;
using testing::MakeSegment;

// A quarter turn about coordinate axis 0, 1 or 2, right-handed: exact in
// floats, so the transforms below carry no rounding of their own.
Matrix4 QuarterTurn(int axis) {
  Matrix4 m = Matrix4::Identity();
  const int a = (axis + 1) % 3;
  const int b = (axis + 2) % 3;
  m[4 * a + a] = 0.0f;
  m[4 * b + b] = 0.0f;
  m[4 * a + b] = 1.0f;   // a turns to b
  m[4 * b + a] = -1.0f;  // b turns to -a
  return m;
}

Matrix4 Product(const Matrix4& x, const Matrix4& y) {
  Matrix4 p{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      for (int k = 0; k < 4; ++k) p[4 * c + r] += x[4 * k + r] * y[4 * c + k];
  return p;
}

Matrix4 Transposed(const Matrix4& m) {
  Matrix4 t = Matrix4::Identity();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) t[4 * c + r] = m[4 * r + c];
  return t;
}

// The second object of the merge tests, drawn at identity: joint 0
// (terminal, (3, 2.1, 0), radius 0.35) almost wholly contains the first
// object's joint 12 ((3, 2, 0), radius 0.3); joints 1 ((3, 4, 0)) and 2
// ((5, 4, 0)) are clear of it. Segments 0-1 and 1-2 in one group with a
// frame, an outline and a quadratic profile.
ModelObject& AppendSecondObject(Scene& scene) {
  ModelObject& object = scene.AppendObject();
  const ConvPoint joints[] = {{0, 0, {3, 2.1, 0}, 0.35}, {1, 1, {3, 4, 0}, 0.3}, {0, 2, {5, 4, 0}, 0.3}};
  for (const ConvPoint& joint : joints) {
    object.PointIdMap[joint.Id] = static_cast<int>(object.Joints.size());
    object.Joints.push_back(joint);
  }
  object.JointIdCounter = 3;
  SkeletonGroup& group = object.Groups.emplace_back();
  for (const auto& [a, b] : {std::pair{0, 1}, std::pair{1, 2}}) {
    SkeletonSegment segment = MakeSegment(joints[a].Position, joints[b].Position, joints[a].Radius,
                                          joints[b].Radius, joints[a].Kind, joints[b].Kind);
    segment.EndIdA = a;
    segment.EndIdB = b;
    group.SegmentIndices.push_back(static_cast<int>(object.Segments.size()));
    object.Segments.push_back(segment);
  }
  group.HasFrame = true;
  group.FrameCorners = {Point3D{2.5, 1.5, 0}, Point3D{5.5, 1.5, 0}, Point3D{2.5, 4.5, 0},
                        Point3D{5.5, 4.5, 0}};
  group.OutlineEdges = {{{2.5, 1.5, 0}, {5.5, 1.5, 0}}, {{5.5, 1.5, 0}, {2.5, 4.5, 0}}};
  group.Profile = std::vector<double>(16, 1.0);
  return object;
}

struct MergeFixture : ::testing::Test {
  Scene scene;
  DocumentState document;
  Notices notices;
  ProgressSource progress;
};

// Where the renderer shows a point q of an object, in the scene's model
// axes: LocalRotation·q + InverseViewRotation·LocalTranslation. Inverted
// here with transposes, independently of the merge's own arithmetic.
Point3D LocalPoint(const ModelObject& object, const CameraState& camera, const Point3D& shown) {
  const auto& t = object.LocalTranslation;
  const Point3D offset = Transform(Transposed(camera.ViewRotation), {t[0], t[1], t[2]});
  return Transform(Transposed(object.LocalRotation), shown - offset);
}

double Contribution(const ModelObject& object, const CameraState& camera, const Point3D& shown) {
  const Point3D q = LocalPoint(object, camera, shown);
  return 1.0 - FullField(object, q.x, q.y, q.z);
}

struct SurfaceCase {
  const char* Name;
  bool FirstTransformed;
};

void PrintTo(const SurfaceCase& c, std::ostream* os) { *os << c.Name; }

class MergedSurface : public MergeFixture, public ::testing::WithParamInterface<SurfaceCase> {};

TEST_P(MergedSurface, StaysWhereBothObjectsWereShown) {
  document.Camera.ViewRotation = Product(QuarterTurn(1), QuarterTurn(0));
  document.Camera.InverseViewRotation = Transposed(document.Camera.ViewRotation);
  ModelObject& first = AppendJointedObject(scene);
  if (GetParam().FirstTransformed) {
    first.LocalRotation = QuarterTurn(2);
    first.LocalTranslation = {-0.5f, 0.25f, 0.0f};
  }
  ModelObject& second = AppendSecondObject(scene);
  second.LocalRotation = Product(QuarterTurn(0), QuarterTurn(2));
  second.LocalTranslation = {0.75f, -0.5f, 0.0f};
  second.Segments[1].ModelType = kModelProfileQuadratic;  // reads its group's profile
  const Matrix4 firstRotation = first.LocalRotation;
  const auto firstTranslation = first.LocalTranslation;

  // Sample a box around the second object's segments where it is shown.
  std::vector<Point3D> samples;
  std::vector<double> expected;
  for (const SkeletonSegment& segment : second.Segments) {
    for (const double s : {0.0, 0.3, 0.5, 0.9}) {
      const Point3D onAxis = segment.PointA + s * (segment.PointB - segment.PointA);
      const Point3D shownAxis =
          Transform(second.LocalRotation, onAxis) +
          Transform(document.Camera.InverseViewRotation,
                    {second.LocalTranslation[0], second.LocalTranslation[1], second.LocalTranslation[2]});
      for (const Point3D& offset :
           {Point3D{0, 0, 0}, Point3D{0.3, 0, 0}, Point3D{0, -0.25, 0.2}, Point3D{0, 0, 0.4}}) {
        const Point3D w = shownAxis + offset;
        samples.push_back(w);
        expected.push_back(Contribution(first, document.Camera, w) +
                           Contribution(second, document.Camera, w));
      }
    }
  }

  ASSERT_TRUE(MergeIntoFirstObject(scene, document, notices, progress).Merged);
  ASSERT_EQ(scene.CurrentObject, &scene.ObjectList.front());
  EXPECT_EQ(first.LocalRotation, firstRotation);  // the first object's transform stays
  EXPECT_EQ(first.LocalTranslation, firstTranslation);
  double largest = 0.0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // The field is steep near an axis: compare relative to its size.
    EXPECT_NEAR(Contribution(first, document.Camera, samples[i]), expected[i],
                1e-9 * std::max(1.0, expected[i]))
        << i;
    largest = std::max(largest, expected[i]);
  }
  EXPECT_GT(largest, 1.0);  // the samples reach inside the surface
}

INSTANTIATE_TEST_SUITE_P(Frames, MergedSurface,
                         ::testing::Values(SurfaceCase{"FirstAtRest", false},
                                           SurfaceCase{"FirstTransformed", true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MergeFixture, DropsContainedJointsAndKeepsEverySegment) {
  ModelObject& first = AppendJointedObject(scene);
  const int secondIndex = AppendSecondObject(scene).ObjectIndex;
  const MergeResult result = MergeIntoFirstObject(scene, document, notices, progress);

  EXPECT_TRUE(result.Merged);
  EXPECT_EQ(result.RemovedObjectIndex, secondIndex);
  ASSERT_EQ(first.Joints.size(), 5u);  // joint 0 of the second object is dropped
  EXPECT_EQ(first.Joints[3].Position.y, 4.0);
  EXPECT_EQ(first.Joints[4].Position.x, 5.0);
  ASSERT_EQ(first.Segments.size(), 4u);
  // With no transforms the appended segments are exactly where they were.
  EXPECT_EQ(first.Segments[2].PointA.y, 2.1);
  EXPECT_EQ(first.Segments[3].PointB.x, 5.0);
  EXPECT_EQ(first.Segments[2].RadiusA, 0.35);
}

TEST_F(MergeFixture, ShiftsIdsConsistentlyAndRebuildsTheMap) {
  ModelObject& first = AppendJointedObject(scene);
  first.GraphBaseId = 7;
  AppendSecondObject(scene);
  MergeIntoFirstObject(scene, document, notices, progress);

  // Kept joints 1 and 2 get ids shifted by the first object's counter 13.
  EXPECT_EQ(first.Joints[3].Id, 14);
  EXPECT_EQ(first.Joints[4].Id, 15);
  EXPECT_EQ(first.JointIdCounter, 16);
  EXPECT_EQ(first.GraphBaseId, 7);  // still the base of the graph's node ids
  // The end on the dropped joint now names the joint that took its place.
  EXPECT_EQ(first.Segments[2].EndIdA, 12);
  EXPECT_EQ(first.Segments[2].EndIdB, 14);
  EXPECT_EQ(first.Segments[3].EndIdA, 14);
  EXPECT_EQ(first.Segments[3].EndIdB, 15);
  for (const SkeletonSegment& segment : first.Segments) {
    EXPECT_NE(FindJoint(first, segment.EndIdA), nullptr);
    EXPECT_NE(FindJoint(first, segment.EndIdB), nullptr);
  }
  std::set<int> ids;
  for (const ConvPoint& joint : first.Joints) {
    ids.insert(joint.Id);
    EXPECT_LT(joint.Id, first.JointIdCounter);
  }
  EXPECT_EQ(ids.size(), first.Joints.size());

  // A joint drag on the merged object moves the appended segments' ends.
  DragInViewPlane(scene, SelectionState{.SelectedJoint = 3, .GroupSelection = false}, document.Camera,
                  {1.0, 0.0});
  EXPECT_EQ(first.Segments[2].PointB.x, 4.0);
  EXPECT_EQ(first.Segments[3].PointA.x, 4.0);
}

TEST_F(MergeFixture, AppendsWholeGroupsThatIndexTheAppendedSegments) {
  ModelObject& first = AppendJointedObject(scene);
  AppendSecondObject(scene);
  MergeIntoFirstObject(scene, document, notices, progress);

  ASSERT_EQ(first.Groups.size(), 2u);
  const SkeletonGroup& group = first.Groups[1];
  EXPECT_EQ(group.SegmentIndices, (std::vector<int>{2, 3}));
  EXPECT_TRUE(group.HasFrame);
  EXPECT_EQ(group.FrameCorners[3].x, 5.5);
  EXPECT_EQ(group.OutlineEdges.size(), 2u);
  EXPECT_EQ(group.Profile.size(), 16u);
  // The appended segments still name their own group (and its profile).
  EXPECT_EQ(first.Segments[2].GroupIndex, 1);
  EXPECT_EQ(first.Segments[3].GroupIndex, 1);
  EXPECT_EQ(first.Segments[0].GroupIndex, 0);
}

TEST_F(MergeFixture, GivesCorrectIndicesWhenTheFirstObjectHasNoGroup) {
  ModelObject& first = scene.AppendObject();
  first.Segments.push_back(MakeSegment({0, 0, 0}, {1, 0, 0}, 0.5, 0.5));
  first.Segments.push_back(MakeSegment({1, 0, 0}, {1, 1, 0}, 0.5, 0.5));
  first.Segments.push_back(MakeSegment({1, 1, 0}, {0, 1, 0}, 0.5, 0.5));
  AppendSecondObject(scene);
  MergeIntoFirstObject(scene, document, notices, progress);
  ASSERT_EQ(first.Groups.size(), 1u);
  EXPECT_EQ(first.Groups[0].SegmentIndices, (std::vector<int>{3, 4}));
  EXPECT_EQ(first.Segments[3].GroupIndex, 0);
  EXPECT_EQ(first.Joints.size(), 3u);  // nothing to be contained in
}

TEST_F(MergeFixture, LeavesTheFirstObjectCurrentPolygonizedAndTheMergedOneGone) {
  ModelObject& first = AppendJointedObject(scene);
  AppendSecondObject(scene);
  ModelObject& third = AppendSecondObject(scene);
  third.Joints.clear();
  scene.CurrentObject = &*std::next(scene.ObjectList.begin());
  document.Sketch.StrokeSegments.push_back({});
  document.Edit.BendSourceStroke.push_back({});
  document.Edit.BendTargetStroke.push_back({});

  MergeIntoFirstObject(scene, document, notices, progress);

  ASSERT_EQ(scene.ObjectList.size(), 2u);
  EXPECT_EQ(scene.CurrentObject, &first);
  EXPECT_EQ(&scene.ObjectList.back(), &third);  // other objects keep their place and number
  EXPECT_EQ(third.ObjectIndex, 2);
  EXPECT_FALSE(first.Mesh.Indices.empty());
  EXPECT_TRUE(document.Display.SurfaceShown);
  EXPECT_TRUE(document.Display.RebuildDisplayLists);
  EXPECT_TRUE(document.Sketch.StrokeSegments.empty());
  EXPECT_TRUE(document.Edit.BendSourceStroke.empty());
  EXPECT_TRUE(document.Edit.BendTargetStroke.empty());
}

TEST_F(MergeFixture, DoesNothingWithTheFirstObjectCurrentOrNoObject) {
  EXPECT_FALSE(MergeIntoFirstObject(scene, document, notices, progress).Merged);
  ModelObject& first = AppendJointedObject(scene);
  AppendSecondObject(scene);
  scene.CurrentObject = &first;
  EXPECT_FALSE(MergeIntoFirstObject(scene, document, notices, progress).Merged);
  EXPECT_EQ(scene.ObjectList.size(), 2u);
  EXPECT_EQ(first.Segments.size(), 2u);
  EXPECT_TRUE(first.Mesh.Indices.empty());
  EXPECT_FALSE(document.Display.SurfaceShown);
  EXPECT_TRUE(notices.Empty());
}

TEST_F(MergeFixture, NumbersIdsAfreshWhenAShiftWouldLeaveTheIntRange) {
  ModelObject& first = AppendJointedObject(scene);
  ModelObject& second = AppendSecondObject(scene);
  const int huge = std::numeric_limits<int>::max() - 1;
  second.Joints[2].Id = huge;
  second.Segments[1].EndIdB = huge;
  second.JointIdCounter = huge;
  MergeIntoFirstObject(scene, document, notices, progress);

  ASSERT_EQ(first.Joints.size(), 5u);
  EXPECT_NE(first.Joints[3].Id, first.Joints[4].Id);
  EXPECT_GE(first.Joints[3].Id, 13);
  EXPECT_GE(first.Joints[4].Id, 13);
  const ConvPoint* end = FindJoint(first, first.Segments[3].EndIdB);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->Position.x, 5.0);
  EXPECT_GT(first.JointIdCounter, std::max(first.Joints[3].Id, first.Joints[4].Id));
}

}  // namespace
}  // namespace brisel
