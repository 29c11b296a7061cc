#include "editing/bend.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "core/matrix.h"
#include "editing/helpers.h"
#include "editing/object_transform.h"
#include "support/geometry_matchers.h"
#include "support/gesture_paths.h"

namespace brisel {
namespace {

using testing::AddChainComponent;
using testing::HasSegmentsOnTheirJoints;
using testing::PointEq;
using testing::PointNear;
using testing::Points;

// Rotation by a quarter turn about x (y goes to z) and its inverse, exact in float.
Matrix4 QuarterTurnAboutX(bool inverse) {
  Matrix4 m = Matrix4::Identity();
  const float s = inverse ? -1.0f : 1.0f;
  m[5] = 0.0f;
  m[6] = s;  // column 1 (the image of y) gets z = s
  m[9] = -s;
  m[10] = 0.0f;
  return m;
}

// A rotation with every element non-trivial, with its float inverse.
CameraState TiltedCamera() {
  CameraState camera;
  const double a = 0.4;
  const double b = -0.7;
  // Rotation about y by b, then about x by a, written out row by row.
  const double rows[3][3] = {{std::cos(b), 0.0, std::sin(b)},
                             {std::sin(a) * std::sin(b), std::cos(a), -std::sin(a) * std::cos(b)},
                             {-std::cos(a) * std::sin(b), std::sin(a), std::cos(a) * std::cos(b)}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) camera.ViewRotation[4 * c + r] = static_cast<float>(rows[r][c]);
  camera.InverseViewRotation = Inverse(camera.ViewRotation);
  return camera;
}

class BendTest : public ::testing::Test {
 protected:
  BendTest() {
    object_ = &scene_.AppendObject();
    AddChainComponent(*object_, Points({{0, 0}, {1, 0.5}, {2, 0}, {3, -0.5}, {4, 0}}), 0.4);
  }

  // Finishes one stroke: all points but the last as captured, the last as the release.
  BendStrokeResult Stroke(const std::vector<Point3D>& points) {
    std::vector<Point3D>& list =
        strokes_.FirstBendStroke ? strokes_.BendSourceStroke : strokes_.BendTargetStroke;
    list.insert(list.end(), points.begin(), points.end() - 1);
    return CompleteBendStroke(scene_, strokes_, camera_, points.back());
  }

  Scene scene_;
  ModelObject* object_ = nullptr;
  EditStrokeState strokes_;
  CameraState camera_;
};

struct ThinningCase {
  std::size_t Count;
  std::vector<double> Kept;  // x of the points left, which is their captured position
};

TEST_F(BendTest, ThinningRemovesEveryPositionNotAMultipleOfFiveFromTheShrinkingList) {
  // Worked by hand from the rule: position i is removed when i mod 5 is not 0,
  // counting positions in the list as it shrinks.
  const ThinningCase cases[] = {
      {12, {0, 2, 4, 6, 8, 9, 11}},
      {7, {0, 2, 4, 6}},
      {20, {0, 2, 4, 6, 8, 9, 11, 13, 15, 17, 18, 19}},
      {3, {0, 2}},
      {2, {0, 1}},
  };
  for (const ThinningCase& c : cases) {
    strokes_ = EditStrokeState{};
    std::vector<Point3D> stroke;
    for (std::size_t i = 0; i < c.Count; ++i) stroke.push_back({static_cast<double>(i), 0.25, 0.0});
    EXPECT_EQ(Stroke(stroke), BendStrokeResult::SourceStored) << c.Count;
    std::vector<double> kept;
    for (const Point3D& p : strokes_.BendSourceStroke) kept.push_back(p.x);
    EXPECT_EQ(kept, c.Kept) << c.Count;
    EXPECT_FALSE(strokes_.FirstBendStroke);
  }
}

TEST_F(BendTest, SourceWithoutDirectionIsDroppedAndTheNextStrokeIsASourceAgain) {
  const std::vector<std::vector<Point3D>> strokes = {Points({{1, 1}}), Points({{1, 1}, {1, 1}}),
                                                     Points({{1, 1}, {1, 1}, {1, 1}})};
  for (const std::vector<Point3D>& stroke : strokes) {
    EXPECT_EQ(Stroke(stroke), BendStrokeResult::SourceDropped) << stroke.size();
    EXPECT_TRUE(strokes_.BendSourceStroke.empty());
    EXPECT_TRUE(strokes_.FirstBendStroke);
  }
  EXPECT_EQ(Stroke(Points({{0, 0}, {4, 0}})), BendStrokeResult::SourceStored);
}

TEST_F(BendTest, TargetIsResampledToOneSamplePerSourcePoint) {
  struct Case {
    std::vector<Point3D> Source;
    std::vector<Point3D> Target;
    std::vector<Point3D> Samples;
  };
  const Case cases[] = {
      // Two source points: the first and the last target point only.
      {Points({{0, 0}, {4, 0}}), Points({{0, 1}, {1, 2}, {3, 2}, {4, 1}}), Points({{0, 1}, {4, 1}})},
      // Step 2: every second target point.
      {Points({{0, 0}, {1, 0}, {4, 0}}), Points({{0, 0}, {1, 1}, {2, 3}, {3, 1}, {4, 0}}),
       Points({{0, 0}, {2, 3}, {4, 0}})},
      // Step 1.5: halfway between points 1 and 2, x and y only.
      {Points({{0, 0}, {1, 0}, {4, 0}}), Points({{0, 0}, {2, 2}, {4, 0}, {6, 6}}),
       Points({{0, 0}, {3, 1}, {6, 6}})},
  };
  for (const Case& c : cases) {
    strokes_ = EditStrokeState{};
    // The source is stored as given: thinning keeps two or three points.
    strokes_.BendSourceStroke = c.Source;
    strokes_.FirstBendStroke = false;
    ASSERT_EQ(Stroke(c.Target), BendStrokeResult::Bent);
    ASSERT_EQ(strokes_.BendTargetSamples.size(), c.Samples.size());
    for (std::size_t i = 0; i < c.Samples.size(); ++i)
      EXPECT_THAT(strokes_.BendTargetSamples[i], PointNear(c.Samples[i], 1e-12));
  }
}

TEST_F(BendTest, RetracedStrokeLeavesEveryJointInPlace) {
  const std::vector<ConvPoint> before = object_->Joints;
  for (const bool scaling : {false, true}) {
    strokes_ = EditStrokeState{};
    strokes_.BendScaling = scaling;
    camera_ = TiltedCamera();
    const std::vector<Point3D> source = Points({{-1, 0.2}, {0.5, 0.4}, {2, 0.1}, {3.5, -0.3}, {5, 0.2}});
    ASSERT_EQ(Stroke(source), BendStrokeResult::SourceStored);
    ASSERT_EQ(Stroke(strokes_.BendSourceStroke), BendStrokeResult::Bent);
    ASSERT_EQ(object_->Joints.size(), before.size());
    for (std::size_t k = 0; k < before.size(); ++k) {
      // The float view matrices round at about 1e-7.
      EXPECT_THAT(object_->Joints[k].Position, PointNear(before[k].Position, 1e-5));
      EXPECT_NEAR(object_->Joints[k].Radius, before[k].Radius, 1e-15);
    }
  }
}

TEST_F(BendTest, QuarterTurnAboutThePannedOriginCarriesJointsAndKeepsViewDepth) {
  camera_.PanOffset = {3.0f, -2.0f, 0.0f};
  object_->Joints[2].Position.z = 0.75;
  // One source segment along x from the pan point, its target along y: a
  // quarter turn about the view origin.
  strokes_.BendSourceStroke = Points({{3, -2}, {5, -2}});
  strokes_.BendTargetSamples = Points({{3, -2}, {3, 0}});
  BendCurrentObject(scene_, strokes_, camera_);
  const Point3D expected[] = {{0, 0, 0}, {-0.5, 1, 0}, {0, 2, 0.75}, {0.5, 3, 0}, {0, 4, 0}};
  for (std::size_t k = 0; k < 5; ++k) EXPECT_THAT(object_->Joints[k].Position, PointNear(expected[k], 1e-12));
  EXPECT_THAT(*object_, HasSegmentsOnTheirJoints());
}

TEST_F(BendTest, TranslationUnderATiltedViewMovesInTheViewPlaneOnly) {
  camera_ = TiltedCamera();
  std::vector<Point3D> depthBefore;
  for (const ConvPoint& joint : object_->Joints)
    depthBefore.push_back(Transform(camera_.ViewRotation, joint.Position));
  strokes_.BendSourceStroke = Points({{0, 0}, {2, 0}, {4, 0}});
  strokes_.BendTargetSamples = Points({{1, 2}, {3, 2}, {5, 2}});
  BendCurrentObject(scene_, strokes_, camera_);
  for (std::size_t k = 0; k < depthBefore.size(); ++k) {
    const Point3D q = Transform(camera_.ViewRotation, object_->Joints[k].Position);
    EXPECT_THAT(q, PointNear(depthBefore[k] + Point3D{1, 2, 0}, 1e-5));
  }
}

TEST_F(BendTest, JointOnASourceMidpointWeighsOneHundredThousand) {
  object_->Joints = {{1, 0, {1, 0, 0}, 0.5}};
  object_->PointIdMap = {{0, 0}};
  object_->Segments.clear();
  // Segment 0 maps onto itself; segment 1 turns a quarter about (2, 0).
  strokes_.BendSourceStroke = Points({{0, 0}, {2, 0}, {4, 0}});
  strokes_.BendTargetSamples = Points({{0, 0}, {2, 0}, {2, 2}});
  BendCurrentObject(scene_, strokes_, camera_);
  // Under map 1 the joint goes to (2, -1); it lies 2 from that segment's midpoint.
  const double w0 = 100000.0;
  const double w1 = 1.0 / (8.0 + 0.00001);
  const Point3D expected{(w0 * 1.0 + w1 * 2.0) / (w0 + w1), (w1 * -1.0) / (w0 + w1), 0.0};
  EXPECT_THAT(object_->Joints[0].Position, PointNear(expected, 1e-15));
  EXPECT_NE(object_->Joints[0].Position.y, 0.0);
}

TEST_F(BendTest, ScalingMultipliesEveryRadiusBySAndSegmentsTakeTheirJointsRadius) {
  struct Case {
    bool Scaling;
    double Factor;
  };
  for (const Case c : {Case{false, 1.0}, Case{true, 2.5}}) {
    scene_.Clear();
    object_ = &scene_.AppendObject();
    AddChainComponent(*object_, Points({{0, 0}, {1, 0.5}, {2, 0}}), 0.4);
    object_->Joints[1].Radius = 0.3;
    // As after the "Scale" row of the group parameters.
    for (SkeletonSegment& segment : object_->Segments) segment.RadiusA = segment.RadiusB = 9.0;
    strokes_ = EditStrokeState{};
    strokes_.BendScaling = c.Scaling;
    strokes_.BendSourceStroke = Points({{0, 0}, {2, 0}, {4, 0}});
    strokes_.BendTargetSamples = Points({{0, 0}, {5, 0}, {9, 0}});
    EXPECT_DOUBLE_EQ(BendScaleFactor(strokes_), c.Factor);
    BendCurrentObject(scene_, strokes_, camera_);
    EXPECT_DOUBLE_EQ(object_->Joints[0].Radius, 0.4 * c.Factor);
    EXPECT_DOUBLE_EQ(object_->Joints[1].Radius, 0.3 * c.Factor);
    EXPECT_DOUBLE_EQ(object_->Joints[2].Radius, 0.4 * c.Factor);
    EXPECT_THAT(*object_, HasSegmentsOnTheirJoints());
  }
}

TEST_F(BendTest, ZeroLengthSegmentsAreLeftOutOfTheBlend) {
  struct Case {
    const char* Name;
    std::vector<Point3D> Source;
    std::vector<Point3D> Samples;
    Point3D Pivot;  // each case has one usable pair: a quarter turn about this point
  };
  const Case cases[] = {
      {"SourceSegmentOfZeroLength",
       Points({{0, 0}, {1, 0}, {1, 0}}),
       Points({{0, 0}, {0, 1}, {7, 7}}),
       {0, 0, 0}},
      {"TargetSegmentOfZeroLength",
       Points({{0, 0}, {1, 0}, {2, 0}}),
       Points({{0, 0}, {0, 1}, {0, 1}}),
       {0, 0, 0}},
      {"FirstPairOfZeroLength",
       Points({{5, 5}, {5, 5}, {6, 5}}),
       Points({{5, 5}, {5, 5}, {5, 6}}),
       {5, 5, 0}},
  };
  const Point3D centres[] = {{0.5, 0.5, 0}, {2, 1, 0}};
  for (const Case& c : cases) {
    scene_.Clear();
    object_ = &scene_.AppendObject();
    AddChainComponent(*object_, {centres[0], centres[1]}, 0.4);
    strokes_.BendScaling = true;
    strokes_.BendSourceStroke = c.Source;
    strokes_.BendTargetSamples = c.Samples;
    BendCurrentObject(scene_, strokes_, camera_);
    for (std::size_t k = 0; k < 2; ++k) {
      const Point3D d = centres[k] - c.Pivot;
      EXPECT_THAT(object_->Joints[k].Position, PointNear(c.Pivot + Point3D{-d.y, d.x, 0}, 1e-12));
      // The scale comes from the first pair where both have a length: 1.
      EXPECT_DOUBLE_EQ(object_->Joints[k].Radius, 0.4) << c.Name;
    }
  }
}

TEST_F(BendTest, NoUsablePairChangesNothing) {
  const std::vector<ConvPoint> before = object_->Joints;
  strokes_.BendSourceStroke = Points({{0, 0}, {0, 0}});
  strokes_.BendTargetSamples = Points({{0, 0}, {3, 0}});
  BendCurrentObject(scene_, strokes_, camera_);
  for (std::size_t k = 0; k < before.size(); ++k)
    EXPECT_THAT(object_->Joints[k].Position, PointEq(before[k].Position));
}

TEST_F(BendTest, TargetTooShortIsDroppedAndTheNextTargetBends) {
  ASSERT_EQ(Stroke(Points({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}})),
            BendStrokeResult::SourceStored);
  ASSERT_EQ(strokes_.BendSourceStroke.size(), 4u);
  const std::vector<ConvPoint> before = object_->Joints;
  object_->LocalTranslation = {1.0f, 0.0f, 0.0f};
  // A click gives two samples for four source points; two equal points give
  // samples that all coincide.
  for (const std::vector<Point3D>& target : {Points({{2, 2}}), Points({{2, 2}, {2, 2}})}) {
    EXPECT_EQ(Stroke(target), BendStrokeResult::TargetDropped);
    EXPECT_TRUE(strokes_.BendTargetStroke.empty());
    EXPECT_TRUE(strokes_.BendTargetSamples.empty());
    EXPECT_EQ(strokes_.BendSourceStroke.size(), 4u);
    EXPECT_FALSE(strokes_.FirstBendStroke);
    EXPECT_EQ(object_->LocalTranslation[0], 1.0f) << "not baked";
    for (std::size_t k = 0; k < before.size(); ++k)
      EXPECT_THAT(object_->Joints[k].Position, PointEq(before[k].Position));
  }
  EXPECT_EQ(Stroke(Points({{0, 1}, {2, 1}, {4, 1}, {6, 1}})), BendStrokeResult::Bent);
  // Baked by one along x, then carried up by one.
  for (std::size_t k = 0; k < before.size(); ++k)
    EXPECT_THAT(object_->Joints[k].Position, PointNear(before[k].Position + Point3D{1, 1, 0}, 1e-12));
}

TEST_F(BendTest, TargetWithoutCurrentObjectIsDropped) {
  ASSERT_EQ(Stroke(Points({{0, 0}, {4, 0}})), BendStrokeResult::SourceStored);
  scene_.CurrentObject = nullptr;
  EXPECT_EQ(Stroke(Points({{0, 1}, {4, 1}})), BendStrokeResult::TargetDropped);
  EXPECT_TRUE(strokes_.BendTargetStroke.empty());
  EXPECT_EQ(strokes_.BendSourceStroke.size(), 2u);
}

TEST(BakeObjectTransformTest, FoldsLocalRotationAndPlanarTranslationIntoJointsOnly) {
  Scene scene;
  ModelObject& object = scene.AppendObject();
  AddChainComponent(object, Points({{1, 0}, {2, 0}}), 0.3);
  object.Joints[0].Position.z = 0.5;
  const std::vector<SkeletonSegment> segmentsBefore = object.Segments;
  // Local rotation a quarter turn about z (x goes to y).
  object.LocalRotation = Matrix4::Identity();
  object.LocalRotation[0] = 0.0f;
  object.LocalRotation[1] = 1.0f;
  object.LocalRotation[4] = -1.0f;
  object.LocalRotation[5] = 0.0f;
  object.LocalTranslation = {0.25f, -0.5f, 3.0f};
  object.LocalQuat = {0.0f, 0.0f, 0.70710677f, 0.70710677f};
  object.LocalSpinQuat = object.LocalQuat;
  CameraState camera;
  camera.ViewRotation = QuarterTurnAboutX(false);
  camera.InverseViewRotation = QuarterTurnAboutX(true);

  BakeObjectTransform(object, camera);

  // (x, y, z) turns to (-y, x, z), to (-y, -z, x) in view space, moves by
  // (tx, ty, 0) and turns back: (tx - y, x, z - ty).
  EXPECT_THAT(object.Joints[0].Position, PointNear({0.25, 1, 1.0}, 1e-7));
  EXPECT_THAT(object.Joints[1].Position, PointNear({0.25, 2, 0.5}, 1e-7));
  EXPECT_EQ(object.LocalRotation, Matrix4::Identity());
  EXPECT_EQ(object.LocalQuat, kIdentityQuaternion);
  EXPECT_EQ(object.LocalSpinQuat, kIdentityQuaternion);
  EXPECT_EQ(object.LocalTranslation, (std::array<float, 3>{0.0f, 0.0f, 3.0f}));
  for (std::size_t j = 0; j < segmentsBefore.size(); ++j) {
    EXPECT_THAT(object.Segments[j].PointA, PointEq(segmentsBefore[j].PointA));
    EXPECT_THAT(object.Segments[j].PointB, PointEq(segmentsBefore[j].PointB));
  }
}

TEST(RefreshSegmentEndsTest, EndsFollowTheirJointsAndUnknownIdsKeepTheirEnd) {
  Scene scene;
  ModelObject& object = scene.AppendObject();
  AddChainComponent(object, Points({{0, 0}, {2, 0}, {4, 0}}), 0.5);
  object.Joints[1].Position = {2, 3, 1};
  object.Joints[1].Radius = 0.8;
  object.Segments[1].EndIdB = 99;
  const SkeletonSegment before = object.Segments[1];

  RefreshSegmentEnds(object);

  const SkeletonSegment& first = object.Segments[0];
  EXPECT_THAT(first.PointB, PointEq({2, 3, 1}));
  EXPECT_EQ(first.RadiusB, 0.8);
  EXPECT_DOUBLE_EQ(first.SegmentLength, std::sqrt(14.0));
  EXPECT_THAT(first.Axis, PointNear((1.0 / std::sqrt(14.0)) * Point3D{2, 3, 1}, 1e-15));
  const SkeletonSegment& second = object.Segments[1];
  EXPECT_THAT(second.PointA, PointEq({2, 3, 1}));
  EXPECT_THAT(second.PointB, PointEq(before.PointB));
  EXPECT_EQ(second.RadiusB, before.RadiusB);
  EXPECT_DOUBLE_EQ(second.SegmentLength, std::sqrt(4.0 + 9.0 + 1.0));
  // The normalization follows the new ends and radii.
  const SkeletonSegment expected = testing::MakeSegment({0, 0, 0}, {2, 3, 1}, 0.5, 0.8, 0, 1);
  EXPECT_EQ(first.NormA, expected.NormA);
  EXPECT_EQ(first.NormB, expected.NormB);
  EXPECT_EQ(first.NormMid, expected.NormMid);
}

}  // namespace
}  // namespace brisel
