#pragma once

#include <cmath>

namespace brisel {

// A planar point or vector in the viewing plane.
struct Point2D {
  double x = 0.0;
  double y = 0.0;
};

inline Point2D operator+(const Point2D& a, const Point2D& b) { return {a.x + b.x, a.y + b.y}; }
inline Point2D operator-(const Point2D& a, const Point2D& b) { return {a.x - b.x, a.y - b.y}; }
inline Point2D operator*(double s, const Point2D& a) { return {s * a.x, s * a.y}; }
inline double Dot(const Point2D& a, const Point2D& b) { return a.x * b.x + a.y * b.y; }
inline double Length(const Point2D& a) { return std::sqrt(a.x * a.x + a.y * a.y); }
// A zero vector is not guarded; callers that can meet one check first.
inline Point2D Normalized(const Point2D& a) { return (1.0 / Length(a)) * a; }

// Both differences strictly inside (-0.0001, 0.0001).
bool ApproxEqual(const Point2D& a, const Point2D& b);

enum class PointSide {
  Left = 0,
  Right = 1,
  Beyond = 2,
  Behind = 3,
  Between = 4,
  Origin = 5,
  Destination = 6
};

// Side of p relative to the directed segment a -> b. The left/right and
// behind tests are exact; only Origin/Destination use ApproxEqual.
PointSide Classify(const Point2D& p, const Point2D& a, const Point2D& b);

}  // namespace brisel
