#include "editing/cut.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "core/notices.h"
#include "core/skeleton_text.h"
#include "editing/helpers.h"
#include "sketch/joint_ids.h"
#include "sketch/skeleton_inflation.h"
#include "sketch/stroke_capture.h"
#include "support/finite_model.h"
#include "support/geometry_matchers.h"
#include "support/gesture_paths.h"

namespace brisel {
namespace {

using testing::AddChainComponent;
using testing::HasSegmentsOnTheirJoints;
using testing::ModelDefects;
using testing::PointEq;
using testing::PointNear;
using testing::Points;

std::vector<int> JointIds(const ModelObject& object) {
  std::vector<int> ids;
  for (const ConvPoint& joint : object.Joints) ids.push_back(joint.Id);
  return ids;
}

std::vector<std::pair<int, int>> SegmentPairs(const ModelObject& object) {
  std::vector<std::pair<int, int>> pairs;
  for (const SkeletonSegment& segment : object.Segments) pairs.emplace_back(segment.EndIdA, segment.EndIdB);
  return pairs;
}

std::vector<std::pair<int, int>> GroupPairs(const ModelObject& object, std::size_t group) {
  std::vector<std::pair<int, int>> pairs;
  for (const int index : object.Groups[group].SegmentIndices) {
    const SkeletonSegment& segment = object.Segments.at(static_cast<std::size_t>(index));
    pairs.emplace_back(segment.EndIdA, segment.EndIdB);
  }
  return pairs;
}

// What must hold after every cut: each segment joins two joints that exist
// and sits on them with their radii and end kinds, every joint is mapped
// to its place, every number is finite and every group index names a
// segment.
void ExpectConsistent(const ModelObject& object) {
  EXPECT_THAT(object, HasSegmentsOnTheirJoints());
  for (std::size_t k = 0; k < object.Joints.size(); ++k)
    EXPECT_EQ(object.PointIdMap.at(object.Joints[k].Id), static_cast<int>(k));
  EXPECT_THAT(ModelDefects(object), ::testing::IsEmpty());
}

class CutTest : public ::testing::Test {
 protected:
  CutTest() { object_ = &scene_.AppendObject(); }

  void Cut(const std::vector<Point3D>& stroke) {
    strokes_.CutStroke = stroke;
    CutCurrentObject(scene_, strokes_, camera_);
    EXPECT_TRUE(strokes_.CutStroke.empty());
    EXPECT_TRUE(object_->SkeletonGraph.EdgeList.empty());
    ExpectConsistent(*object_);
  }

  Scene scene_;
  ModelObject* object_ = nullptr;
  EditStrokeState strokes_;
  CameraState camera_;
};

struct SideCase {
  const char* Name;
  std::vector<Point3D> Stroke;
  std::array<float, 3> Pan;
  std::vector<int> Kept;
  std::vector<std::pair<int, int>> Segments;
};

// A chain up the y axis, over to x = 3 and down again: joint 6 lies below
// the strokes' height but right of their x-range.
TEST_F(CutTest, StrokeRemovesItsSideWithinTheXRangeOfItsEnds) {
  const SideCase cases[] = {
      {"LeftToRightRemovesBelow",
       Points({{-1, 0.5}, {1, 0.5}}),
       {0, 0, 0},
       {3, 4, 5, 6},
       {{3, 4}, {4, 5}, {5, 6}}},
      {"RightToLeftRemovesAbove",
       Points({{1, 0.5}, {-1, 0.5}}),
       {0, 0, 0},
       {0, 1, 2, 5, 6},
       {{0, 1}, {1, 2}, {2, 5}, {5, 6}}},
      {"PanIsSubtractedFromTheStroke",
       Points({{1, 2.5}, {3, 2.5}}),
       {2, 2, 0},
       {3, 4, 5, 6},
       {{3, 4}, {4, 5}, {5, 6}}},
      // The first point lies straight above joints 0 to 2 and below 3 and 4.
      {"RightToLeftFromAboveAJoint",
       Points({{0, 0.5}, {-1, 0.5}}),
       {0, 0, 0},
       {0, 1, 2, 5, 6},
       {{0, 1}, {1, 2}, {2, 5}, {5, 6}}},
      {"LeftToRightFromAboveAJoint",
       Points({{0, 0.5}, {1, 0.5}}),
       {0, 0, 0},
       {3, 4, 5, 6},
       {{3, 4}, {4, 5}, {5, 6}}},
      // Below y = 2.5 x, a joint on the line stays.
      {"RisingSegmentRemovesItsLargerXSide",
       Points({{-1, -2.5}, {1, 2.5}}),
       {0, 0, 0},
       {2, 3, 4, 5, 6},
       {{2, 3}, {3, 4}, {4, 5}, {5, 6}}},
      // Above y = -0.5 - x.
      {"FallingSegmentRemovesItsLargerXSide",
       Points({{-1, 0.5}, {1, -1.5}}),
       {0, 0, 0},
       {0, 1, 5, 6},
       {{0, 1}, {1, 5}, {5, 6}}},
  };
  for (const SideCase& c : cases) {
    scene_.Clear();
    object_ = &scene_.AppendObject();
    AddChainComponent(*object_, Points({{0, -2}, {0, -1}, {0, 0}, {0, 1}, {0, 2}, {3, 2}, {3, -1}}), 0.2);
    camera_.PanOffset = c.Pan;
    Cut(c.Stroke);
    EXPECT_EQ(JointIds(*object_), c.Kept) << c.Name;
    EXPECT_EQ(SegmentPairs(*object_), c.Segments) << c.Name;
    EXPECT_EQ(GroupPairs(*object_, 0), c.Segments) << c.Name;
  }
}

TEST_F(CutTest, CutRemovingNothingKeepsEverySegmentWithItsShape) {
  AddChainComponent(*object_, Points({{0, 0}, {1, 0}, {2, 0.5}, {3, 0}}), 0.3);
  for (SkeletonSegment& segment : object_->Segments) {
    segment.ModelType = 1;
    segment.AlphaY = 2.0;
    segment.Sign = -1.0;
    segment.S = 300.0;
    segment.Orientation = {0, 0, 1};
    UpdateSegmentFrame(segment);
    UpdateNormalization(segment);
  }
  const std::vector<SkeletonSegment> before = object_->Segments;
  const std::vector<std::vector<Point3D>> strokes = {Points({{4, 3}, {-1, 3}}),   // nothing lies above it
                                                     Points({{5, -1}, {6, -1}}),  // right of every joint
                                                     Points({{1, -1}}),           // one point cuts nothing
                                                     {}};
  for (const std::vector<Point3D>& stroke : strokes) {
    Cut(stroke);
    ASSERT_EQ(object_->Segments.size(), before.size());
    for (std::size_t j = 0; j < before.size(); ++j) {
      const SkeletonSegment& s = object_->Segments[j];
      EXPECT_EQ(std::pair(s.EndIdA, s.EndIdB), std::pair(before[j].EndIdA, before[j].EndIdB));
      EXPECT_EQ(s.ModelType, 1);
      EXPECT_EQ(s.AlphaY, 2.0);
      EXPECT_EQ(s.Sign, -1.0);
      EXPECT_EQ(s.S, 300.0);
      EXPECT_THAT(s.Orientation, PointEq({0, 0, 1}));
      EXPECT_EQ(s.NormA, before[j].NormA);
      EXPECT_EQ(s.NormMid, before[j].NormMid);
    }
    EXPECT_EQ(object_->Groups[0].SegmentIndices, (std::vector<int>{0, 1, 2}));
  }
}

TEST_F(CutTest, CrossedJointShrinksFromItsFootToTheFarSideOfItsCircle) {
  object_->Joints = {{1, 0, {0, 1, 0.7}, 1.0}};
  RebuildPointIdMap(*object_);
  // Both stroke points lie inside the circle; the joint is above, so kept.
  Cut(Points({{-0.5, 0.5}, {0.5, 0.5}}));
  ASSERT_EQ(object_->Joints.size(), 1u);
  // Foot (0, 0.5), far side (0, 2): the new circle is centred halfway with
  // radius (1 + 0.5) / 2; the depth stays.
  EXPECT_THAT(object_->Joints[0].Position, PointEq({0, 1.25, 0.7}));
  EXPECT_EQ(object_->Joints[0].Radius, 0.75);
}

TEST_F(CutTest, JointCentredOnTheStrokeLineKeepsTheHalfOnTheKeptSide) {
  struct Case {
    const char* Name;
    std::vector<Point3D> Stroke;
    Point3D Centre;
  };
  const Case cases[] = {
      {"LeftToRightKeepsTheUpperHalf", Points({{-0.5, 0.5}, {0.5, 0.5}}), {0, 1, 0}},
      {"RightToLeftKeepsTheLowerHalf", Points({{0.5, 0.5}, {-0.5, 0.5}}), {0, 0, 0}},
      {"RisingLineKeepsTheUpperLeftHalf",
       Points({{-0.5, 0}, {0.5, 1}}),
       {-std::sqrt(0.125), 0.5 + std::sqrt(0.125), 0}},
  };
  for (const Case& c : cases) {
    object_->Joints = {{1, 0, {0, 0.5, 0}, 1.0}};
    RebuildPointIdMap(*object_);
    Cut(c.Stroke);
    ASSERT_EQ(object_->Joints.size(), 1u) << c.Name;
    EXPECT_THAT(object_->Joints[0].Position, PointNear(c.Centre, 1e-15));
    EXPECT_DOUBLE_EQ(object_->Joints[0].Radius, 0.5) << c.Name;
  }
}

TEST_F(CutTest, CrossedJointWithoutAFootKeepsItsCircle) {
  struct Case {
    const char* Name;
    std::vector<Point3D> Stroke;
    Point3D Centre;
    double Radius;
  };
  const Case cases[] = {
      // Only the vertical segment's end lies in the circle; it has no finite t.
      {"OnlyAVerticalSegmentReachesIn", Points({{-2, 0}, {1, 0}, {1, 3}}), {0.95, 2, 0}, 1.2},
      // The foot on the rising segment's line lies beyond its end.
      {"FootBeyondTheSegmentsEnd", Points({{-2, -2}, {0, 0}}), {-0.1, 0.5, 0}, 0.6},
      // A repeated release point adds a segment of zero length inside the circle.
      {"SegmentOfZeroLength", Points({{-2, -2}, {0, 0}, {0, 0}}), {-0.1, 0.5, 0}, 0.6},
  };
  for (const Case& c : cases) {
    object_->Joints = {{1, 0, c.Centre, c.Radius}};
    RebuildPointIdMap(*object_);
    Cut(c.Stroke);
    ASSERT_EQ(object_->Joints.size(), 1u) << c.Name;
    EXPECT_THAT(object_->Joints[0].Position, PointEq(c.Centre));
    EXPECT_EQ(object_->Joints[0].Radius, c.Radius) << c.Name;
  }
}

TEST_F(CutTest, OnlyTheGraphsComponentIsRebuiltFromTheGraph) {
  // Component A (ids 0-3) along y = 0, then B (ids 4-7) along y = 3, whose
  // chain is now the object's graph.
  AddChainComponent(*object_, Points({{0, 0}, {1, 0}, {2, 0}, {3, 0}}), 0.3);
  object_->Segments[1].ModelType = 3;
  AddChainComponent(*object_, Points({{0, 3}, {1, 3}, {2, 3}, {3, 3}}), 0.3);
  const std::vector<SkeletonSegment> before = object_->Segments;

  // Right to left at y = 1.5 over x 1.5 to 3.5: B's joints 6 and 7 go.
  Cut(Points({{3.5, 1.5}, {1.5, 1.5}}));
  EXPECT_EQ(JointIds(*object_), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(GroupPairs(*object_, 0), (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 3}}));
  EXPECT_EQ(GroupPairs(*object_, 1), (std::vector<std::pair<int, int>>{{4, 5}}));
  ASSERT_EQ(object_->Segments.size(), 4u);
  for (std::size_t j = 0; j < 3; ++j) {
    EXPECT_THAT(object_->Segments[j].PointA, PointEq(before[j].PointA));
    EXPECT_THAT(object_->Segments[j].PointB, PointEq(before[j].PointB));
    EXPECT_EQ(object_->Segments[j].ModelType, before[j].ModelType);
  }

  // Now cut A below its middle: A's segments on a removed joint go, the
  // others stay; B is rebuilt from its graph as it was.
  Cut(Points({{0.6, 0.5}, {3.5, 0.5}}));
  EXPECT_EQ(JointIds(*object_), (std::vector<int>{0, 4, 5}));
  EXPECT_TRUE(GroupPairs(*object_, 0).empty());
  EXPECT_EQ(GroupPairs(*object_, 1), (std::vector<std::pair<int, int>>{{4, 5}}));
  EXPECT_EQ(object_->Segments.size(), 1u);
}

TEST_F(CutTest, RebuiltSegmentsTakeTheShapeOfTheFormerSegmentOverTheirJoints) {
  AddChainComponent(*object_, Points({{0, -2}, {0, -1}, {0, 0}, {0.2, 1}, {0, 2}}), 0.2);
  object_->Segments[1].Beta = 4.0;
  object_->Segments[3].Beta = 7.0;
  object_->Segments[3].GroupIndex = 5;
  // Only joint 3 lies in the stroke's x-range, above it: it goes, and the
  // contracted graph joins 2 and 4. That new edge takes the shape of the
  // first former segment at one of its joints: 1-2, not 3-4.
  Cut(Points({{0.3, 0.5}, {0.1, 0.5}}));
  EXPECT_EQ(JointIds(*object_), (std::vector<int>{0, 1, 2, 4}));
  ASSERT_EQ(SegmentPairs(*object_), (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 4}}));
  EXPECT_EQ(object_->Segments[1].Beta, 4.0);
  EXPECT_EQ(object_->Segments[2].Beta, 4.0);
  EXPECT_EQ(object_->Segments[2].GroupIndex, 0);
  EXPECT_EQ(object_->Groups[0].SegmentIndices, (std::vector<int>{0, 1, 2}));
}

TEST_F(CutTest, RepeatedCutsKeepTheWholeRemainingTree) {
  AddChainComponent(*object_, Points({{0, -2}, {0, -1}, {0, 0}, {0, 1}, {0, 2}}), 0.2);
  // The first cut contracts node 0 out of the chain, which lowers the node
  // count; the second cut removes nothing and must still list the last node.
  Cut(Points({{-1, -1.5}, {1, -1.5}}));
  ASSERT_EQ(SegmentPairs(*object_), (std::vector<std::pair<int, int>>{{1, 2}, {2, 3}, {3, 4}}));
  Cut(Points({{5, 0}, {6, 0}}));
  EXPECT_EQ(SegmentPairs(*object_), (std::vector<std::pair<int, int>>{{1, 2}, {2, 3}, {3, 4}}));
}

// A loaded model has no graph and no segment ids until they are rebuilt.
TEST_F(CutTest, CutOnALoadedTwoComponentObjectKeepsTheUntouchedComponent) {
  DocumentState document;
  ParseSkeletonText(
      "Object \n"
      "Group 0\n"
      "Skeleton (0, 0, 0) [0.3 0] (1, 0, 0) [0.3 1] <1, 0, 0> [1 1] 1\n"
      "Skeleton (1, 0, 0) [0.3 1] (2, 0, 0) [0.3 0] <1, 0, 0> [1 1] 1\n"
      "Group 1\n"
      "Model 1 \n"
      "Skeleton (0, 3, 0) [0.4 0] (1, 3, 0) [0.4 1] <0, 0, 1> [2 3] -1\n"
      "Skeleton (1, 3, 0) [0.4 1] (2, 3, 0) [0.4 0] <0, 0, 1> [2 3] -1\n"
      "ConvPoint 0 0 (0, 0, 0) 0.3\n"
      "ConvPoint 1 1 (1, 0, 0) 0.3\n"
      "ConvPoint 2 0 (2, 0, 0) 0.3\n"
      "ConvPoint 3 0 (0, 3, 0) 0.4\n"
      "ConvPoint 4 1 (1, 3, 0) 0.4\n"
      "ConvPoint 5 0 (2, 3, 0) 0.4\n",
      scene_, document);
  object_ = scene_.CurrentObject;
  ASSERT_NE(object_, nullptr);
  RebuildJointIds(*object_);
  const std::vector<SkeletonSegment> before = object_->Segments;

  // Above y = 2.5 at x = 2: joint 5 of the second component only.
  Cut(Points({{1.5, 3.5}, {2.5, 1.5}}));
  EXPECT_EQ(JointIds(*object_), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(GroupPairs(*object_, 0), (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}}));
  EXPECT_EQ(GroupPairs(*object_, 1), (std::vector<std::pair<int, int>>{{3, 4}}));
  ASSERT_EQ(object_->Segments.size(), 3u);
  for (std::size_t j = 0; j < 3; ++j) {
    EXPECT_THAT(object_->Segments[j].PointA, PointEq(before[j].PointA));
    EXPECT_THAT(object_->Segments[j].PointB, PointEq(before[j].PointB));
    EXPECT_EQ(object_->Segments[j].Sign, before[j].Sign);
    EXPECT_EQ(object_->Segments[j].ModelType, before[j].ModelType);
  }
}

TEST_F(CutTest, SketchedSecondComponentIsCutWithoutLosingTheFirst) {
  DocumentState document;
  Notices notices;
  const auto sketch = [&](double x0) {
    // A 6 by 1 bar, outlined every half unit as a stroke would be.
    std::vector<Point3D> outline;
    for (int i = 0; i < 12; ++i) outline.push_back({x0 + 0.5 * i, 0, 0});
    for (int i = 0; i < 2; ++i) outline.push_back({x0 + 6, 0.5 * i, 0});
    for (int i = 0; i < 12; ++i) outline.push_back({x0 + 6 - 0.5 * i, 1, 0});
    for (int i = 0; i < 2; ++i) outline.push_back({x0, 1 - 0.5 * i, 0});
    object_->Groups.emplace_back();
    BuildSingleContourInput(document.Triangulation.Input, outline);
    TriangulateCommand(scene_, document, notices);
  };
  sketch(0);
  const std::size_t firstCount = object_->Segments.size();
  const std::vector<SkeletonSegment> first = object_->Segments;
  sketch(10);
  ASSERT_TRUE(notices.Empty()) << notices.Items().front().Text;
  ASSERT_GT(firstCount, 1u);
  ASSERT_GT(object_->Segments.size(), firstCount);

  // Left to right above the bars from x = 13: the second bar's right part
  // goes; the first bar lies outside the stroke's x-range.
  Cut(Points({{13, 2}, {17, 2}}));
  ASSERT_EQ(object_->Groups[0].SegmentIndices.size(), firstCount);
  for (std::size_t j = 0; j < firstCount; ++j) {
    const SkeletonSegment& s =
        object_->Segments.at(static_cast<std::size_t>(object_->Groups[0].SegmentIndices[j]));
    EXPECT_EQ(std::pair(s.EndIdA, s.EndIdB), std::pair(first[j].EndIdA, first[j].EndIdB));
    EXPECT_THAT(s.PointA, PointEq(first[j].PointA));
    EXPECT_THAT(s.PointB, PointEq(first[j].PointB));
  }
  ASSERT_FALSE(object_->Groups[1].SegmentIndices.empty());
  for (const int index : object_->Groups[1].SegmentIndices) {
    const SkeletonSegment& s = object_->Segments.at(static_cast<std::size_t>(index));
    EXPECT_GT(std::min(s.PointA.x, s.PointB.x), 9.0);
    EXPECT_LT(std::max(s.PointA.x, s.PointB.x), 13.0);
  }
  EXPECT_EQ(object_->Groups[0].SegmentIndices.size() + object_->Groups[1].SegmentIndices.size(),
            object_->Segments.size());
}

TEST_F(CutTest, CompleteCutStrokeBakesTheTransformFirst) {
  AddChainComponent(*object_, Points({{0, 0}, {1, 0}, {2, 0}}), 0.2);
  object_->LocalTranslation = {0.0f, -1.0f, 0.0f};
  strokes_.CutStroke = Points({{-1, -0.5}});
  // Shown one lower, the whole chain lies below a stroke at y = -0.5.
  CompleteCutStroke(scene_, strokes_, camera_, {3, -0.5, 0});
  EXPECT_TRUE(object_->Joints.empty());
  EXPECT_TRUE(object_->Segments.empty());
  EXPECT_TRUE(strokes_.CutStroke.empty());
  EXPECT_EQ(object_->LocalTranslation[1], 0.0f);
}

TEST_F(CutTest, WithoutCurrentObjectOnlyTheStrokeIsEmptied) {
  scene_.CurrentObject = nullptr;
  strokes_.CutStroke = Points({{-1, 0}, {1, 0}});
  CutCurrentObject(scene_, strokes_, camera_);
  EXPECT_TRUE(strokes_.CutStroke.empty());
}

}  // namespace
}  // namespace brisel
