/*
 * Compares planar points and sorts a point into its place relative to a directed segment.
 */
#include "core/point2d.h"

namespace brisel {

bool ApproxEqual(const Point2D& a, const Point2D& b) {
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  return dx > -0.0001 && dx < 0.0001 && dy > -0.0001 && dy < 0.0001;
}

PointSide Classify(const Point2D& p, const Point2D& a, const Point2D& b) {
  const Point2D d = b - a;
  const Point2D e = p - a;
  const double cross = d.x * e.y - d.y * e.x;
  if (cross > 0.0) return PointSide::Left;
  if (cross < 0.0) return PointSide::Right;
  // On the line itself, the exact tests win over the tolerant ones: with a = (0, 0) and b = (2,
  // 0), p = (-0.00001, 0) is Behind, not Origin.
  if (d.x * e.x < 0.0 || d.y * e.y < 0.0) return PointSide::Behind;
  if (Length(e) > Length(d)) return PointSide::Beyond;
  if (ApproxEqual(a, p)) return PointSide::Origin;
  if (ApproxEqual(b, p)) return PointSide::Destination;
  return PointSide::Between;
}

}  // namespace brisel
