#include "sketch/skeleton_extraction.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/scene.h"
#include "sketch/helpers.h"
#include "sketch/skeleton_graph_ops.h"
#include "sketch/skeleton_inflation.h"
#include "support/geometry_matchers.h"

namespace brisel {
namespace {

using testing::HandTriangulation;
using testing::LoadTriangulation;
using testing::MakeJoint;
using testing::PointEq;
using testing::PointNear;

constexpr double kTolerance = 1e-12;

// An object with one outline group, triangulated from the given shape.
struct Extraction {
  ModelObject Object;
  DocumentState Document;

  explicit Extraction(const HandTriangulation& shape, int idsUsedBefore = 0) {
    Object.JointIdCounter = idsUsedBefore;
    Object.Groups.emplace_back();
    LoadTriangulation(shape, Object, Document);
  }
};

TEST(ExtractSkeletonTest, ConvexQuadrilateralGivesTwoEarJointsAndOneSegment) {
  Extraction run(testing::Rhombus(), 10);
  ExtractSkeleton(run.Object, run.Document);

  ASSERT_EQ(run.Object.Joints.size(), 2u);
  const ConvPoint& first = run.Object.Joints[0];
  const ConvPoint& second = run.Object.Joints[1];
  EXPECT_EQ(first.Kind, Terminal);
  EXPECT_EQ(second.Kind, Terminal);
  EXPECT_EQ(first.Id, 10);
  EXPECT_EQ(second.Id, 11);
  EXPECT_THAT(first.Position, PointNear({-0.75, 0.0, 0.0}, kTolerance));
  EXPECT_THAT(second.Position, PointNear({0.75, 0.0, 0.0}, kTolerance));
  EXPECT_NEAR(first.Radius, 1.25, kTolerance);
  EXPECT_NEAR(second.Radius, 1.25, kTolerance);
  EXPECT_EQ(run.Object.PointIdMap.at(10), 0);
  EXPECT_EQ(run.Object.PointIdMap.at(11), 1);

  // The triangles keep their circles for the export.
  const TriangleRecord& triangle = run.Document.Triangulation.OutlineTriangles[1];
  EXPECT_THAT(triangle.CircleCentre, PointNear(Vec2{0.75, 0.0}, kTolerance));
  EXPECT_NEAR(triangle.CircleRadius, 1.25, kTolerance);

  ASSERT_EQ(run.Object.Segments.size(), 1u);
  const SkeletonSegment& segment = run.Object.Segments[0];
  EXPECT_EQ(segment.EndIdA, 10);
  EXPECT_EQ(segment.EndIdB, 11);
  EXPECT_NEAR(segment.SegmentLength, 1.5, kTolerance);
  EXPECT_EQ(run.Object.Groups[0].SegmentIndices, std::vector<int>{0});
  EXPECT_TRUE(run.Object.SkeletonGraph.EdgeList.empty());
}

struct SquareCase {
  std::string Name;
  double Side;
  double Angle;
};

class SquareTest : public ::testing::TestWithParam<SquareCase> {};

// Both triangles share the circumcircle. Whichever of the two rounding makes
// the smaller, an ear circle drops the other ear, its node leaves the graph
// and the walk finds no edge: one joint and no segment.
TEST_P(SquareTest, GivesOneJointAndNoSegment) {
  const SquareCase& c = GetParam();
  Extraction run(testing::Square(c.Side, c.Angle));
  ExtractSkeleton(run.Object, run.Document);

  ASSERT_EQ(run.Object.Joints.size(), 1u);
  const ConvPoint& joint = run.Object.Joints[0];
  EXPECT_EQ(joint.Kind, Terminal);
  EXPECT_NEAR(joint.Radius, c.Side / std::sqrt(2.0), 1e-9);
  const double half = 0.5 * c.Side;
  EXPECT_THAT(joint.Position, PointNear({std::cos(c.Angle) * half - std::sin(c.Angle) * half,
                                         std::sin(c.Angle) * half + std::cos(c.Angle) * half, 0.0},
                                        kTolerance));
  EXPECT_EQ(run.Object.SkeletonGraph.NodeCount, 1);
  EXPECT_TRUE(run.Object.Segments.empty());
  EXPECT_TRUE(run.Object.Groups[0].SegmentIndices.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SquareTest,
                         ::testing::Values(SquareCase{"UnitAxisAligned", 1.0, 0.0},
                                           SquareCase{"LargeTurned", 3.0, 0.3},
                                           SquareCase{"SmallTurned", 0.7, 1.1}),
                         [](const ::testing::TestParamInfo<SquareCase>& testInfo) {
                           return testInfo.param.Name;
                         });

TEST(ExtractSkeletonTest, SquareWithExactCirclesKeepsTheFirstEar) {
  // With exactly equal circles the first is taken as the smaller; being an
  // ear, it drops the second.
  Extraction run(testing::Square(1.0, 0.0));
  ExtractSkeleton(run.Object, run.Document);
  ASSERT_EQ(run.Object.Joints.size(), 1u);
  EXPECT_EQ(run.Object.Joints[0].Id, 0);
  EXPECT_EQ(run.Object.SkeletonGraph.Nodes[0].Links, (std::array<int, 3>{-1, -1, -1}));
}

TEST(ExtractSkeletonTest, LongStripKeepsOneCirclePerCellAndStraightensToOneSegment) {
  constexpr int kCells = 40;
  Extraction run(testing::Strip(kCells));
  ExtractSkeleton(run.Object, run.Document);

  // The two triangles of a cell share a circle and one of them goes: every
  // second sleeve circle, and the sleeve next to each ear.
  ASSERT_EQ(run.Object.Joints.size(), static_cast<std::size_t>(kCells));
  std::vector<double> centres;
  for (const ConvPoint& joint : run.Object.Joints) {
    EXPECT_NEAR(joint.Position.y, 0.5, kTolerance);
    EXPECT_NEAR(joint.Radius, std::sqrt(0.5), kTolerance);
    centres.push_back(joint.Position.x);
  }
  std::sort(centres.begin(), centres.end());
  for (int i = 0; i < kCells; ++i) EXPECT_NEAR(centres[static_cast<std::size_t>(i)], i + 0.5, kTolerance);
  const auto terminals = std::count_if(run.Object.Joints.begin(), run.Object.Joints.end(),
                                       [](const ConvPoint& j) { return j.Kind == Terminal; });
  EXPECT_EQ(terminals, 2);

  // The walk starts at an end; the simplification skips each sleeve in turn
  // at the same place, so the straight stretch runs from ear to ear.
  ASSERT_EQ(run.Object.Segments.size(), 1u);
  const SkeletonSegment& segment = run.Object.Segments[0];
  EXPECT_EQ(segment.EndKindA, Terminal);
  EXPECT_EQ(segment.EndKindB, Terminal);
  EXPECT_NEAR(std::min(segment.PointA.x, segment.PointB.x), 0.5, kTolerance);
  EXPECT_NEAR(std::max(segment.PointA.x, segment.PointB.x), kCells - 0.5, kTolerance);
}

TEST(ExtractSkeletonTest, ContainedJunctionCircleStaysAJoint) {
  Extraction run(testing::JunctionWithFlatEars());
  ExtractSkeleton(run.Object, run.Document);

  ASSERT_EQ(run.Object.Joints.size(), 4u);
  const ConvPoint& junction = run.Object.Joints[0];
  EXPECT_EQ(junction.Kind, Junction);
  EXPECT_NEAR(junction.Radius, 2.0 / std::sqrt(3.0), 1e-12);
  for (std::size_t k = 1; k < 4; ++k) {
    EXPECT_EQ(run.Object.Joints[k].Kind, Terminal);
    EXPECT_NEAR(run.Object.Joints[k].Radius, 2.6, 1e-9);
    EXPECT_EQ(CircleContainment(junction, run.Object.Joints[k]), 1) << "ear " << k;
  }
  EXPECT_EQ(run.Object.SkeletonGraph.NodeCount, 4);

  // The junction's links in order reach the ears on sides 1-2, 2-0, 0-1.
  ASSERT_EQ(run.Object.Segments.size(), 3u);
  const std::vector<int> ears{2, 3, 1};
  for (std::size_t s = 0; s < 3; ++s) {
    EXPECT_EQ(run.Object.Segments[s].EndIdA, 0);
    EXPECT_EQ(run.Object.Segments[s].EndIdB, ears[s]);
    EXPECT_EQ(run.Object.Segments[s].EndKindA, Junction);
    EXPECT_EQ(run.Object.Segments[s].EndKindB, Terminal);
  }
}

// Triangles given by their circles (an inscribed equilateral triangle each),
// linked as a chain in the given order.
struct CircleChain {
  ModelObject Object;
  DocumentState Document;

  struct Circle {
    double X;
    double R;
    int Kind;
  };

  explicit CircleChain(const std::vector<Circle>& circles) {
    Object.Groups.emplace_back();
    TriangulationState& state = Document.Triangulation;
    SkeletonGraph& graph = Object.SkeletonGraph;
    const int n = static_cast<int>(circles.size());
    for (int k = 0; k < n; ++k) {
      const Circle& c = circles[static_cast<std::size_t>(k)];
      TriangleRecord record;
      for (std::size_t i = 0; i < 3; ++i) {
        const double angle = 2.0943951023931953 * static_cast<double>(i) + 0.1;
        record.Vertices[i] = {c.X + c.R * std::cos(angle), c.R * std::sin(angle)};
      }
      record.Kind = c.Kind;
      record.Index = k;
      state.OutlineTriangles.push_back(record);
      (c.Kind == Terminal ? state.TerminalTriangles : state.SleeveTriangles).push_back(k);
      GraphNode node;
      node.Id = k;
      node.Links = {k + 1 < n ? k + 1 : -1, k - 1, -1};
      graph.Nodes.push_back(node);
    }
    graph.NodeCount = n;
    graph.Root = 0;
  }

  std::vector<int> JointIds() const {
    std::vector<int> ids;
    for (const ConvPoint& joint : Object.Joints) ids.push_back(joint.Id);
    return ids;
  }
};

struct ContainedCircleCase {
  std::string Name;
  std::vector<CircleChain::Circle> Chain;
  std::vector<int> JointIds;
  std::vector<std::pair<int, int>> SegmentEnds;  // EndIdA, EndIdB of each segment
};

class ContainedCircleTest : public ::testing::TestWithParam<ContainedCircleCase> {};

TEST_P(ContainedCircleTest, IsDroppedAndTheSegmentsPassItBy) {
  const ContainedCircleCase& c = GetParam();
  CircleChain run(c.Chain);
  ExtractSkeleton(run.Object, run.Document);
  EXPECT_EQ(run.JointIds(), c.JointIds);
  std::vector<std::pair<int, int>> ends;
  for (const SkeletonSegment& segment : run.Object.Segments)
    ends.emplace_back(segment.EndIdA, segment.EndIdB);
  EXPECT_EQ(ends, c.SegmentEnds);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContainedCircleTest,
    ::testing::Values(
        // Chain: small ear inside the big sleeve circle, then a far ear. The
        // larger circle goes.
        ContainedCircleCase{"EarInsideALargerCircleDropsTheLargerCircle",
                            {{0.5, 0.5, Terminal}, {0.0, 2.0, Sleeve}, {10.0, 0.5, Terminal}},
                            {0, 2},
                            {{0, 2}}},
        // Chain: far ear, big sleeve, small sleeve inside it, far ear. The big
        // sleeve breaks the radius trend of the ears, so the simplification
        // keeps it between them.
        ContainedCircleCase{
            "SleeveInsideALargerCircleIsDropped",
            {{-10.0, 0.5, Terminal}, {0.0, 2.0, Sleeve}, {0.5, 0.5, Sleeve}, {10.0, 0.5, Terminal}},
            {1, 0, 3},
            {{0, 1}, {1, 3}}}),
    [](const ::testing::TestParamInfo<ContainedCircleCase>& param) { return param.param.Name; });

TEST(ExtractSkeletonTest, CircleWhoseNodeCannotBeContractedStaysAJoint) {
  // Six sleeve circles along x; circle 1 lies inside circle 0 and is
  // dropped, but its node has three links to nodes without a free link (the
  // graph is the complete bipartite one of {0, 2, 3} and {1, 4, 5}).
  CircleChain run({{0.0, 2.0, Sleeve},
                   {0.5, 0.5, Sleeve},
                   {10.0, 0.5, Sleeve},
                   {20.0, 0.5, Sleeve},
                   {30.0, 0.5, Sleeve},
                   {40.0, 0.5, Sleeve}});
  const std::vector<std::array<int, 3>> links{{1, 4, 5}, {0, 2, 3}, {1, 4, 5},
                                              {1, 4, 5}, {0, 2, 3}, {0, 2, 3}};
  for (std::size_t k = 0; k < links.size(); ++k) run.Object.SkeletonGraph.Nodes[k].Links = links[k];
  ExtractSkeleton(run.Object, run.Document);

  EXPECT_EQ(run.JointIds(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(run.Object.SkeletonGraph.NodeCount, 6);
  // The walk 0-1-2-4-3-5 passes through it, and its segments have both ends.
  ASSERT_EQ(run.Object.Segments.size(), 5u);
  EXPECT_EQ(run.Object.Segments[0].EndIdB, 1);
  EXPECT_EQ(run.Object.Segments[1].EndIdA, 1);
  EXPECT_EQ(run.Object.Segments[1].EndIdB, 2);
}

// Extracts the skeleton of one terminal triangle, the graph's only node,
// whose stored centre starts at (7, 7).
void ExtractLoneTerminal(const std::array<Vec2, 3>& vertices, ModelObject& object, DocumentState& document) {
  object.Groups.emplace_back();
  object.SkeletonGraph.Nodes.resize(1);
  object.SkeletonGraph.NodeCount = 1;
  object.SkeletonGraph.Root = 0;
  TriangleRecord record;
  record.Vertices = vertices;
  record.Kind = Terminal;
  record.Index = 0;
  record.CircleCentre = {7.0, 7.0};
  document.Triangulation.OutlineTriangles.push_back(record);
  document.Triangulation.TerminalTriangles.push_back(0);
  ExtractSkeleton(object, document);
}

struct FlatCase {
  std::string Name;
  std::array<Vec2, 3> Vertices;
  double CentreX;
  double CentreY;
  double Radius;
};

class FlatTriangleTest : public ::testing::TestWithParam<FlatCase> {};

// Parallel bisectors: the joint gets the smallest circle around the
// triangle; the triangle's stored centre is left alone.
TEST_P(FlatTriangleTest, GetsTheCircleOnItsLongestEdge) {
  const FlatCase& c = GetParam();
  ModelObject object;
  DocumentState document;
  ExtractLoneTerminal(c.Vertices, object, document);
  ASSERT_EQ(object.Joints.size(), 1u);
  EXPECT_THAT(object.Joints[0].Position, PointNear({c.CentreX, c.CentreY, 0.0}, kTolerance));
  EXPECT_NEAR(object.Joints[0].Radius, c.Radius, kTolerance);
  const TriangleRecord& stored = document.Triangulation.OutlineTriangles[0];
  EXPECT_THAT(stored.CircleCentre, PointEq(Vec2{7.0, 7.0}));
  EXPECT_NEAR(stored.CircleRadius, c.Radius, kTolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FlatTriangleTest,
    ::testing::Values(FlatCase{"Collinear", {{{0, 0}, {1, 0}, {3, 0}}}, 1.5, 0.0, 1.5},
                      FlatCase{"CollinearLongestEdgeFirst", {{{0, 1}, {0, 5}, {0, 2}}}, 0.0, 3.0, 2.0},
                      FlatCase{"TwoCornersCoincide", {{{0, 0}, {0, 0}, {2, 2}}}, 1.0, 1.0, std::sqrt(2.0)}),
    [](const ::testing::TestParamInfo<FlatCase>& testInfo) { return testInfo.param.Name; });

// The circumcentre of the isosceles triangle (0, 0), (1, h), (2, 0) lies at
// (1, (h*h - 1) / (2h)), below its base by about 1 / (2h).
double ApexCircleCentreY(double h) { return (h * h - 1.0) / (2.0 * h); }

struct SliverCase {
  std::string Name;
  double Height;
  bool Sliver;
};

class SliverTriangleTest : public ::testing::TestWithParam<SliverCase> {};

// A circumcentre farther than ten times the longest edge (here 2) from the
// triangle makes it a sliver, which gets the smallest circle around it like
// a flat triangle, and stores that circle; closer centres keep the
// circumcircle.
TEST_P(SliverTriangleTest, FarCircumcentreGivesTheCircleOnTheLongestEdge) {
  const SliverCase& c = GetParam();
  ModelObject object;
  DocumentState document;
  ExtractLoneTerminal({{{0.0, 0.0}, {1.0, c.Height}, {2.0, 0.0}}}, object, document);
  ASSERT_EQ(object.Joints.size(), 1u);
  const double centreY = c.Sliver ? 0.0 : ApexCircleCentreY(c.Height);
  const double radius = c.Sliver ? 1.0 : c.Height - centreY;
  EXPECT_THAT(object.Joints[0].Position, PointNear({1.0, centreY, 0.0}, kTolerance));
  EXPECT_NEAR(object.Joints[0].Radius, radius, kTolerance);
  const TriangleRecord& stored = document.Triangulation.OutlineTriangles[0];
  EXPECT_THAT(stored.CircleCentre, PointNear(Vec2{1.0, centreY}, kTolerance));
  EXPECT_NEAR(stored.CircleRadius, radius, kTolerance);
}

// Height 0.03 puts the centre 16.7 below the base, 0.02 puts it 25 below.
INSTANTIATE_TEST_SUITE_P(
    Cases, SliverTriangleTest,
    ::testing::Values(SliverCase{"Obtuse", 0.2, false}, SliverCase{"WithinReach", 0.03, false},
                      SliverCase{"BeyondReach", 0.02, true}, SliverCase{"NearlyFlat", 1e-9, true}),
    [](const ::testing::TestParamInfo<SliverCase>& testInfo) { return testInfo.param.Name; });

TEST(ExtractSkeletonTest, SkippedTriangleMakesNoCircle) {
  Extraction run(testing::Rhombus());
  run.Document.Triangulation.OutlineTriangles[1].Skip = true;
  ExtractSkeleton(run.Object, run.Document);
  ASSERT_EQ(run.Object.Joints.size(), 1u);
  EXPECT_EQ(run.Object.Joints[0].Id, 0);
  EXPECT_EQ(run.Document.Triangulation.OutlineTriangles[1].CircleRadius, 0.0);
  // The edge to the circle-less node has no joint to build a segment on.
  EXPECT_TRUE(run.Object.Segments.empty());
}

TEST(ExtractSkeletonTest, JointsArePlacedThroughPanAndInverseViewRotation) {
  Extraction run(testing::Rhombus());
  CameraState& camera = run.Document.Camera;
  camera.PanOffset = {1.0f, 2.0f, 3.0f};
  // A quarter turn about y: the view maps (x, y, z) to (z, y, -x).
  camera.ViewRotation = Matrix4::Identity();
  camera.ViewRotation[0] = camera.ViewRotation[10] = 0.0f;
  camera.ViewRotation[8] = 1.0f;
  camera.ViewRotation[2] = -1.0f;
  camera.InverseViewRotation = Matrix4::Identity();
  camera.InverseViewRotation[0] = camera.InverseViewRotation[10] = 0.0f;
  camera.InverseViewRotation[8] = -1.0f;
  camera.InverseViewRotation[2] = 1.0f;
  ExtractSkeleton(run.Object, run.Document);

  // (-0.75, 0) - (1, 2, 3 in z) = (-1.75, -2, -3), turned back to (3, -2, -1.75).
  ASSERT_EQ(run.Object.Joints.size(), 2u);
  EXPECT_THAT(run.Object.Joints[0].Position, PointNear({3.0, -2.0, -1.75}, kTolerance));
  EXPECT_THAT(run.Object.Joints[1].Position, PointNear({3.0, -2.0, -0.25}, kTolerance));
  ASSERT_EQ(run.Object.Segments.size(), 1u);
  EXPECT_THAT(run.Object.Segments[0].Orientation, PointNear({-1.0, 0.0, 0.0}, kTolerance));
  EXPECT_EQ(run.Object.Segments[0].SegmentRotation, camera.ViewRotation);
}

TEST(ExtractSkeletonTest, RepeatedExtractionAddsTheJointsAgainButNoSegments) {
  Scene scene;
  ModelObject& object = scene.AppendObject();
  object.Groups.emplace_back();
  DocumentState document;
  LoadTriangulation(testing::Rhombus(), object, document);
  SmoothingCommand(scene, document);
  ASSERT_EQ(object.Joints.size(), 2u);
  ASSERT_EQ(object.Segments.size(), 1u);

  SmoothingCommand(scene, document);
  ASSERT_EQ(object.Joints.size(), 4u);
  EXPECT_EQ(object.Joints[2].Id, object.Joints[0].Id);
  // The later copy of an id wins in the map.
  EXPECT_EQ(object.PointIdMap.at(object.Joints[0].Id), 2);
  EXPECT_EQ(object.Segments.size(), 1u);
  EXPECT_EQ(object.Groups[0].SegmentIndices, std::vector<int>{0});
}

TEST(ExtractSkeletonTest, SmoothingWithoutCurrentObjectDoesNothing) {
  Scene scene;
  DocumentState document;
  ModelObject unused;
  LoadTriangulation(testing::Rhombus(), unused, document);
  SmoothingCommand(scene, document);
  EXPECT_EQ(document.Triangulation.OutlineTriangles[0].CircleRadius, 0.0);
}

struct NothingCase {
  std::string Name;
  HandTriangulation Shape;
};

class ExtractNothingTest : public ::testing::TestWithParam<NothingCase> {};

// Triangles of no class (no neighbours) have no circle to become a joint.
TEST_P(ExtractNothingTest, AddsNoJointAndNoSegment) {
  Extraction run(GetParam().Shape);
  ExtractSkeleton(run.Object, run.Document);
  for (const TriangleRecord& triangle : run.Document.Triangulation.OutlineTriangles)
    EXPECT_EQ(triangle.Kind, kKindNone);
  EXPECT_TRUE(run.Object.Joints.empty());
  EXPECT_TRUE(run.Object.Segments.empty());
  EXPECT_TRUE(run.Object.PointIdMap.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ExtractNothingTest,
                         ::testing::Values(NothingCase{"EmptyClassLists", {}},
                                           NothingCase{"SingleTriangleWithoutNeighbours",
                                                       {{{0, 0}, {1, 0}, {0, 1}}, {{0, 1, 2}}}}),
                         [](const ::testing::TestParamInfo<NothingCase>& param) { return param.param.Name; });

struct SimplifyCase {
  std::string Name;
  std::vector<double> Radii;  // joints 0 ... n-1 at x = 0, 1, ...
  std::vector<int> Kinds;
  std::vector<int> Expected;
};

class SimplifyTreeEdgesTest : public ::testing::TestWithParam<SimplifyCase> {};

TEST_P(SimplifyTreeEdgesTest, MovesTwoEdgesAtATimeAndLooksAgainAfterASkip) {
  const SimplifyCase& c = GetParam();
  ModelObject object;
  std::vector<ConvPoint> joints;
  for (std::size_t k = 0; k < c.Radii.size(); ++k) {
    joints.push_back(MakeJoint(c.Kinds[k], static_cast<int>(k), {static_cast<double>(k), 0, 0}, c.Radii[k]));
  }
  testing::AddJoints(object, joints);
  for (int k = 0; k + 1 < static_cast<int>(joints.size()); ++k) {
    object.SkeletonGraph.EdgeList.push_back(k);
    object.SkeletonGraph.EdgeList.push_back(k + 1);
  }
  SimplifyTreeEdges(object);
  EXPECT_EQ(object.SkeletonGraph.EdgeList, c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SimplifyTreeEdgesTest,
    ::testing::Values(
        SimplifyCase{"StraightEvenChainBecomesOneEdge", {1, 1, 1, 1, 1}, {0, 1, 1, 1, 0}, {0, 4}},
        SimplifyCase{"LinearRadiusTrendBecomesOneEdge", {1, 1.5, 2, 2.5, 3}, {0, 1, 1, 1, 0}, {0, 4}},
        // Joint 1 breaks the trend and stays; joint 2 is never a middle
        // joint although it would pass; joint 3 goes.
        SimplifyCase{
            "KeptMiddleMovesTheWindowOnTwoEdges", {1, 3, 3, 3, 3}, {0, 1, 1, 1, 0}, {0, 1, 1, 2, 2, 4}},
        // Joint 1 goes; joint 2 is then tested against 0 and 3 and stays.
        SimplifyCase{"SkipLooksAgainAtTheSamePlace", {1, 1, 1, 3, 3}, {0, 1, 1, 1, 0}, {0, 2, 2, 3, 3, 4}},
        SimplifyCase{"OnlySleevesAreSkipped", {1, 1, 1, 1, 1}, {0, 2, 1, 1, 0}, {0, 1, 1, 2, 2, 4}},
        SimplifyCase{"SingleEdgeStays", {1, 1}, {0, 0}, {0, 1}}),
    [](const ::testing::TestParamInfo<SimplifyCase>& testInfo) { return testInfo.param.Name; });

// After the walk backtracks the next edge starts at another joint: the two
// edges do not meet, so they are never merged, however straight they lie.
TEST(SimplifyTreeEdgesTest, EdgesThatDoNotMeetStaySeparate) {
  ModelObject object;
  testing::AddJoints(object, {MakeJoint(0, 0, {0, 0, 0}, 1), MakeJoint(1, 1, {1, 0, 0}, 1),
                              MakeJoint(1, 2, {2, 0, 0}, 1), MakeJoint(0, 3, {3, 0, 0}, 1)});
  object.SkeletonGraph.EdgeList = {0, 1, 2, 3};
  SimplifyTreeEdges(object);
  EXPECT_EQ(object.SkeletonGraph.EdgeList, (std::vector<int>{0, 1, 2, 3}));
}

}  // namespace
}  // namespace brisel
