#pragma once

#include <array>
#include <optional>
#include <vector>

#include "core/point2d.h"

namespace brisel {

// Straight segments between numbered points, each on a numbered contour.
// Segments that share a point number are neighbours along an outline and
// meet there by design.
struct PlanarSegments {
  std::vector<Point2D> Points;
  std::vector<std::array<int, 2>> Ends;  // point numbers
  std::vector<int> Contour;              // one per segment
};

// Which kinds of meeting the segments have: two segments of one contour, or
// of two different contours, that cross or touch (see SegmentsCross).
struct Meetings {
  bool WithinContour = false;
  bool BetweenContours = false;
};

// All pairs are looked at through a grid of about one cell per segment, so
// outlines of thousands of points take a few milliseconds.
Meetings FindMeetings(const PlanarSegments& segments);

// Whether the edges from s to p and from s to q run the same way: the
// outline turns straight back at s. Drawn by hand such a turn is never
// exactly straight in floating point, so a sine within 1e-9 of zero counts.
bool TurnsStraightBack(const Point2D& s, const Point2D& p, const Point2D& q);

// Whether the segments ab and cd cross: each has the other's ends strictly
// on either side. Touching, and parallel pieces that overlap (a zero-width
// spike), do not count: the triangulation splits segments at the points
// that lie on them and the outline stays sound.
bool SegmentsCross(const Point2D& a, const Point2D& b, const Point2D& c, const Point2D& d);

// The point where ab and cd cross; none when they do not.
std::optional<Point2D> CrossingPoint(const Point2D& a, const Point2D& b, const Point2D& c, const Point2D& d);

// The closed polygon through the points in order, as numbered segments of contour 0.
PlanarSegments ClosedPolygon(const std::vector<Point2D>& points);

// A point strictly inside the closed polygon: the middle of the first
// stretch inside it along a horizontal line that passes no corner. None for
// a polygon without height.
std::optional<Point2D> InteriorPoint(const std::vector<Point2D>& polygon);

// Whether p lies strictly inside the closed polygon (even-odd rule).
bool InsidePolygon(const Point2D& p, const std::vector<Point2D>& polygon);

}  // namespace brisel
