#pragma once

#include <cmath>
#include <initializer_list>
#include <numbers>
#include <utility>
#include <vector>

#include "core/point3d.h"

// Paths of mouse gestures as the tests make them. The expectations depend on
// these exact points, so every rounding is spelled out.
namespace brisel::testing {

// A client pixel as the view's input takes it: origin top left, y down.
struct Pixel {
  int X;
  int Y;
};

// A closed ellipse of half axes rx, ry around (cx, cy) in the caller's plane,
// from angle 0 upwards in `steps` equal steps of angle and back onto its
// first point, as a person sketching an outline releases where they began.
// Each point goes through `at`, which turns it into the pixel the test drives.
template <class At>
std::vector<Pixel> EllipsePath(const At& at, double cx, double cy, double rx, double ry, int steps) {
  std::vector<Pixel> path;
  for (int i = 0; i <= steps; ++i) {
    const double a = 2.0 * std::numbers::pi * i / steps;
    path.push_back(at(cx + rx * std::cos(a), cy + ry * std::sin(a)));
  }
  return path;
}

// The outline the session tests sketch on a 600 x 600 view: 48 points of the
// ellipse of half axes 120 x 50 round its centre, each rounded to the nearest
// pixel, not closed; the stroke is released at kSessionEllipseRelease.
inline std::vector<Pixel> SessionEllipse() {
  constexpr int kPoints = 48;
  std::vector<Pixel> path;
  for (int i = 0; i < kPoints; ++i) {
    const double a = 2.0 * std::numbers::pi * i / kPoints;
    path.push_back({static_cast<int>(std::lround(300 + 120 * std::cos(a))),
                    static_cast<int>(std::lround(300 + 50 * std::sin(a)))});
  }
  return path;
}
inline constexpr Pixel kSessionEllipseRelease{420, 301};

// The straight path in whole pixels from `from` to `to`, both ends
// included: point i is `from` moved by i/steps of the way, each coordinate
// divided toward zero.
inline std::vector<Pixel> PixelLine(Pixel from, Pixel to, int steps) {
  std::vector<Pixel> path;
  for (int i = 0; i <= steps; ++i)
    path.push_back({from.X + (to.X - from.X) * i / steps, from.Y + (to.Y - from.Y) * i / steps});
  return path;
}

// A stroke as sampled, in the plane z = 0.
inline std::vector<Point3D> Points(std::initializer_list<std::pair<double, double>> xy) {
  std::vector<Point3D> points;
  for (const auto& [x, y] : xy) points.push_back({x, y, 0.0});
  return points;
}

}  // namespace brisel::testing
