#include "core/view_metrics.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace brisel {
namespace {

// The offsets from the centre in 64-bit integers, where no int position can
// overflow them; the division is the one the view makes.
Point3D WideViewUnits(const ViewMetrics& view, int x, int y) {
  const std::int64_t dx = std::int64_t{x} - view.ClientWidth / 2;
  const std::int64_t dy = std::int64_t{view.ClientHeight} - view.ClientHeight / 2 - y;
  return {static_cast<double>(dx) / view.PixelsPerUnitX, static_cast<double>(dy) / view.PixelsPerUnitY, 0.0};
}

struct PixelCase {
  int Width, Height;
  int X, Y;
};

// Odd client sizes halve toward zero; the extremes of int are taken as the
// desktop program's windows could report them while dragging far outside.
constexpr PixelCase kPixels[] = {
    {600, 600, 300, 300},
    {600, 600, 0, 0},
    {600, 600, 599, 599},
    {601, 401, 300, 200},
    {601, 401, 0, 401},
    {1, 1, 0, 0},
    {600, 600, INT_MIN, INT_MIN},
    {600, 600, INT_MAX, INT_MAX},
    {601, 401, INT_MIN, INT_MAX},
    {601, 401, INT_MAX, INT_MIN},
    {INT_MAX, INT_MAX, INT_MIN, INT_MIN},
};

TEST(ViewMetricsTest, ViewUnitsAreTheExactOffsetsFromTheCentreForEveryInt) {
  for (const PixelCase& c : kPixels) {
    const ViewMetrics view{c.Width, c.Height, c.Width / 10.0, c.Height / 10.0};
    const Point3D expected = WideViewUnits(view, c.X, c.Y);
    const Point3D units = ViewUnits(view, c.X, c.Y);
    EXPECT_EQ(units.x, expected.x) << c.Width << " x " << c.Height << " at " << c.X << ", " << c.Y;
    EXPECT_EQ(units.y, expected.y) << c.Width << " x " << c.Height << " at " << c.X << ", " << c.Y;
    EXPECT_EQ(units.z, 0.0);
    const Point3D sketch = SketchPlanePoint(view, c.X, c.Y, 2.0);
    EXPECT_EQ(sketch.x, expected.x / 2.0);
    EXPECT_EQ(sketch.y, expected.y / 2.0);
  }
}

TEST(ViewMetricsTest, TheCentrePixelIsTheOriginAndYGrowsUpward) {
  const ViewMetrics view{600, 600, 60.0, 60.0};
  const Point3D centre = ViewUnits(view, 300, 300);
  EXPECT_EQ(centre.x, 0.0);
  EXPECT_EQ(centre.y, 0.0);
  const Point3D upRight = ViewUnits(view, 360, 240);
  EXPECT_EQ(upRight.x, 1.0);
  EXPECT_EQ(upRight.y, 1.0);
}

}  // namespace
}  // namespace brisel
