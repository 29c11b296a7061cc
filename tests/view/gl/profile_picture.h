#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "core/point2d.h"
#include "editing/profile_curve.h"
#include "editing/profile_editing.h"
#include "tests/view/gl/glx_surface.h"
#include "view/profile_curve_painter.h"

namespace brisel::testing {

using Rgb = std::array<int, 3>;

// The control's colours as 8-bit channels.
inline constexpr Rgb kCurveRgb{255, 230, 0};
inline constexpr Rgb kPolylineRgb{255, 26, 51};
inline constexpr Rgb kPieceStartRgb{255, 0, 0};
inline constexpr Rgb kInnerValueRgb{0, 255, 0};
inline constexpr Rgb kSpokeRgb{0, 26, 51};
inline constexpr Rgb kBlackRgb{0, 0, 0};
inline constexpr Rgb kWhiteRgb{255, 255, 255};

// Uneven curves, within radius 1.5 of the origin.
inline ProfileCurveValues QuadraticSample() {
  return {{1.2, 0.8, 1.5, 1.1, 0.9, 1.3, 1.4, 0.7, 1.0, 1.2}, 5, false, {}};
}
inline ProfileCurveValues CubicSample() {
  return {{1.0, 1.3, 0.7, 1.4, 1.2, 0.9, 0.8, 1.0, 1.5, 1.2, 0.6, 1.1}, 4, true, {}};
}

// `count` points around the origin between radius 1.7 and 1.9, alternately
// in and out: every segment lies outside the sample curves.
inline std::vector<Point2D> Ring(int count) {
  std::vector<Point2D> points;
  for (int i = 0; i < count; ++i) {
    const double angle = 2.0 * std::numbers::pi * i / count;
    const double radius = i % 2 == 0 ? 1.7 : 1.9;
    points.push_back({radius * std::cos(angle), radius * std::sin(angle)});
  }
  return points;
}

struct PixelPosition {
  int x = 0;
  int y = 0;  // from the top
};

// The pixel a control point is drawn in: the square −2 … 2 fills the window
// after the zoom and the pan, the preview's shifted left by 0.5.
inline PixelPosition ProfilePixel(const Point2D& p, const ProfileCurveDisplay& display, int width, int height,
                                  bool preview = false) {
  const double shift = preview ? -0.5 : 0.0;
  const double ndcX = 0.5 * (display.Zoom * (p.x + display.Pan.x) + shift);
  const double ndcY = 0.5 * display.Zoom * (p.y + display.Pan.y);
  return {static_cast<int>(std::floor((ndcX + 1.0) * width / 2.0)),
          static_cast<int>(std::floor((1.0 - ndcY) * height / 2.0))};
}

// The pixels of `points` where a thin line through them can be told apart:
// inside the picture, off the axes (drawn first, they keep their pixels) and
// away from the value points.
inline std::vector<PixelPosition> ClearPixels(const std::vector<Point2D>& points,
                                              const std::vector<ValuePoint>& values,
                                              const ProfileCurveDisplay& display, int width, int height,
                                              bool preview = false) {
  const PixelPosition origin = ProfilePixel({0.0, 0.0}, display, width, height, preview);
  std::vector<PixelPosition> clear;
  for (const Point2D& p : points) {
    const PixelPosition at = ProfilePixel(p, display, width, height, preview);
    if (at.x < 2 || at.y < 2 || at.x >= width - 2 || at.y >= height - 2) continue;
    if (std::abs(at.x - origin.x) <= 2 || std::abs(at.y - origin.y) <= 2) continue;
    const bool byValue = std::any_of(values.begin(), values.end(), [&](const ValuePoint& value) {
      const PixelPosition v = ProfilePixel(value.Position, display, width, height, preview);
      return std::abs(at.x - v.x) <= 4 && std::abs(at.y - v.y) <= 4;
    });
    if (!byValue) clear.push_back(at);
  }
  return clear;
}

// An RGB picture, top row first, from a window's frame or a rendered page.
struct RgbImage {
  int Width = 0;
  int Height = 0;
  std::vector<unsigned char> Bytes;

  Rgb Pixel(int x, int y) const {
    const std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(x)) * 3;
    return {Bytes[at], Bytes[at + 1], Bytes[at + 2]};
  }

  static bool Matches(const Rgb& pixel, const Rgb& color) {
    for (std::size_t c = 0; c < 3; ++c) {
      if (std::abs(pixel[c] - color[c]) > 3) return false;
    }
    return true;
  }

  // How many pixels of the (2·radius + 1)² block around `at` show `color`;
  // those outside the picture do not.
  int CountAround(PixelPosition at, int radius, const Rgb& color) const {
    int count = 0;
    for (int y = at.y - radius; y <= at.y + radius; ++y) {
      for (int x = at.x - radius; x <= at.x + radius; ++x) {
        if (x >= 0 && y >= 0 && x < Width && y < Height && Matches(Pixel(x, y), color)) ++count;
      }
    }
    return count;
  }

  // How many pixels of the whole picture show `color`.
  int Count(const Rgb& color) const {
    return CountAround({Width / 2, Height / 2}, std::max(Width, Height), color);
  }
};

// Every clear one of `points` shows `color` within a pixel in `image`; most
// of them are clear.
inline void ExpectDrawnThrough(const RgbImage& image, const std::vector<Point2D>& points, const Rgb& color,
                               const std::vector<ValuePoint>& values, const ProfileCurveDisplay& display,
                               bool preview = false) {
  const std::vector<PixelPosition> clear =
      ClearPixels(points, values, display, image.Width, image.Height, preview);
  EXPECT_GT(clear.size(), points.size() / 2);
  for (const PixelPosition& at : clear) {
    EXPECT_GT(image.CountAround(at, 1, color), 0) << "at pixel (" << at.x << ", " << at.y << ")";
  }
}

// The surface's last frame.
inline RgbImage FrameOf(const GlxSurface& surface) {
  RgbImage image{surface.Width(), surface.Height(), {}};
  const std::size_t row = static_cast<std::size_t>(surface.Width()) * 3;
  const auto& pixels = surface.Pixels();
  for (int y = surface.Height() - 1; y >= 0; --y) {
    const auto start = pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row);
    image.Bytes.insert(image.Bytes.end(), start, start + static_cast<std::ptrdiff_t>(row));
  }
  return image;
}

}  // namespace brisel::testing
