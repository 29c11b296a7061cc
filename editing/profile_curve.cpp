#include "editing/profile_curve.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

namespace brisel {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// Points drawn per piece of the curve loop.
constexpr int kLoopPointsPerPiece = 20;

double PieceAngle(const ProfileCurveValues& curve) { return kTwoPi / curve.PieceCount; }

std::size_t ValueCount(const ProfileCurveValues& curve) {
  return static_cast<std::size_t>(ProfileStride(curve.Cubic) * curve.PieceCount);
}

// A curve without a value for every piece (a default one, before any
// reset) has nothing to draw, fit, smooth or drag.
bool HasAllValues(const ProfileCurveValues& curve) {
  return curve.PieceCount >= 1 && curve.Values.size() >= ValueCount(curve);
}

double StartValue(const ProfileCurveValues& curve, int piece) {
  const int wrapped = piece == curve.PieceCount ? 0 : piece;
  return curve.Values[static_cast<std::size_t>(ProfileStride(curve.Cubic) * wrapped)];
}

double Lerp(double a, double b, double t) { return (1.0 - t) * a + t * b; }

// Where angle `theta` lies between two angles; 0 when they coincide.
double AngleParameter(double theta, double start, double end) {
  if (start == end) return 0.0;
  return (theta - start) / (end - start);
}

Point2D PolarPoint(double radius, double angle) {
  return {radius * std::cos(angle), radius * std::sin(angle)};
}

struct PolarPoint2D {
  double Radius = 0.0;
  double Angle = 0.0;
};

// The angle runs from 0 to 2π counter-clockwise; points on the positive x
// axis get 2π, as below the axis.
PolarPoint2D ToPolar(const Point2D& p) {
  const double radius = std::hypot(p.x, p.y);
  const double arc = std::acos(std::clamp(p.x / radius, -1.0, 1.0));
  return {radius, p.y > 0.0 ? arc : kTwoPi - arc};
}

// The polyline in polar form from the point of smallest angle on, wrapping
// round to the start and leaving out the point just before it, so the walk
// does not end where it began. Points at the origin have no angle and are
// left out, as are points too far out for a radius.
std::vector<PolarPoint2D> OrderedPolarPoints(const std::vector<Point2D>& polyline) {
  std::vector<PolarPoint2D> polar;
  for (const Point2D& p : polyline) {
    const PolarPoint2D point = ToPolar(p);
    if (point.Radius > 0.0 && std::isfinite(point.Radius)) polar.push_back(point);
  }
  if (polar.empty()) return polar;
  const auto first =
      std::min_element(polar.begin(), polar.end(),
                       [](const PolarPoint2D& a, const PolarPoint2D& b) { return a.Angle < b.Angle; });
  const std::size_t m = static_cast<std::size_t>(first - polar.begin());
  std::vector<PolarPoint2D> ordered(first, polar.end());
  if (m >= 1)
    ordered.insert(ordered.end(), polar.begin(), polar.begin() + static_cast<std::ptrdiff_t>(m - 1));
  return ordered;
}

// Splits the ordered points into one group per piece, each point into the
// group of the last boundary its angle passed, and sets every piece start
// that a point passes to that point's radius. Groups beyond the last piece
// are dropped; pieces no point reaches get no group.
std::vector<std::vector<PolarPoint2D>> GroupByPiece(ProfileCurveValues& curve,
                                                    const std::vector<PolarPoint2D>& ordered) {
  const int stride = ProfileStride(curve.Cubic);
  const double delta = PieceAngle(curve);
  std::vector<std::vector<PolarPoint2D>> groups(1);
  curve.Values[0] = ordered.front().Radius;
  for (const PolarPoint2D& p : ordered) {
    // The boundary at the end of the current group's piece.
    while (p.Angle > static_cast<double>(groups.size()) * delta) {
      groups.emplace_back();
      const std::size_t start = static_cast<std::size_t>(stride) * (groups.size() - 1);
      if (start < ValueCount(curve)) curve.Values[start] = p.Radius;
    }
    groups.back().push_back(p);
  }
  groups.resize(std::min(groups.size(), static_cast<std::size_t>(curve.PieceCount)));
  return groups;
}

// The least-squares inner value of a quadratic piece from a to b; none when
// the points do not determine it.
std::optional<double> QuadraticInnerValue(const std::vector<PolarPoint2D>& group, double a, double b,
                                          double pieceStart, double delta) {
  double numerator = 0.0;
  double denominator = 0.0;
  for (const PolarPoint2D& p : group) {
    const double t = (p.Angle - pieceStart) / delta;
    const double u = 1.0 - t;
    numerator += t * u * (a * u * u + b * t * t - p.Radius);
    denominator += t * t * u * u;
  }
  const double value = -numerator / (2.0 * denominator);
  if (denominator == 0.0 || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The common inner value of a cubic piece from a to b, fitted to the
// group's points up to the first one that strays well outside the piece.
std::optional<double> CubicInnerValue(const std::vector<PolarPoint2D>& group, double a, double b,
                                      double pieceStart, double delta) {
  double sumA = 0.0;
  double sumB = 0.0;
  double sumR = 0.0;
  for (const PolarPoint2D& p : group) {
    const double t = (p.Angle - pieceStart) / delta;
    if (t > 1.1 || t < -0.1) break;
    const double u = 1.0 - t;
    sumA += 3.0 * u * u * t;
    sumB += 3.0 * u * t * t;
    sumR += p.Radius - u * u * u * a - t * t * t * b;
  }
  const double denominator = sumA * sumA - sumB * sumB;
  const double value = (sumA - sumB) * sumR / denominator;
  if (denominator == 0.0 || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Moves the two neighbours of the piece start at `start` (0-based) by the
// same amount so that the start value becomes their mean.
void SmoothAt(std::vector<double>& values, std::size_t count, std::size_t start) {
  const std::size_t before = start == 0 ? count - 1 : start - 1;
  const std::size_t after = start + 1;
  const double shift = values[start] - (values[before] + values[after]) / 2.0;
  values[before] += shift;
  values[after] += shift;
}

double SignOf(double x) { return x < 0.0 ? -1.0 : 1.0; }

}  // namespace

int ProfileStride(bool cubic) { return cubic ? 3 : 2; }

double PieceRadius(const ProfileCurveValues& curve, int piece, double t) {
  const int stride = ProfileStride(curve.Cubic);
  const double a = StartValue(curve, piece);
  const double b = StartValue(curve, piece + 1);
  const double* inner = &curve.Values[static_cast<std::size_t>(stride * piece + 1)];
  if (!curve.Cubic) {
    const double u = 1.0 - t;
    return u * u * a + 2.0 * t * u * inner[0] + t * t * b;
  }
  // de Casteljau: stable for any t and the same curve as the Bernstein form.
  const double ab = Lerp(a, inner[0], t);
  const double bc = Lerp(inner[0], inner[1], t);
  const double cd = Lerp(inner[1], b, t);
  return Lerp(Lerp(ab, bc, t), Lerp(bc, cd, t), t);
}

void ResetCurve(ProfileCurveValues& curve, int pieceCount) {
  curve.PieceCount = std::clamp(pieceCount, kMinProfilePieces, kMaxProfilePieces);
  curve.Values.assign(ValueCount(curve), 1.0);
}

void SetCubic(ProfileCurveValues& curve, bool cubic) {
  curve.Cubic = cubic;
  ResetCurve(curve, curve.PieceCount);
}

std::vector<Point2D> CurveLoopPoints(const ProfileCurveValues& curve) {
  if (!HasAllValues(curve)) return {};
  const double delta = PieceAngle(curve);
  std::vector<Point2D> points;
  points.reserve(static_cast<std::size_t>(curve.PieceCount * kLoopPointsPerPiece));
  for (int k = 0; k < curve.PieceCount; ++k) {
    const double start = k * delta;
    const double end = (k + 1) * delta;
    for (int j = 0; j < kLoopPointsPerPiece; ++j) {
      const double w = 0.05 * j;
      const double angle = (1.0 - w) * start + w * end;
      points.push_back(PolarPoint(PieceRadius(curve, k, AngleParameter(angle, start, end)), angle));
    }
  }
  return points;
}

std::vector<ValuePoint> ValuePoints(const ProfileCurveValues& curve) {
  if (!HasAllValues(curve)) return {};
  const int stride = ProfileStride(curve.Cubic);
  const double delta = PieceAngle(curve);
  std::vector<ValuePoint> points;
  points.reserve(ValueCount(curve));
  for (int k = 0; k < curve.PieceCount; ++k) {
    for (int i = 0; i < stride; ++i) {
      const double angle = k * delta + i * delta / stride;
      const double value = curve.Values[static_cast<std::size_t>(stride * k + i)];
      points.push_back({PolarPoint(value, angle), i == 0});
    }
  }
  return points;
}

void FitCurveToPolyline(ProfileCurveValues& curve) {
  if (!HasAllValues(curve)) return;
  const std::vector<PolarPoint2D> ordered = OrderedPolarPoints(curve.Polyline);
  if (ordered.empty()) return;
  const std::vector<std::vector<PolarPoint2D>> groups = GroupByPiece(curve, ordered);
  const int stride = ProfileStride(curve.Cubic);
  const double delta = PieceAngle(curve);
  for (std::size_t k = 0; k < groups.size(); ++k) {
    const int piece = static_cast<int>(k);
    const double a = StartValue(curve, piece);
    const double b = StartValue(curve, piece + 1);
    const double pieceStart = piece * delta;
    const std::size_t inner = static_cast<std::size_t>(stride * piece + 1);
    if (curve.Cubic) {
      if (const std::optional<double> value = CubicInnerValue(groups[k], a, b, pieceStart, delta)) {
        curve.Values[inner] = *value;
        curve.Values[inner + 1] = *value;
      }
    } else if (const std::optional<double> value = QuadraticInnerValue(groups[k], a, b, pieceStart, delta)) {
      curve.Values[inner] = *value;
    }
  }
}

void SmoothSelected(ProfileCurveValues& curve, int selectedValue) {
  if (!HasAllValues(curve)) return;
  const std::size_t count = ValueCount(curve);
  if (selectedValue < 1 || static_cast<std::size_t>(selectedValue) > count) return;
  const std::size_t start = static_cast<std::size_t>(selectedValue - 1);
  if (start % static_cast<std::size_t>(ProfileStride(curve.Cubic)) != 0) return;
  SmoothAt(curve.Values, count, start);
}

void SmoothAll(ProfileCurveValues& curve) {
  if (!HasAllValues(curve)) return;
  const std::size_t count = ValueCount(curve);
  const std::size_t stride = static_cast<std::size_t>(ProfileStride(curve.Cubic));
  for (std::size_t start = 0; start < count; start += stride) SmoothAt(curve.Values, count, start);
}

void NormalizePolyline(std::vector<Point2D>& polyline) {
  if (polyline.empty()) return;
  const auto [left, right] = std::minmax_element(
      polyline.begin(), polyline.end(), [](const Point2D& a, const Point2D& b) { return a.x < b.x; });
  const auto [bottom, top] = std::minmax_element(
      polyline.begin(), polyline.end(), [](const Point2D& a, const Point2D& b) { return a.y < b.y; });
  const double xSum = left->x + right->x;
  const double ySum = bottom->y + top->y;
  // A vertical polyline is scaled by its height instead; a single point
  // has no size to scale.
  const double range = right->x > left->x ? right->x - left->x : top->y - bottom->y;
  if (range == 0.0) return;
  for (Point2D& p : polyline) p = {(2.0 * p.x - xSum) / range, (2.0 * p.y - ySum) / range};
}

double ValueDragChange(const ProfileCurveValues& curve, int selectedValue, double dx, double dy) {
  if (!HasAllValues(curve)) return 0.0;
  const std::size_t count = ValueCount(curve);
  if (selectedValue < 1 || static_cast<std::size_t>(selectedValue) > count) return 0.0;
  // Eight octants around the circle, by the value's place in value order.
  const std::size_t sector = 8 * static_cast<std::size_t>(selectedValue - 1) / count;
  switch (sector) {
    case 1:
    case 2:
      return dy;
    case 3:
    case 4:
      return -dx;
    case 5:
    case 6:
      return -dy;
    default:
      return dx;
  }
}

std::vector<Point2D> SuperellipsePoints(double alpha, double beta) {
  constexpr int kSamples = 256;
  const double exponent = 1.0 / alpha;
  std::vector<Point2D> points;
  points.reserve(kSamples + 2);
  for (int i = 0; i <= kSamples; ++i) {
    const double theta = i * kTwoPi / kSamples;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    points.push_back(
        {SignOf(c) * std::pow(std::abs(c), exponent), beta * SignOf(s) * std::pow(std::abs(s), exponent)});
  }
  points.push_back({1.0, 0.0});
  return points;
}

}  // namespace brisel
