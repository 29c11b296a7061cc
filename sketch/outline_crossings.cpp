/*
 * Answers geometric questions about straight segments and closed polygons: whether and where
 * segments cross, and which points lie inside. The crossing tests use the signs of cross products
 * without a tolerance; TurnsStraightBack alone allows one. FindMeetings sorts segments into grid
 * cells and compares those sharing a cell, recognising neighbours by point number, not by
 * coordinates, so ClosedPolygon must number its points once each. No state is kept between calls.
 */
#include "sketch/outline_crossings.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

namespace brisel {
namespace {

double Cross(const Point2D& u, const Point2D& v) { return u.x * v.y - u.y * v.x; }

// Gives only the sign of the turn, so the product of two results is negative exactly when two
// points lie on opposite sides of the line ab.
int Orientation(const Point2D& a, const Point2D& b, const Point2D& p) {
  const double turn = Cross(b - a, p - a);
  return (turn > 0.0) - (turn < 0.0);
}

constexpr double kStraightSine = 1e-9;

struct Grid {
  Point2D Low;
  double CellWidth = 1.0;
  double CellHeight = 1.0;
  int Columns = 1;
  int Rows = 1;

  // The clamp is needed for the far edge: with x from 0 to 10 in 4 columns a cell is 2.5 wide, and
  // x = 10 gives 4, held to 3.
  int Column(double x) const { return std::clamp(static_cast<int>((x - Low.x) / CellWidth), 0, Columns - 1); }
  int Row(double y) const { return std::clamp(static_cast<int>((y - Low.y) / CellHeight), 0, Rows - 1); }
};

// Needs at least one point, since the bounds start from the first.
Grid GridFor(const PlanarSegments& segments) {
  Grid grid;
  Point2D high = segments.Points.front();
  grid.Low = high;
  for (const Point2D& p : segments.Points) {
    grid.Low = {std::min(grid.Low.x, p.x), std::min(grid.Low.y, p.y)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y)};
  }
  // Ten segments give a side of 4, so at most 16 cells.
  const int side =
      std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(segments.Ends.size())))));
  // A direction without extent gets one cell of size 1, because a size of zero would be divided by
  // in Column or Row.
  grid.Columns = high.x > grid.Low.x ? side : 1;
  grid.Rows = high.y > grid.Low.y ? side : 1;
  grid.CellWidth = high.x > grid.Low.x ? (high.x - grid.Low.x) / grid.Columns : 1.0;
  grid.CellHeight = high.y > grid.Low.y ? (high.y - grid.Low.y) / grid.Rows : 1.0;
  return grid;
}

}  // namespace

bool TurnsStraightBack(const Point2D& s, const Point2D& p, const Point2D& q) {
  const Point2D u = p - s, v = q - s;
  // The positive dot product rules out an outline that runs straight on, and a p or q equal to s.
  // With s = (0,0) and p = (2,0), q = (1,0) counts but q = (-1,0) does not.
  return Dot(u, v) > 0.0 && std::fabs(Cross(u, v)) <= kStraightSine * Length(u) * Length(v);
}

bool SegmentsCross(const Point2D& a, const Point2D& b, const Point2D& c, const Point2D& d) {
  // An end exactly on the other line has orientation 0, which makes the product 0 and the answer
  // no.
  return Orientation(a, b, c) * Orientation(a, b, d) < 0 && Orientation(c, d, a) * Orientation(c, d, b) < 0;
}

std::optional<Point2D> CrossingPoint(const Point2D& a, const Point2D& b, const Point2D& c, const Point2D& d) {
  if (!SegmentsCross(a, b, c, d)) return std::nullopt;
  const double denominator = Cross(b - a, d - c);
  // For (0,0)-(4,0) and (1,-1)-(1,1) this is 2 / 8 = 0.25, giving (1,0). The clamp keeps rounding
  // from placing the point beyond the ends of ab.
  const double t = std::clamp(Cross(c - a, d - c) / denominator, 0.0, 1.0);
  return a + t * (b - a);
}

Meetings FindMeetings(const PlanarSegments& segments) {
  Meetings found;
  if (segments.Ends.empty()) return found;
  const Grid grid = GridFor(segments);
  std::vector<std::vector<int>> cells(static_cast<std::size_t>(grid.Columns) *
                                      static_cast<std::size_t>(grid.Rows));
  for (std::size_t s = 0; s < segments.Ends.size(); ++s) {
    const Point2D& p = segments.Points[static_cast<std::size_t>(segments.Ends[s][0])];
    const Point2D& q = segments.Points[static_cast<std::size_t>(segments.Ends[s][1])];
    // A segment enters every cell its bounding box touches. A crossing lies in both boxes, so the
    // two segments share at least one cell.
    const int c0 = grid.Column(std::min(p.x, q.x)), c1 = grid.Column(std::max(p.x, q.x));
    const int r0 = grid.Row(std::min(p.y, q.y)), r1 = grid.Row(std::max(p.y, q.y));
    for (int r = r0; r <= r1; ++r) {
      for (int c = c0; c <= c1; ++c)
        cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(grid.Columns) +
              static_cast<std::size_t>(c)]
            .push_back(static_cast<int>(s));
    }
  }
  const auto point = [&](int s, int end) {
    return segments.Points[static_cast<std::size_t>(
        segments.Ends[static_cast<std::size_t>(s)][static_cast<std::size_t>(end)])];
  };
  const auto cross = [&](int s, int t) {
    const std::array<int, 2>& u = segments.Ends[static_cast<std::size_t>(s)];
    const std::array<int, 2>& v = segments.Ends[static_cast<std::size_t>(t)];
    // Neighbours along an outline meet at their shared point by design.
    for (const int end : u) {
      if (end == v[0] || end == v[1]) return false;
    }
    return SegmentsCross(point(s, 0), point(s, 1), point(t, 0), point(t, 1));
  };
  for (const std::vector<int>& cell : cells) {
    for (std::size_t i = 0; i < cell.size(); ++i) {
      for (std::size_t j = i + 1; j < cell.size(); ++j) {
        const bool sameContour = segments.Contour[static_cast<std::size_t>(cell[i])] ==
                                 segments.Contour[static_cast<std::size_t>(cell[j])];
        bool& kind = sameContour ? found.WithinContour : found.BetweenContours;
        // A pair may share several cells; once its kind of meeting is known, the costlier test is
        // skipped.
        if (!kind && cross(cell[i], cell[j])) kind = true;
        if (found.WithinContour && found.BetweenContours) return found;
      }
    }
  }
  return found;
}

PlanarSegments ClosedPolygon(const std::vector<Point2D>& points) {
  PlanarSegments polygon;
  polygon.Points = points;
  const int n = static_cast<int>(points.size());
  for (int i = 0; i < n; ++i) {
    // The last segment returns to point 0: three points give 0-1, 1-2 and 2-0.
    polygon.Ends.push_back({i, i + 1 < n ? i + 1 : 0});
    polygon.Contour.push_back(0);
  }
  return polygon;
}

std::optional<Point2D> InteriorPoint(const std::vector<Point2D>& polygon) {
  std::vector<double> heights;
  for (const Point2D& p : polygon) heights.push_back(p.y);
  std::sort(heights.begin(), heights.end());
  heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
  if (heights.size() < 2) return std::nullopt;
  const std::size_t middle = (heights.size() - 1) / 2;
  // Halfway between two neighbouring distinct heights, so the line avoids the corners: heights 0,
  // 1 and 5 give y = 3.
  const double y = 0.5 * (heights[middle] + heights[middle + 1]);
  std::vector<double> crossings;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const Point2D& a = polygon[i];
    const Point2D& b = polygon[j];
    if ((a.y > y) != (b.y > y)) crossings.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
  }
  std::sort(crossings.begin(), crossings.end());
  // The line runs between the lowest and highest corner, so a closed polygon crosses it at least
  // twice and both entries exist.
  return Point2D{0.5 * (crossings[0] + crossings[1]), y};
}

bool InsidePolygon(const Point2D& p, const std::vector<Point2D>& polygon) {
  bool inside = false;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const Point2D& a = polygon[i];
    const Point2D& b = polygon[j];
    // Comparing with > on both ends counts a corner at p's height consistently and skips level
    // edges, whose height of zero would be the divisor. Each edge passed to the right of p flips
    // the answer.
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
  }
  return inside;
}

}  // namespace brisel
