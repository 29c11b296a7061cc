/*
 * Checks two steps on drawn outlines: the cleanup that removes repeated points, spikes and a
 * closing overshoot, and the check that names the fault of an outline with holes. Both run from
 * tables of named cases, the cleanup comparing polygons point by point, the check first packing
 * its contours into a TriangulationInput. Separate tests cover contours that share a point and the
 * message for each fault.
 */
#include "sketch/outline_cleanup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sketch/outline_check.h"

namespace brisel {
namespace {

using Polygon = std::vector<Point2D>;

Polygon Scaled(Polygon polygon, double factor) {
  for (Point2D& p : polygon) p = factor * p;
  return polygon;
}

// Compares index by index, so the same shape starting at another vertex fails. The size assertion
// returns from this helper before the loop could read past the shorter polygon.
void ExpectSamePolygon(const Polygon& actual, const Polygon& expected, double tolerance) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t k = 0; k < actual.size(); ++k) {
    EXPECT_NEAR(actual[k].x, expected[k].x, tolerance) << k;
    EXPECT_NEAR(actual[k].y, expected[k].y, tolerance) << k;
  }
}

struct CleanupCase {
  // Becomes part of the test's name, so it must be unique in its table and hold only letters and
  // digits.
  std::string Name;
  Polygon (*Clean)(const Polygon&);
  Polygon Drawn;
  Polygon Expected;
};

class OutlineCleanupTest : public ::testing::TestWithParam<CleanupCase> {};

// Also at a tenth of the size, where the coordinates are no longer exact
// binary fractions and a spike's turn is off straight by rounding.
TEST_P(OutlineCleanupTest, GivesTheOutlineWithoutItsFaults) {
  const CleanupCase& c = GetParam();
  // Tolerance zero demands exact results, which the full-size coordinates allow.
  ExpectSamePolygon(c.Clean(c.Drawn), c.Expected, 0.0);
  ExpectSamePolygon(c.Clean(Scaled(c.Drawn, 0.1)), Scaled(c.Expected, 0.1), 1e-12);
}

const Polygon kSquare{{0, 0}, {4, 0}, {4, 4}, {0, 4}};

// In SpikeBackOnOtherSamples, dropping the tip (6, 6) leaves (5.5, 5.5) as the next tip and then
// (5, 5), until the path runs straight on to (4.5, 4.5). In SpikeThroughTheStart the tip is the
// first point itself, reached from the last one. In OvershootLoopIsCut the closing edge from (0,
// 1) to (3, -0.5) meets the first edge at (2, 0): that crossing replaces the start and the last
// point goes.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutlineCleanupTest,
    ::testing::Values(CleanupCase{"FineOutlineStays", CleanOutline, kSquare, kSquare},
                      CleanupCase{"RepeatsAreMerged",
                                  WithoutSpikes,
                                  {{0, 0}, {0, 0}, {4, 0}, {4, 4}, {4, 4}, {0, 4}, {0, 0}},
                                  kSquare},
                      CleanupCase{"SpikeOfOnePoint",
                                  WithoutSpikes,
                                  {{0, 0}, {4, 0}, {4, 1}, {4, 3}, {4, 2}, {4, 4}, {0, 4}},
                                  {{0, 0}, {4, 0}, {4, 1}, {4, 2}, {4, 4}, {0, 4}}},
                      CleanupCase{"SpikeBackOnOtherSamples",
                                  WithoutSpikes,
                                  {{0, 0}, {4, 0}, {4, 4}, {5, 5}, {6, 6}, {5.5, 5.5}, {4.5, 4.5}, {0, 4}},
                                  {{0, 0}, {4, 0}, {4, 4}, {4.5, 4.5}, {0, 4}}},
                      CleanupCase{"SpikeThroughTheStart",
                                  WithoutSpikes,
                                  {{4, 3}, {4, 2}, {0, 2}, {0, 0}, {4, 0}, {4, 1}},
                                  {{4, 2}, {0, 2}, {0, 0}, {4, 0}, {4, 1}}},
                      CleanupCase{"BackAndForthCollapses",
                                  WithoutSpikes,
                                  {{0, 0}, {2, 0}, {4, 0}, {3, 0}, {1, 0}},
                                  {{0, 0}, {1, 0}}},
                      CleanupCase{"OvershootLoopIsCut",
                                  WithoutOvershoot,
                                  {{1, 0}, {8, 0}, {8, 8}, {0, 8}, {0, 1}, {3, -0.5}},
                                  {{2, 0}, {8, 0}, {8, 8}, {0, 8}, {0, 1}}},
                      CleanupCase{"OvershootAfterASpike",
                                  CleanOutline,
                                  {{1, 0}, {8, 0}, {8, 8}, {8, 12}, {8, 10}, {0, 8}, {0, 1}, {3, -0.5}},
                                  {{2, 0}, {8, 0}, {8, 8}, {8, 10}, {0, 8}, {0, 1}}},
                      // Crossing back over the start halfway round is no overshoot.
                      CleanupCase{"LargeLoopStays",
                                  WithoutOvershoot,
                                  {{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, -2}, {1, -2}},
                                  {{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, -2}, {1, -2}}}),
    [](const ::testing::TestParamInfo<CleanupCase>& testInfo) { return testInfo.param.Name; });

// Closed contours as the input record holds them, the first one the outline.
TriangulationInput Contours(const std::vector<Polygon>& contours) {
  TriangulationInput input;
  for (const Polygon& contour : contours) {
    // Taken before this contour's points go in, as its segments count from here: a hole after a
    // square starts at 4 and has segments 4-5, 5-6, 6-7 and 7-4.
    const int first = input.NumberOfPoints();
    const int n = static_cast<int>(contour.size());
    for (int k = 0; k < n; ++k) {
      input.Points.insert(input.Points.end(),
                          {contour[static_cast<std::size_t>(k)].x, contour[static_cast<std::size_t>(k)].y});
      input.Segments.insert(input.Segments.end(), {first + k, first + (k + 1) % n});
    }
  }
  return input;
}

Polygon Circle(double cx, double cy, double r, int n) {
  Polygon circle;
  for (int k = 0; k < n; ++k) {
    // The leading 2.0 keeps the division in floating point. Since k stops at n - 1, the first
    // point is not repeated.
    const double angle = 2.0 * M_PI * k / n;
    circle.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle)});
  }
  return circle;
}

// A circle of many points, one of them near the end of the list moved
// across to the far side: two long edges cross the circle there.
Polygon CircleWithEdgesAcross(int n) {
  Polygon circle = Circle(0, 0, 10, n);
  // The point sat near (10, 0); now it lies 1 outside the opposite side. Its two edges cross the
  // circle near index n / 2, far from their own place in the list.
  circle[static_cast<std::size_t>(n - 3)] = {-11, 0};
  return circle;
}

struct CheckCase {
  std::string Name;
  std::vector<Polygon> Contours;
  OutlineFault Fault;
};

// The plain tests below can share this suite name because the instantiated cases run under the
// prefix Cases/.
class OutlineCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(OutlineCheckTest, FindsWhatKeepsTheOutlineFromBeingOneSolid) {
  const CheckCase& c = GetParam();
  EXPECT_EQ(CheckOutlineInput(Contours(c.Contours)), c.Fault);
}

const Polygon kHole{{1, 1}, {2, 1}, {2, 2}, {1, 2}};
const Polygon kOtherHole{{2.5, 2.5}, {3.5, 2.5}, {3.5, 3.5}, {2.5, 3.5}};
const Polygon kFarHole{{5, 5}, {6, 5}, {6, 6}, {5, 6}};
// The first and third edges cross at (2, 2).
const Polygon kBowtie{{0, 0}, {4, 4}, {4, 0}, {0, 4}};

// The first contour is the outline whatever its size, so the circle around the square counts as a
// misplaced hole. Scaling is about the origin: kHole times 3 spans 3 to 6 and straddles the
// square's sides at 4, while times 1.25 it spans 1.25 to 2.5, inside the square but across kHole.
// The halved bowtie crosses itself at (1, 1), and that is the fault expected, not a misplaced
// hole.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutlineCheckTest,
    ::testing::Values(
        CheckCase{"Square", {kSquare}, OutlineFault::None},
        CheckCase{"FigureEight", {kBowtie}, OutlineFault::CrossesItself},
        CheckCase{"HoleInside", {kSquare, kHole}, OutlineFault::None},
        CheckCase{"HolesInside", {kSquare, kHole, kOtherHole}, OutlineFault::None},
        CheckCase{"HoleOutside", {kSquare, kFarHole}, OutlineFault::HoleMisplaced},
        CheckCase{"HoleAroundTheOutline", {kSquare, Circle(2, 2, 10, 16)}, OutlineFault::HoleMisplaced},
        CheckCase{"HoleAcrossTheOutline", {kSquare, Scaled(kHole, 3.0)}, OutlineFault::HoleMisplaced},
        CheckCase{"HolesAcrossEachOther", {kSquare, kHole, Scaled(kHole, 1.25)}, OutlineFault::HoleMisplaced},
        CheckCase{
            "HoleCrossingItself", {Scaled(kSquare, 4.0), Scaled(kBowtie, 0.5)}, OutlineFault::CrossesItself},
        // The library splits the overlapping pieces and the solid stays sound.
        CheckCase{
            "ZeroWidthSpike", {{{0, 0}, {4, 0}, {4, 1}, {4, 3}, {4, 2}, {4, 4}, {0, 4}}}, OutlineFault::None},
        CheckCase{"ManyPoints", {Circle(0, 0, 10, 5000)}, OutlineFault::None},
        CheckCase{"ManyPointsCrossingOnce", {CircleWithEdgesAcross(5000)}, OutlineFault::CrossesItself}),
    [](const ::testing::TestParamInfo<CheckCase>& testInfo) { return testInfo.param.Name; });

// Contours that share a point are one piece and make no closed contours
// (the point is on four segments): crossings still count.
TEST(OutlineCheckTest, SharedPointsStillHaveTheirCrossingsFound) {
  // The triangle meets the square only at the corner (4, 0). It lies outside, yet is not reported
  // as a misplaced hole.
  const TriangulationInput touching = Contours({kSquare, {{4, 0}, {6, 1}, {6, -1}}});
  EXPECT_EQ(CheckOutlineInput(touching), OutlineFault::None);
  // Here the edge from (6, 1) to (3, 1) cuts the square's right side at (4, 1).
  const TriangulationInput crossing = Contours({kSquare, {{4, 0}, {6, 1}, {3, 1}}});
  EXPECT_EQ(CheckOutlineInput(crossing), OutlineFault::CrossesItself);
}

TEST(OutlineCheckTest, FaultsHaveTheirMessages) {
  // The texts are compared word for word, so a new wording has to be changed here too.
  EXPECT_EQ(OutlineFaultText(OutlineFault::CrossesItself),
            "The outline crosses itself; draw it without crossing");
  EXPECT_EQ(OutlineFaultText(OutlineFault::HoleMisplaced),
            "A hole crosses or lies outside the outline; draw holes inside it");
  EXPECT_TRUE(OutlineFaultText(OutlineFault::None).empty());
}

}  // namespace
}  // namespace brisel
