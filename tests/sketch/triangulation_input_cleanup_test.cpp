/*
 * Runs small graphs through the removal of repeated points and compares the whole result with a
 * graph written out by hand. Merging renumbers the points, so segments have to follow to the
 * points that remain, and those that collapse or repeat another are dropped.
 */
#include "sketch/triangulation_input_cleanup.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace brisel {
namespace {

// A planar straight-line graph with at most one attribute per point.
TriangulationInput Graph(std::vector<double> points, std::vector<int> segments,
                         std::vector<double> holes = {}, std::vector<double> attributes = {}) {
  TriangulationInput input;
  input.Points = std::move(points);
  // An empty attribute list means that the points carry none. Otherwise the caller must pass one
  // value per point, in point order.
  input.NumberOfPointAttributes = attributes.empty() ? 0 : 1;
  input.PointAttributes = std::move(attributes);
  input.Segments = std::move(segments);
  input.Holes = std::move(holes);
  return input;
}

struct CleanupCase {
  std::string Name;
  TriangulationInput Input;
  TriangulationInput Expected;
};

class WithoutDuplicatePointsTest : public ::testing::TestWithParam<CleanupCase> {};

TEST_P(WithoutDuplicatePointsTest, MergesRepeatedPointsAndLeavesOutTheSegmentsThatRepeat) {
  const CleanupCase& c = GetParam();
  const TriangulationInput clean = WithoutDuplicatePoints(c.Input);
  // The vectors are compared element by element, so order counts too: the first of several equal
  // points keeps its place and its attribute, and the surviving segments keep their sequence and
  // direction.
  EXPECT_EQ(clean.Points, c.Expected.Points);
  EXPECT_EQ(clean.NumberOfPointAttributes, c.Expected.NumberOfPointAttributes);
  EXPECT_EQ(clean.PointAttributes, c.Expected.PointAttributes);
  EXPECT_EQ(clean.Segments, c.Expected.Segments);
  EXPECT_EQ(clean.Holes, c.Expected.Holes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WithoutDuplicatePointsTest,
    ::testing::Values(
        // A stroke released on its first point: point 3 repeats point 0, and
        // 3-0 becomes 0-0 and is gone.
        CleanupCase{"RepeatedPointsMergeAndTheirSegmentsFollow",
                    Graph({0, 0, 2, 0, 1, 2, 0, 0}, {0, 1, 1, 2, 2, 3, 3, 0}, {0.5, 0.5}),
                    Graph({0, 0, 2, 0, 1, 2}, {0, 1, 1, 2, 2, 0}, {0.5, 0.5})},
        // Point 3 repeats point 1, so 3-0 repeats 1-0 backwards.
        CleanupCase{"RepeatedSegmentsAndAttributesOfMergedPointsGo",
                    Graph({0, 0, 1, 0, 0, 1, 1, 0}, {0, 1, 1, 2, 2, 0, 3, 0}, {}, {10, 11, 12, 13}),
                    Graph({0, 0, 1, 0, 0, 1}, {0, 1, 1, 2, 2, 0}, {}, {10, 11, 12})},
        CleanupCase{"DistinctInputIsKept", Graph({0, 0, 1, 0, 0, 1}, {0, 1, 1, 2, 2, 0}),
                    Graph({0, 0, 1, 0, 0, 1}, {0, 1, 1, 2, 2, 0})}),
    [](const ::testing::TestParamInfo<CleanupCase>& info) { return info.param.Name; });

}  // namespace
}  // namespace brisel
