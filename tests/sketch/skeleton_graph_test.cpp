/*
 * Exercises the joint graph's editing and walking functions and the predicates that judge joints
 * redundant. Graphs are built from link tables in which each node has three slots holding
 * neighbour indices, with -1 for a free slot. Node removal rewires those slots in place, and the
 * depth-first walk then turns what is reachable from the root into a flat list of id pairs. The
 * Visited flags persist between walks, so a repeated walk needs ClearVisited first. Table-driven
 * suites cover the numeric limits from both sides.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "sketch/helpers.h"
#include "sketch/skeleton_graph_ops.h"

namespace brisel {
namespace {

using testing::MakeJoint;

// A graph from its link table; node k gets id 100 + k.
SkeletonGraph MakeGraph(const std::vector<std::array<int, 3>>& links, int root = 0) {
  // Links are taken as given, so a table must name each edge from both ends if it is to be
  // two-way. Degree and Visited keep the defaults of GraphNode.
  SkeletonGraph graph;
  for (std::size_t k = 0; k < links.size(); ++k) {
    GraphNode node;
    // The offset keeps ids apart from indices, so an edge list filled with indices by mistake
    // would not match the expected ids.
    node.Id = 100 + static_cast<int>(k);
    node.Links = links[k];
    graph.Nodes.push_back(node);
  }
  graph.NodeCount = static_cast<int>(links.size());
  graph.Root = root;
  return graph;
}

// One removal with the complete state expected afterwards. Out is the expected return value; it is
// false only where three full neighbours leave no slot for rewiring.
struct RemoveNodeCase {
  std::string Name;
  std::vector<std::array<int, 3>> Links;
  int Root;
  int Removed;
  bool Out;
  // One row per original node, the removed one included, because removal leaves the node in its
  // place and the other indices stay valid.
  std::vector<std::array<int, 3>> LinksAfter;
  int RootAfter;
  // Drops by one on a successful first removal while the size of Nodes stays the same; a repeated
  // removal or an index outside the graph leaves it alone.
  int NodeCountAfter;
};

class RemoveNodeTest : public ::testing::TestWithParam<RemoveNodeCase> {};

// In the two-link case node 1 joins nodes 0 and 2: slot 1 of node 0 changes from 1 to 2, and slot
// 0 of node 2 from 1 to 0. Each neighbour reuses the slot that held the removed node, so slot
// order, which steers the later walk, is part of what is checked.
TEST_P(RemoveNodeTest, RelinksNeighboursAsContracted) {
  const RemoveNodeCase& c = GetParam();
  SkeletonGraph graph = MakeGraph(c.Links, c.Root);
  EXPECT_EQ(RemoveNode(graph, c.Removed), c.Out);
  // Fatal on mismatch, because the loop below indexes Nodes by the rows of LinksAfter.
  ASSERT_EQ(graph.Nodes.size(), c.LinksAfter.size());
  for (std::size_t k = 0; k < c.LinksAfter.size(); ++k) {
    EXPECT_EQ(graph.Nodes[k].Links, c.LinksAfter[k]) << "node " << k;
  }
  EXPECT_EQ(graph.Root, c.RootAfter);
  EXPECT_EQ(graph.NodeCount, c.NodeCountAfter);
}

// Node 1 is the one removed unless said otherwise; a removed node keeps its
// own links.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveNodeTest,
    ::testing::Values(
        RemoveNodeCase{"OneLinkFreesTheNeighboursLink",
                       {{1, -1, -1}, {-1, 0, -1}},
                       0, 1, true,
                       {{-1, -1, -1}, {-1, 0, -1}},
                       0, 1},
        RemoveNodeCase{"TwoLinksJoinTheNeighbours",
                       {{-1, 1, -1}, {2, -1, 0}, {1, -1, -1}},
                       0, 1, true,
                       {{-1, 2, -1}, {2, -1, 0}, {0, -1, -1}},
                       0, 2},
        // W is the first neighbour with a free link (node 3, link 1 of X);
        // U and V follow it cyclically (node 4, then node 2).
        RemoveNodeCase{"ThreeLinksMakeTheFirstFreeNeighbourTheJoint",
                       {{2, -1, -1}, {2, 3, 4}, {1, 0, 4}, {-1, 1, -1}, {1, 2, -1}},
                       0, 1, true,
                       {{2, -1, -1}, {2, 3, 4}, {3, 0, 4}, {2, 4, -1}, {3, 2, -1}},
                       0, 4},
        RemoveNodeCase{"ThreeLinksWrapAroundFromTheLastNeighbour",
                       {{1, 2, 3}, {0, 3, 4}, {0, 3, 4}, {0, 1, 2}, {1, 2, -1}},
                       0, 2, true,
                       // X = node 2 links 0, 3, 4; nodes 0 and 3 are full, so
                       // W = node 4, U = node 0, V = node 3.
                       {{1, 4, 3}, {0, 3, 4}, {0, 3, 4}, {0, 1, 4}, {1, 0, 3}},
                       0, 4},
        RemoveNodeCase{"ThreeLinksWithoutAFreeNeighbourStayInPlace",
                       {{1, 4, 5}, {0, 2, 3}, {1, 4, 5}, {1, 4, 5}, {0, 2, 3}, {0, 2, 3}},
                       1, 1, false,
                       {{1, 4, 5}, {0, 2, 3}, {1, 4, 5}, {1, 4, 5}, {0, 2, 3}, {0, 2, 3}},
                       1, 6},
        RemoveNodeCase{"RemovedRootMovesToTheLastNeighbour",
                       {{-1, 1, -1}, {2, -1, 0}, {1, -1, -1}},
                       1, 1, true,
                       {{-1, 2, -1}, {2, -1, 0}, {0, -1, -1}},
                       0, 2},
        RemoveNodeCase{"RemovingTwiceChangesNothingMore",
                       {{-1, 2, -1}, {2, -1, 0}, {0, -1, -1}},
                       1, 1, true,
                       {{-1, 2, -1}, {2, -1, 0}, {0, -1, -1}},
                       1, 3},
        RemoveNodeCase{"NodeOutsideTheGraphIsIgnored",
                       {{1, -1, -1}, {0, -1, -1}},
                       0, 7, true,
                       {{1, -1, -1}, {0, -1, -1}},
                       0, 2}),
    [](const ::testing::TestParamInfo<RemoveNodeCase>& testInfo) { return testInfo.param.Name; });
// clang-format on

TEST(ListTreeEdgesTest, WalksDepthFirstInLinkOrderAndRecountsDegrees) {
  // 0 - 1, 0 - 2, 1 - 3, 2 - 3 (a cycle), 2 - 4.
  SkeletonGraph graph = MakeGraph({{1, 2, -1}, {3, 0, -1}, {0, 3, 4}, {1, 2, -1}, {-1, -1, 2}});
  // The walk starts at Root, here node 0, and writes each edge it takes as a pair of ids, parent
  // first.
  ListTreeEdges(graph);
  // 0 enters 1, 1 enters 3, 3 enters 2 (its second link), 2 enters 4; the
  // cycle edge 0 - 2 is never walked.
  EXPECT_EQ(graph.EdgeList, (std::vector<int>{100, 101, 101, 103, 103, 102, 102, 104}));
  // Degrees count links, not tree edges: node 0 has one tree edge but degree 2, since its untaken
  // link to node 2 counts as well.
  const std::vector<int> degrees{2, 2, 3, 2, 1};
  for (std::size_t k = 0; k < degrees.size(); ++k) {
    EXPECT_EQ(graph.Nodes[k].Degree, degrees[k]) << "node " << k;
    EXPECT_TRUE(graph.Nodes[k].Visited);
  }
}

// Two tree edges give four entries. The walk appends to EdgeList without emptying it, so the
// second call adds nothing because the root is already visited, and the call after ClearVisited
// brings the total to eight.
TEST(ListTreeEdgesTest, SecondWalkFindsEverythingVisited) {
  SkeletonGraph graph = MakeGraph({{1, -1, -1}, {0, 2, -1}, {1, -1, -1}});
  ListTreeEdges(graph);
  ASSERT_EQ(graph.EdgeList.size(), 4u);
  ListTreeEdges(graph);
  EXPECT_EQ(graph.EdgeList.size(), 4u);
  ClearVisited(graph);
  ListTreeEdges(graph);
  EXPECT_EQ(graph.EdgeList.size(), 8u);
}

TEST(ListTreeEdgesTest, RecountCoversOnlyTheCountedNodes) {
  SkeletonGraph graph = MakeGraph({{1, -1, -1}, {0, 2, -1}, {1, -1, -1}});
  // A leftover value that a recount would overwrite, so it shows whether node 2 was recounted.
  graph.Nodes[2].Degree = 7;
  // Lowers the count below the size of Nodes, the same state a removal leaves behind.
  graph.NodeCount = 2;
  ListTreeEdges(graph);
  EXPECT_EQ(graph.Nodes[1].Degree, 2);
  // Walked into (one tree edge) but beyond the count, so not recounted.
  EXPECT_EQ(graph.Nodes[2].Degree, 8);
  // Clearing stops at NodeCount as well, so node 2 keeps the flag the walk gave it.
  ClearVisited(graph);
  EXPECT_FALSE(graph.Nodes[1].Visited);
  EXPECT_TRUE(graph.Nodes[2].Visited);
}

// The walk goes 100000 nodes deep, where one nested call per node could overflow the call stack.
TEST(ListTreeEdgesTest, LongChainDoesNotExhaustTheStack) {
  constexpr int kNodes = 100000;
  std::vector<std::array<int, 3>> links(kNodes, {-1, -1, -1});
  for (int k = 0; k + 1 < kNodes; ++k) {
    // Slot 0 leads forward and slot 1 back, so inner nodes have two links and the two ends one.
    links[static_cast<std::size_t>(k)][0] = k + 1;
    links[static_cast<std::size_t>(k + 1)][1] = k;
  }
  SkeletonGraph graph = MakeGraph(links);
  ListTreeEdges(graph);
  // Must hold before front and back are read, which are undefined on an empty vector.
  ASSERT_EQ(graph.EdgeList.size(), 2u * (kNodes - 1));
  EXPECT_EQ(graph.EdgeList.front(), 100);
  EXPECT_EQ(graph.EdgeList.back(), 100 + kNodes - 1);
  EXPECT_EQ(graph.Nodes[kNodes / 2].Degree, 2);
}

TEST(ListTreeEdgesTest, NoRootListsNothing) {
  SkeletonGraph graph = MakeGraph({{-1, -1, -1}}, -1);
  ListTreeEdges(graph);
  EXPECT_TRUE(graph.EdgeList.empty());
}

// Expected is 0 when neither circle counts as contained, 1 when the first lies in the second and 2
// for the reverse. Equal concentric circles give 1, so a tie goes to the first.
struct ContainmentCase {
  std::string Name;
  double DistanceApart;
  double RadiusA;
  double RadiusB;
  int Expected;
};

class CircleContainmentTest : public ::testing::TestWithParam<ContainmentCase> {};

// The quantity compared is distance plus smaller radius minus larger radius. For distance 2.3 and
// radii 1 and 3 it is 0.3, below 0.4, so the first circle counts as contained.
TEST_P(CircleContainmentTest, ComparesHowFarTheSmallerReachesOut) {
  const ContainmentCase& c = GetParam();
  const ConvPoint a = MakeJoint(1, 0, {0, 0, 0}, c.RadiusA);
  // Apart along a diagonal, so the distance is taken in all coordinates.
  const double k = c.DistanceApart / std::sqrt(3.0);
  const ConvPoint b = MakeJoint(1, 1, {k, k, k}, c.RadiusB);
  EXPECT_EQ(CircleContainment(a, b), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CircleContainmentTest,
    ::testing::Values(ContainmentCase{"ApartFartherThanBothRadii", 3.0, 2.0, 2.5, 0},
                      ContainmentCase{"EqualAndConcentricFirstIsSmaller", 0.0, 1.0, 1.0, 1},
                      // 0.5 + 1 - 2 = -0.5 < 0.4.
                      ContainmentCase{"SmallFirstInsideLarge", 0.5, 1.0, 2.0, 1},
                      ContainmentCase{"SmallSecondInsideLarge", 0.5, 2.0, 1.0, 2},
                      // 1.3 + 1 - 2 = 0.3 < 0.4: reaches out, but less than 40 %.
                      ContainmentCase{"ReachingOutLessThanFortyPercent", 1.3, 2.0, 1.0, 2},
                      // 1.5 + 1 - 2 = 0.5 is not below 0.4.
                      ContainmentCase{"ReachingOutMoreThanFortyPercent", 1.5, 1.0, 2.0, 0},
                      // Only the larger radius exceeds the distance.
                      ContainmentCase{"LargerRadiusAloneExceedsDistance", 2.3, 1.0, 3.0, 1}),
    [](const ::testing::TestParamInfo<ContainmentCase>& testInfo) { return testInfo.param.Name; });

struct SleeveCase {
  std::string Name;
  Point3D B;
  double RadiusB;
  bool Expected;
};

// The radius may stray by a tenth of the trend, not of the joint's own radius: at x = 2 the limit
// is 0.15, so 1.66 fails although 0.16 is less than a tenth of 1.66. A joint that coincides with
// the first is kept even with a matching radius, as the step to it has no direction.
class IsRedundantSleeveTest : public ::testing::TestWithParam<SleeveCase> {};

// a at the origin with radius 1, c at (4, 0, 0) with radius 2: the trend at
// x = 1 is 1.25, at x = 2 it is 1.5.
TEST_P(IsRedundantSleeveTest, FollowsLineAndRadiusTrend) {
  const SleeveCase& c = GetParam();
  const ConvPoint a = MakeJoint(1, 0, {0, 0, 0}, 1.0);
  const ConvPoint b = MakeJoint(1, 1, c.B, c.RadiusB);
  const ConvPoint end = MakeJoint(1, 2, {4, 0, 0}, 2.0);
  EXPECT_EQ(IsRedundantSleeve(a, b, end), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, IsRedundantSleeveTest,
                         ::testing::Values(SleeveCase{"OnLineOnTrend", {1, 0, 0}, 1.25, true},
                                           SleeveCase{"OnLineJustInsideTenPercent", {2, 0, 0}, 1.64, true},
                                           SleeveCase{"OnLineJustOutsideTenPercent", {2, 0, 0}, 1.66, false},
                                           SleeveCase{"BelowTrend", {2, 0, 0}, 1.34, false},
                                           // Turn of about 2 x 4.8 degrees.
                                           SleeveCase{"SmallTurn", {2, 0.165, 0}, 1.5, true},
                                           // Turn of about 2 x 5.7 degrees.
                                           SleeveCase{"TurnOverTenDegrees", {2, 0.2, 0}, 1.5, false},
                                           SleeveCase{"CoincidesWithFirst", {0, 0, 0}, 1.0, false}),
                         [](const ::testing::TestParamInfo<SleeveCase>& testInfo) {
                           return testInfo.param.Name;
                         });

// An arc cosine of a value above 1 is NaN, and ordered comparisons with NaN are false, so such
// joints could be kept by mistake. Equal radii keep the trend flat and leave the angle to decide.
TEST(IsRedundantSleeveTest, CollinearDiagonalJointsAreRedundantDespiteRounding) {
  // The cosine of these exactly collinear steps rounds to just above 1.
  for (int n = 1; n < 200; ++n) {
    const double step = 0.1 * n;
    const ConvPoint a = MakeJoint(1, 0, {0.3, 0.7, 0.1}, 1.0);
    const ConvPoint b = MakeJoint(1, 1, {0.3 + step, 0.7 + step, 0.1 + step}, 1.0);
    const ConvPoint c = MakeJoint(1, 2, {0.3 + 2 * step, 0.7 + 2 * step, 0.1 + 2 * step}, 1.0);
    EXPECT_TRUE(IsRedundantSleeve(a, b, c)) << "step " << step;
  }
}

// PointIdMap leads from an id to an index in Joints. Both a missing id and an index past the end
// must give a null pointer.
TEST(FindJointTest, UnknownOrStaleIdsGiveNone) {
  ModelObject object;
  testing::AddJoints(object, {MakeJoint(0, 5, {1, 2, 3}, 0.5)});
  object.PointIdMap[9] = 4;  // beyond Joints
  ASSERT_NE(FindJoint(object, 5), nullptr);
  EXPECT_EQ(FindJoint(object, 5)->Position.y, 2.0);
  EXPECT_EQ(FindJoint(object, 6), nullptr);
  EXPECT_EQ(FindJoint(object, 9), nullptr);
}

}  // namespace
}  // namespace brisel
