/*
 * Checks a closed profile curve that gives a radius for each angle around the origin, split into
 * equal angular pieces. Values holds one start radius per piece followed by its inner values, one
 * for a quadratic piece and two for a cubic one, and a piece ends at the start value of the next,
 * the last wrapping to the first. The tests cover resetting, evaluation, smoothing, dragging a
 * value and fitting to a drawn polyline. The fit tests sample a known curve, store the samples in
 * Polyline and expect the fit to give the known values back. Superellipse outlines are checked at
 * the end.
 */
#include "editing/profile_curve.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <set>
#include <utility>
#include <vector>

#include "support/geometry_matchers.h"

namespace brisel {
namespace {

using testing::PointsAre;

constexpr double kTwoPi = 6.283185307179586;

// Takes the values as given, without matching their number to the piece count, so tests can also
// build incomplete curves.
ProfileCurveValues Curve(int pieces, bool cubic, std::vector<double> values) {
  ProfileCurveValues curve;
  curve.PieceCount = pieces;
  curve.Cubic = cubic;
  curve.Values = std::move(values);
  return curve;
}

// An uneven curve of eight pieces: start values and inner values all apart,
// the two inner values of a cubic piece equal (the fit gives them one value).
ProfileCurveValues UnevenCurve(bool cubic) {
  // Cubic must be set before the reset, because the reset sizes Values by the stride: 16 values
  // for eight quadratic pieces, 24 for cubic ones.
  ProfileCurveValues curve;
  curve.Cubic = cubic;
  ResetCurve(curve, 8);
  const int stride = ProfileStride(cubic);
  for (int k = 0; k < curve.PieceCount; ++k) {
    // Starts run from 1.0 to 1.7, while the inner values cycle through 0.6, 0.75 and 0.9. None
    // coincide, so a value read from the wrong slot shows up.
    curve.Values[static_cast<std::size_t>(stride * k)] = 1.0 + 0.1 * k;
    for (int i = 1; i < stride; ++i)
      curve.Values[static_cast<std::size_t>(stride * k + i)] = 0.6 + 0.15 * (k % 3);
  }
  return curve;
}

// Points on the curve in the given pieces, ten per piece, the first just
// past the piece's start angle.
std::vector<Point2D> SampledPolyline(const ProfileCurveValues& curve, const std::set<int>& pieces) {
  const double delta = kTwoPi / curve.PieceCount;
  std::vector<Point2D> points;
  // The set yields pieces in ascending order, so the samples run counterclockwise by rising angle.
  for (const int k : pieces) {
    for (int i = 0; i < 10; ++i) {
      // t goes from 0.000001 to 0.900001. The small offset keeps rounding in the angle from moving
      // a piece's first sample across the boundary into the piece before, and no sample reaches
      // the next piece.
      const double t = 1e-6 + 0.1 * i;
      const double angle = (k + t) * delta;
      const double radius = PieceRadius(curve, k, t);
      points.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
  }
  return points;
}

std::set<int> AllPieces(int count) {
  std::set<int> pieces;
  for (int k = 0; k < count; ++k) pieces.insert(k);
  return pieces;
}

// atan2 gives angles from minus to plus half a turn; adding a full turn to the negative ones makes
// them comparable with piece angles, which count up from 0. The point (0, -1) gives 3/4 of a turn,
// not -1/4.
double AngleOf(const Point2D& p) {
  const double angle = std::atan2(p.y, p.x);
  return angle < 0.0 ? angle + kTwoPi : angle;
}

void ExpectValuesNear(const std::vector<double>& actual, const std::vector<double>& expected,
                      double tolerance) {
  // Stops here on a size mismatch, as the loop would otherwise read past the end of expected.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i)
    EXPECT_NEAR(actual[i], expected[i], tolerance) << "value " << i;
}

TEST(ProfileCurve, ResetClampsThePieceCountAndKeepsThePolyline) {
  const struct {
    int Pieces;
    // Piece counts are held within 3 to 20: 2 becomes 3 and 25 becomes 20, while both limits
    // themselves pass unchanged.
    int Expected;
  } cases[] = {{2, 3}, {25, 20}, {8, 8}, {3, 3}, {20, 20}};
  for (const bool cubic : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.Pieces << (cubic ? " cubic" : " quadratic"));
      // Two values are too few for five pieces, so the reset has to rebuild the whole vector and
      // not just overwrite what is there.
      ProfileCurveValues curve = Curve(5, cubic, {0.3, 0.4});
      curve.Polyline = {{1, 2}, {3, 4}};
      ResetCurve(curve, c.Pieces);
      EXPECT_EQ(curve.PieceCount, c.Expected);
      EXPECT_EQ(curve.Values,
                std::vector<double>(static_cast<std::size_t>((cubic ? 3 : 2) * c.Expected), 1.0));
      EXPECT_THAT(curve.Polyline, PointsAre<Point2D>({{1, 2}, {3, 4}}));
    }
  }
}

TEST(ProfileCurve, SetCubicResetsWithTheCurrentPieceCount) {
  for (const bool cubic : {false, true}) {
    SCOPED_TRACE(cubic);
    // Starts from the other kind, so that the stride really changes: five pieces go from 10 values
    // to 15, or from 15 to 10.
    ProfileCurveValues curve = UnevenCurve(!cubic);
    ResetCurve(curve, 5);
    // After the reset above every value is 1, so one odd value is needed to show that SetCubic
    // resets them again.
    curve.Values[1] = 7.0;
    SetCubic(curve, cubic);
    EXPECT_EQ(curve.Cubic, cubic);
    EXPECT_EQ(curve.PieceCount, 5);
    EXPECT_EQ(curve.Values, std::vector<double>(static_cast<std::size_t>(ProfileStride(cubic) * 5), 1.0));
  }
}

TEST(ProfileCurve, PieceRadiusRunsFromItsStartToTheNextStart) {
  // The second and fourth rows use the last piece, whose end wraps to Values[0]. In the second,
  // piece 2 starts at index 4 with radius 4, has inner value 0.5 and ends at 1, so its middle is
  // (4 + 1 + 1) / 4 = 1.5.
  const struct {
    ProfileCurveValues Curve;
    int Piece;
    double Start, Middle, End;
  } cases[] = {
      // The quadratic middle is (a + 2m + b) / 4, the cubic one (a + 3m1 + 3m2 + b) / 8.
      {Curve(3, false, {1, 3, 2, 5, 4, 0.5}), 0, 1, (1 + 6 + 2) / 4.0, 2},
      {Curve(3, false, {1, 3, 2, 5, 4, 0.5}), 2, 4, (4 + 1 + 1) / 4.0, 1},
      {Curve(3, true, {1, 3, 5, 2, 0, 4, 6, 1, 1}), 1, 2, (2 + 0 + 12 + 6) / 8.0, 6},
      {Curve(3, true, {1, 3, 5, 2, 0, 4, 6, 1, 1}), 2, 6, (6 + 3 + 3 + 1) / 8.0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "piece " << c.Piece << (c.Curve.Cubic ? " cubic" : " quadratic"));
    EXPECT_DOUBLE_EQ(PieceRadius(c.Curve, c.Piece, 0.0), c.Start);
    EXPECT_DOUBLE_EQ(PieceRadius(c.Curve, c.Piece, 0.5), c.Middle);
    EXPECT_DOUBLE_EQ(PieceRadius(c.Curve, c.Piece, 1.0), c.End);
  }
}

TEST(ProfileCurve, ResetCurveIsTheUnitCircleWithItsValuesOnIt) {
  for (const bool cubic : {false, true}) {
    SCOPED_TRACE(cubic);
    ProfileCurveValues curve = UnevenCurve(cubic);
    ResetCurve(curve, 8);
    const std::vector<Point2D> loop = CurveLoopPoints(curve);
    ASSERT_EQ(loop.size(), 160u);
    // The weights of the values in a piece sum to 1 at each t, so equal values of 1 give radius 1
    // all along the piece and not just at its ends.
    for (const Point2D& p : loop) EXPECT_NEAR(Length(p), 1.0, 1e-12);
    const std::vector<ValuePoint> values = ValuePoints(curve);
    ASSERT_EQ(values.size(), cubic ? 24u : 16u);
    for (std::size_t i = 0; i < values.size(); ++i) {
      EXPECT_NEAR(Length(values[i].Position), 1.0, 1e-12) << i;
      EXPECT_EQ(values[i].PieceStart, i % static_cast<std::size_t>(ProfileStride(cubic)) == 0) << i;
    }
  }
}

TEST(ProfileCurve, LoopAndValuePointsFollowTheValues) {
  for (const bool cubic : {false, true}) {
    SCOPED_TRACE(cubic);
    const ProfileCurveValues curve = UnevenCurve(cubic);
    const double delta = kTwoPi / 8;
    const std::vector<Point2D> loop = CurveLoopPoints(curve);
    ASSERT_EQ(loop.size(), 160u);
    for (std::size_t i = 0; i < loop.size(); ++i) {
      // The loop has 20 points per piece at steps of 0.05 in t. Point 47 lies in piece 2 at t =
      // 0.35, so its angle is 2.35 piece widths.
      const int piece = static_cast<int>(i / 20);
      const double t = 0.05 * static_cast<double>(i % 20);
      EXPECT_NEAR(Length(loop[i]), PieceRadius(curve, piece, t), 1e-12) << i;
      EXPECT_NEAR(AngleOf(loop[i]), (piece + t) * delta, 1e-12) << i;
    }
    const std::vector<ValuePoint> values = ValuePoints(curve);
    const int stride = ProfileStride(cubic);
    ASSERT_EQ(values.size(), curve.Values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      EXPECT_NEAR(Length(values[i].Position), curve.Values[i], 1e-12) << i;
      // Values are spaced evenly in angle, with the inner ones dividing their piece. Cubic value 4
      // is the first inner value of piece 1 and lies at 4/3 of a piece width. Its distance from
      // the origin is the value itself, which need not be the curve's radius there.
      EXPECT_NEAR(AngleOf(values[i].Position), static_cast<double>(i) * delta / stride, 1e-12) << i;
    }
  }
}

TEST(ProfileCurve, SmoothSelectedOnlyActsOnAPieceStart) {
  const std::vector<double> values = {1.0, 2.0, 0.5, 3.0, 1.5, 0.25};
  // Selections count from 1, with 0 for none. Here the starts are 1, 3 and 5, so 2, 4 and 6 name
  // inner values, 7 lies past the six values and -1 is no selection.
  for (const int selected : {0, 2, 4, 6, 7, -1}) {
    SCOPED_TRACE(selected);
    ProfileCurveValues curve = Curve(3, false, values);
    SmoothSelected(curve, selected);
    EXPECT_EQ(curve.Values, values);
  }
}

TEST(ProfileCurve, SmoothSelectedMakesTheStartTheMeanOfItsNeighbours) {
  const struct {
    bool Cubic;
    int Selected;
    // Before and After are indices from 0 of the values on either side of the start. For selection
    // 1 the one before wraps to the last value, index 5 or 8.
    std::size_t Before, After;
  } cases[] = {{false, 1, 5, 1}, {false, 3, 1, 3}, {true, 1, 8, 1}, {true, 7, 5, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Selected << (c.Cubic ? " cubic" : " quadratic"));
    const std::vector<double> values = {1.0, 2.0, 0.5, 3.0, 1.5, 0.25, 0.75, 1.25, 2.5};
    ProfileCurveValues curve =
        Curve(3, c.Cubic, std::vector<double>(values.begin(), values.begin() + (c.Cubic ? 9 : 6)));
    const std::vector<double> original = curve.Values;
    SmoothSelected(curve, c.Selected);
    const std::size_t start = static_cast<std::size_t>(c.Selected - 1);
    const std::vector<double>& v = curve.Values;
    // The start keeps its own value, as the loop below confirms; its two neighbours move by one
    // common amount until their mean meets it. For selection 3 the start is 0.5 and the neighbours
    // 2 and 3 have mean 2.5, so both drop by 2 to 0 and 1, still 1 apart.
    EXPECT_DOUBLE_EQ(v[start], (v[c.Before] + v[c.After]) / 2);
    EXPECT_DOUBLE_EQ(v[c.After] - v[c.Before], original[c.After] - original[c.Before]);
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (i != c.Before && i != c.After) {
        EXPECT_EQ(v[i], original[i]) << i;
      }
    }
  }
}

TEST(ProfileCurve, SmoothAllSmoothsTheStartsInOrder) {
  for (const bool cubic : {false, true}) {
    SCOPED_TRACE(cubic);
    // The curve must be uneven: on a freshly reset one each start already is the mean of its
    // neighbours, and smoothing would have no visible effect.
    const ProfileCurveValues uneven = UnevenCurve(cubic);
    ProfileCurveValues stepwise = uneven;
    for (int start = 1; start <= static_cast<int>(uneven.Values.size()); start += ProfileStride(cubic))
      SmoothSelected(stepwise, start);
    ProfileCurveValues all = uneven;
    SmoothAll(all);
    // Exact equality works because both sides do the same steps in the same order. For quadratic
    // curves another order would give other values.
    EXPECT_EQ(all.Values, stepwise.Values);
    const std::vector<double>& v = all.Values;
    const std::size_t stride = static_cast<std::size_t>(ProfileStride(cubic));
    const auto isMean = [&v](std::size_t start) {
      const double before = v[start == 0 ? v.size() - 1 : start - 1];
      return std::abs(v[start] - (before + v[start + 1]) / 2) < 1e-12;
    };
    // Quadratic starts share their neighbours, so each step undoes part of
    // the one before and only the last start is left as a mean; cubic starts
    // share none.
    for (std::size_t start = 0; start < v.size(); start += stride) {
      const bool last = start + stride == v.size();
      EXPECT_EQ(isMean(start), cubic || last) << start;
    }
  }
}

TEST(ProfileCurve, NormalizePolylineCentresAndScales) {
  // The box is centred on the origin and scaled to width 2 by one factor for both axes. Points (0,
  // 0) and (4, 2) have centre (2, 1) and factor 0.5, giving (-1, -0.5) and (1, 0.5). A tall shape
  // may pass 1 in y, as the second row does. With zero width the height sets the factor, and with
  // neither the points are not even centred.
  const struct {
    const char* Name;
    std::vector<Point2D> Points, Expected;
  } cases[] = {
      {"two points", {{0, 0}, {4, 2}}, {{-1, -0.5}, {1, 0.5}}},
      {"keeps the aspect", {{1, 1}, {3, 2}, {2, 5}}, {{-1, -2}, {1, -1}, {0, 2}}},
      {"equal x scales by height", {{3, 1}, {3, 5}, {3, 3}}, {{0, -1}, {0, 1}, {0, 0}}},
      {"single point", {{2, 7}}, {{2, 7}}},
      {"all equal", {{1, 1}, {1, 1}}, {{1, 1}, {1, 1}}},
      {"empty", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<Point2D> polyline = c.Points;
    NormalizePolyline(polyline);
    EXPECT_THAT(polyline, PointsAre(c.Expected));
  }
}

TEST(ProfileCurve, ValueDragTakesTheOutwardComponentOfItsOctant) {
  // The two distances differ, so each expected result tells which component was taken and with
  // which sign.
  const double dx = 0.3;
  const double dy = 0.7;
  const struct {
    bool Cubic;
    int Selected;
    double Expected;
  } cases[] = {
      {false, 1, dx},
      {false, 2, dx},
      {false, 3, dy},
      {false, 6, dy},
      {false, 7, -dx},
      {false, 10, -dx},
      {false, 11, -dy},
      {false, 14, -dy},
      {false, 15, dx},
      {false, 16, dx},
      // Cubic values: the last third of them lies in the last three octants.
      {true, 1, dx},
      {true, 4, dy},
      {true, 10, -dx},
      {true, 16, -dy},
      {true, 19, -dy},
      {true, 21, -dy},
      {true, 22, dx},
      {true, 24, dx},
      // No value selected, or one beyond the curve: no change.
      {false, 0, 0.0},
      {false, 17, 0.0},
  };
  // What counts is the angle of the value, (selected - 1) / count of a turn, and so not its raw
  // index. Quadratic value 3 of 16 and cubic value 4 of 24 both lie at 45 degrees and take dy. The
  // direction changes at 45, 135, 225 and 315 degrees, and each of these angles belongs to the
  // sector that begins there.
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Selected << (c.Cubic ? " cubic" : " quadratic"));
    ProfileCurveValues curve;
    curve.Cubic = c.Cubic;
    ResetCurve(curve, 8);
    EXPECT_DOUBLE_EQ(ValueDragChange(curve, c.Selected, dx, dy), c.Expected);
  }
}

TEST(ProfileCurve, DraggingTheFirstStartRightAddsTheDistance) {
  ProfileCurveValues curve;
  ResetCurve(curve, 8);
  // The first value lies at angle 0, where outward is +x, so the change is dx itself: 45 / 300 =
  // 0.15.
  EXPECT_DOUBLE_EQ(ValueDragChange(curve, 1, 45.0 / 300, 0.0), 0.15);
}

TEST(ProfileCurve, FitRecoversTheInnerValuesOfASampledCurve) {
  for (const bool cubic : {false, true}) {
    SCOPED_TRACE(cubic);
    const ProfileCurveValues known = UnevenCurve(cubic);
    ProfileCurveValues fitted;
    fitted.Cubic = cubic;
    // The fit begins from a unit circle, so the start values as well as the inner ones have to
    // come from the points.
    ResetCurve(fitted, 8);
    fitted.Polyline = SampledPolyline(known, AllPieces(8));
    FitCurveToPolyline(fitted);
    // The tolerance is needed since samples begin slightly past each piece start, where the radius
    // already differs a little from the start value.
    ExpectValuesNear(fitted.Values, known.Values, 1e-4);
  }
}

TEST(ProfileCurve, FitStartsAtTheSmallestAngleAndLeavesOutThePointBeforeIt) {
  for (const bool cubic : {false, true}) {
    SCOPED_TRACE(cubic);
    const ProfileCurveValues known = UnevenCurve(cubic);
    std::vector<Point2D> samples = SampledPolyline(known, AllPieces(8));
    // A stray point far off the curve in the last piece, just before the
    // first sample, where a hand closing the loop would leave one.
    samples.push_back({5 * std::cos(kTwoPi * 0.95), 5 * std::sin(kTwoPi * 0.95)});
    // The list now begins in the middle of piece 3, and the stray at position 45 directly precedes
    // the first sample at 46. The fit must find its starting point by angle, not by position in
    // the list.
    std::rotate(samples.begin(), samples.begin() + 35, samples.end());
    ProfileCurveValues fitted;
    fitted.Cubic = cubic;
    ResetCurve(fitted, 8);
    fitted.Polyline = samples;
    FitCurveToPolyline(fitted);
    ExpectValuesNear(fitted.Values, known.Values, 1e-4);
  }
}

TEST(ProfileCurve, FitLeavesPiecesWithoutPointsAsTheyWere) {
  // Differs from the inner values 0.6, 0.75 and 0.9 of the known curve, so a value the fit wrote
  // can be told from one it left.
  constexpr double kUntouched = 0.25;
  const struct {
    const char* Name;
    std::set<int> Sampled;
  } cases[] = {
      {"whole circle", AllPieces(8)},
      {"first three pieces", {0, 1, 2}},
      {"pieces skipped", {0, 3, 6}},
      {"one piece", {0}},
  };
  for (const bool cubic : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.Name << (cubic ? " cubic" : " quadratic"));
      // Unit start values, so that the pieces no point reaches keep theirs.
      ProfileCurveValues known = UnevenCurve(cubic);
      ProfileCurveValues fitted = known;
      const std::size_t stride = static_cast<std::size_t>(ProfileStride(cubic));
      // A start that the points skip over takes the radius of the next point. In the case {0, 3,
      // 6} the first sample of piece 3 also sets the starts of pieces 1 and 2; with all starts at
      // 1 that radius is about 1, and they appear unchanged.
      for (std::size_t i = 0; i < known.Values.size(); ++i) {
        if (i % stride == 0)
          known.Values[i] = fitted.Values[i] = 1.0;
        else
          fitted.Values[i] = kUntouched;
      }
      fitted.Polyline = SampledPolyline(known, c.Sampled);
      FitCurveToPolyline(fitted);
      std::vector<double> expected = known.Values;
      for (std::size_t i = 0; i < expected.size(); ++i) {
        if (i % stride != 0 && !c.Sampled.contains(static_cast<int>(i / stride))) expected[i] = kUntouched;
      }
      ExpectValuesNear(fitted.Values, expected, 1e-4);
    }
  }
}

TEST(ProfileCurve, FitKeepsValuesThePointsDoNotDetermine) {
  for (const bool cubic : {false, true}) {
    SCOPED_TRACE(cubic);
    ProfileCurveValues curve = UnevenCurve(cubic);
    const std::vector<double> original = curve.Values;
    // On the boundary at half a turn, the end of the piece before it: no
    // point inside any piece to fit to. The starts it passes take its radius.
    curve.Polyline = {{-2, 0}};
    FitCurveToPolyline(curve);
    const std::size_t stride = static_cast<std::size_t>(ProfileStride(cubic));
    for (std::size_t i = 0; i < curve.Values.size(); ++i) {
      // The point lies at 4 piece widths with radius 2. The starts of pieces 0 to 3 come before it
      // and take 2, while the start of piece 4, exactly at its angle, keeps its value.
      const bool passedStart = i % stride == 0 && i / stride < 4;
      EXPECT_EQ(curve.Values[i], passedStart ? 2.0 : original[i]) << i;
    }
  }
}

TEST(ProfileCurve, FitLeavesOutPointsAtTheOrigin) {
  for (const bool cubic : {false, true}) {
    SCOPED_TRACE(cubic);
    const ProfileCurveValues known = UnevenCurve(cubic);
    ProfileCurveValues plain = known;
    plain.Polyline = SampledPolyline(known, {0, 1, 2, 3});
    ProfileCurveValues withOrigin = plain;
    // atan2 gives 0 for the origin, so such a point would count as the one with the smallest
    // angle, bringing a radius of 0 into the fit. It is tried at the front, within the samples and
    // at the end.
    withOrigin.Polyline.insert(withOrigin.Polyline.begin(), Point2D{0, 0});
    withOrigin.Polyline.insert(withOrigin.Polyline.begin() + 15, Point2D{0, 0});
    withOrigin.Polyline.push_back({0, 0});
    FitCurveToPolyline(plain);
    FitCurveToPolyline(withOrigin);
    // Compared exactly, because points that are left out must not affect the arithmetic at all.
    EXPECT_EQ(withOrigin.Values, plain.Values);
  }
}

TEST(ProfileCurve, FitWithoutUsablePointsChangesNothing) {
  // No points, points without a direction, and points that are not finite. The infinite one still
  // has a finite angle, 0, so checking the angle alone would let it through.
  const std::vector<std::vector<Point2D>> polylines = {{}, {{0, 0}, {0, 0}}, {{INFINITY, 1}, {NAN, 2}}};
  for (const auto& polyline : polylines) {
    SCOPED_TRACE(polyline.size());
    ProfileCurveValues curve = UnevenCurve(false);
    const std::vector<double> original = curve.Values;
    curve.Polyline = polyline;
    FitCurveToPolyline(curve);
    EXPECT_EQ(curve.Values, original);
  }
}

// A curve before its first reset, or with values missing, is left alone.
TEST(ProfileCurve, CurveWithoutAllItsValuesHasNothingToDrawOrChange) {
  // Four cubic pieces need 12 values and get 11. Counts of 0 and -3 describe no pieces, whatever
  // values are present.
  const ProfileCurveValues curves[] = {ProfileCurveValues{},
                                       Curve(4, true, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}),
                                       Curve(0, false, {1, 1}), Curve(-3, false, {1, 1})};
  for (const ProfileCurveValues& given : curves) {
    SCOPED_TRACE(::testing::Message() << given.PieceCount << " pieces, " << given.Values.size() << " values");
    EXPECT_TRUE(CurveLoopPoints(given).empty());
    EXPECT_TRUE(ValuePoints(given).empty());
    EXPECT_EQ(ValueDragChange(given, 1, 0.5, 0.5), 0.0);
    ProfileCurveValues curve = given;
    // An ordinary polyline with usable points, so that only the incomplete curve can be the reason
    // nothing changes.
    curve.Polyline = {{1, 1}, {-1, 1}, {-1, -1}};
    FitCurveToPolyline(curve);
    SmoothSelected(curve, 1);
    SmoothAll(curve);
    EXPECT_EQ(curve.Values, given.Values);
  }
}

TEST(ProfileCurve, SuperellipseOfOneIsTheUnitCircle) {
  const std::vector<Point2D> points = SuperellipsePoints(1.0, 1.0);
  // There are 256 steps around the circle. Index 256 is back at the start angle up to rounding,
  // and one more point at exactly (1, 0) closes the outline, which is why the loop stops before
  // the last.
  ASSERT_EQ(points.size(), 258u);
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const double theta = static_cast<double>(i) * kTwoPi / 256;
    EXPECT_NEAR(points[i].x, std::cos(theta), 1e-12) << i;
    EXPECT_NEAR(points[i].y, std::sin(theta), 1e-12) << i;
  }
  EXPECT_THAT(points.back(), testing::PointEq(Point2D{1, 0}));
}

TEST(ProfileCurve, SuperellipseStaysFiniteAtExtremeExponents) {
  // The extremes are about 0.00316 and 316.
  const double low = std::pow(10.0, -2.5);
  const double high = std::pow(10.0, 2.5);
  for (const double alpha : {low, high}) {
    for (const double beta : {low, high}) {
      SCOPED_TRACE(::testing::Message() << alpha << ' ' << beta);
      const std::vector<Point2D> points = SuperellipsePoints(alpha, beta);
      ASSERT_EQ(points.size(), 258u);
      for (const Point2D& p : points) {
        // Finiteness is asserted first, so the bounds are compared only for real numbers.
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        EXPECT_LE(std::abs(p.x), 1.0);
        // The second argument limits the height while x stays within 1, so y may reach 316 for the
        // high value but only 0.00316 for the low one.
        EXPECT_LE(std::abs(p.y), beta);
      }
    }
  }
}

}  // namespace
}  // namespace brisel
