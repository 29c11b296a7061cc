/*
 * Checks which numbers a model record may hold and how its derived values are rebuilt. Each
 * parameterised case starts from a fresh set of sound records, changes it, and compares the first
 * problem found with the expected fault and text. The unchanged Sound case shows that the starting
 * records pass, so a problem in another case comes from its change. A separate test covers
 * recomputation from the segment's ends.
 */
#include "core/record_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

namespace brisel {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// The next double above 1e6, about 1.2e-10 further on, and so the smallest value past the range.
// It is const and not constexpr because std::nextafter is not constexpr before C++23.
const double kJustPast = std::nextafter(1e6, 2e6);

// A sound record of each kind, which each case changes in one place.
struct Records {
  SkeletonSegment Segment;
  ConvPoint Joint{1, 4, {1, 2, 3}, 0.5};
  GroupEdge Edge{{0, 0, 0}, {1, 0, 0}};
  std::array<Point3D, 4> Frame{Point3D{-1, -1, 0}, Point3D{1, -1, 0}, Point3D{1, 1, 0}, Point3D{-1, 1, 0}};

  Records() {
    Segment.PointB = {2, 0, 0};
    Segment.RadiusA = Segment.RadiusB = 0.5;
    // Has to follow the ends and radii, from which the derived values come. Cases make their
    // changes after this and nothing is recomputed, so a NaN put into NormMid is still there when
    // the values are checked.
    RecomputeDerivedValues(Segment);
  }

  // The first problem of the four records, in this order.
  std::optional<ValueProblem> Problem() const {
    // All four checks run before the loop starts, and the order of the list decides which problem
    // is returned when several records have one.
    for (const std::optional<ValueProblem>& p :
         {CheckValues(Segment), CheckValues(Joint), CheckValues(Edge), CheckValues(Frame)})
      if (p) return p;
    return std::nullopt;
  }
};

// A case without a fault expects the records to pass, and its text is then not compared.
struct ValueCase {
  const char* name;
  std::function<void(Records&)> change;
  std::optional<ValueFault> fault;
  const char* text;
};

std::ostream& operator<<(std::ostream& out, const ValueCase& c) { return out << c.name; }

class RecordValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P(RecordValues, FindTheFirstProblem) {
  Records records;
  GetParam().change(records);
  const std::optional<ValueProblem> problem = records.Problem();
  // Stops on a mismatch, so that neither optional is dereferenced while empty below.
  ASSERT_EQ(problem.has_value(), GetParam().fault.has_value());
  if (!problem) return;
  EXPECT_EQ(problem->Fault, *GetParam().fault);
  EXPECT_EQ(problem->Text, GetParam().text);
}

const ValueCase kValueCases[] = {
    {"Sound", [](Records&) {}, std::nullopt, ""},
    {"RangeIncludesItsEnds",
     [](Records& r) {
       // Exactly 1e6 and -1e6 are allowed, tried once in each kind of record; SegmentEndJustPast
       // below shows that the very next double is refused.
       r.Segment.PointA.x = -1e6;
       r.Joint.Position.z = 1e6;
       r.Edge.To.y = -1e6;
       r.Frame[2].x = 1e6;
     },
     std::nullopt, ""},
    // Radii and orientations are no coordinates: any finite value passes.
    {"LargeRadius", [](Records& r) { r.Joint.Radius = 1e300; }, std::nullopt, ""},
    {"SegmentEndJustPast", [](Records& r) { r.Segment.PointB.y = kJustPast; },
     ValueFault::OutsideModellingRange,
     "coordinate 1000000.0000000001 lies outside the modelling range (-1e6 ... 1e6)"},
    {"JointFarOut", [](Records& r) { r.Joint.Position.x = -1e154; }, ValueFault::OutsideModellingRange,
     "coordinate -1e+154 lies outside the modelling range (-1e6 ... 1e6)"},
    {"EdgeFarOut", [](Records& r) { r.Edge.From.z = 1e15; }, ValueFault::OutsideModellingRange,
     "coordinate 1e+15 lies outside the modelling range (-1e6 ... 1e6)"},
    {"FrameCornerFarOut", [](Records& r) { r.Frame[3].y = 5e6; }, ValueFault::OutsideModellingRange,
     "coordinate 5e+06 lies outside the modelling range (-1e6 ... 1e6)"},
    {"NaNWeight", [](Records& r) { r.Segment.NormMid = kNaN; }, ValueFault::NotFinite,
     "a number is not finite"},
    {"InfiniteS", [](Records& r) { r.Segment.S = kInfinity; }, ValueFault::NotFinite,
     "a number is not finite"},
    {"NaNRotation",
     [](Records& r) { r.Segment.SegmentRotation.m[7] = std::numeric_limits<float>::quiet_NaN(); },
     ValueFault::NotFinite, "a number is not finite"},
    {"NaNNormal", [](Records& r) { r.Edge.To.Normal.x = kNaN; }, ValueFault::NotFinite,
     "a number is not finite"},
    {"InfiniteJointRadius", [](Records& r) { r.Joint.Radius = -kInfinity; }, ValueFault::NotFinite,
     "a number is not finite"},
    // An infinite coordinate is told as not finite, not as far out.
    {"InfiniteCoordinate", [](Records& r) { r.Frame[0].x = kInfinity; }, ValueFault::NotFinite,
     "a number is not finite"},
    {"NotFiniteBeforeFarOut",
     [](Records& r) {
       // Both faults sit in the same segment. The NaN must be reported although the coordinate 2e6
       // is also out of range, so the finite check has to cover the whole record before the range
       // check has its say.
       r.Segment.PointA.x = 2e6;
       r.Segment.Orientation.z = kNaN;
     },
     ValueFault::NotFinite, "a number is not finite"},
};

// Case names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RecordValues, ::testing::ValuesIn(kValueCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(RecordValues, RecomputingGivesWhatTheEndsDecide) {
  SkeletonSegment fresh;
  fresh.PointB = {0, 3, 4};
  fresh.RadiusA = 1;
  fresh.RadiusB = 0.5;
  fresh.EndKindB = 2;
  // Copied before anything is derived, so the two segments share their inputs and differ only in
  // the wrong values planted next. Recomputing must overwrite those and not build on them.
  SkeletonSegment stale = fresh;
  stale.Axis = {9, 9, 9};
  stale.SegmentLength = 7;
  stale.NormA = stale.NormB = stale.NormMid = 42;
  RecomputeDerivedValues(stale);
  UpdateSegmentFrame(fresh);
  UpdateNormalization(fresh);
  // The segment reaches (0, 3, 4), so its length is sqrt(9 + 16) = 5 and its axis (0, 0.6, 0.8).
  EXPECT_EQ(stale.SegmentLength, 5.0);
  EXPECT_DOUBLE_EQ(stale.Axis.y, 0.6);
  EXPECT_EQ(stale.Axis.z, fresh.Axis.z);
  // Exact equality is intended: the same steps on the same inputs must give the same doubles, so
  // recomputing may not drift from the two update functions.
  EXPECT_EQ(stale.NormA, fresh.NormA);
  EXPECT_EQ(stale.NormB, fresh.NormB);
  EXPECT_EQ(stale.NormMid, fresh.NormMid);
  EXPECT_NE(stale.NormA, 42.0);
}

}  // namespace
}  // namespace brisel
