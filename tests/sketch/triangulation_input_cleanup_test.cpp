#include "sketch/triangulation_input_cleanup.h"

#include <gtest/gtest.h>

namespace brisel {
namespace {

TEST(TriangulationInputCleanupTest, RepeatedPointsMergeAndTheirSegmentsFollow) {
  TriangulationInput input;
  // A stroke released on its first point: point 3 repeats point 0.
  input.Points = {0, 0, 2, 0, 1, 2, 0, 0};
  input.Segments = {0, 1, 1, 2, 2, 3, 3, 0};
  input.Holes = {0.5, 0.5};
  const TriangulationInput clean = WithoutDuplicatePoints(input);
  EXPECT_EQ(clean.Points, (std::vector<double>{0, 0, 2, 0, 1, 2}));
  EXPECT_EQ(clean.Segments, (std::vector<int>{0, 1, 1, 2, 2, 0}));  // 3-0 became 0-0 and is gone
  EXPECT_EQ(clean.Holes, input.Holes);
}

TEST(TriangulationInputCleanupTest, RepeatedSegmentsAndAttributesOfMergedPointsGo) {
  TriangulationInput input;
  input.Points = {0, 0, 1, 0, 0, 1, 1, 0};
  input.NumberOfPointAttributes = 1;
  input.PointAttributes = {10, 11, 12, 13};
  input.Segments = {0, 1, 1, 2, 2, 0, 3, 0};  // 3-0 repeats 1-0 backwards
  const TriangulationInput clean = WithoutDuplicatePoints(input);
  EXPECT_EQ(clean.PointAttributes, (std::vector<double>{10, 11, 12}));
  EXPECT_EQ(clean.Segments, (std::vector<int>{0, 1, 1, 2, 2, 0}));
}

TEST(TriangulationInputCleanupTest, DistinctInputIsKept) {
  TriangulationInput input;
  input.Points = {0, 0, 1, 0, 0, 1};
  input.Segments = {0, 1, 1, 2, 2, 0};
  const TriangulationInput clean = WithoutDuplicatePoints(input);
  EXPECT_EQ(clean.Points, input.Points);
  EXPECT_EQ(clean.Segments, input.Segments);
}

}  // namespace
}  // namespace brisel
