/*
 * Paints the splash and About pictures pixel by pixel. Field sums a smooth falloff around the
 * sticks of a fixed figure, and RenderFigure shows a lit surface where that sum exceeds a
 * threshold and a background gradient elsewhere. Both pictures share this renderer; the splash
 * moves the figure to the right and then draws its text over the result.
 */
#include "app/generated_pictures.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace brisel {
namespace {

// A little figure of line primitives in unit coordinates (x right, y down),
// blended the way the program blends its skeletons.
struct Stick {
  double X0, Y0, X1, Y1, Radius;
};

constexpr std::array kFigure{
    Stick{0.50, 0.22, 0.50, 0.22, 0.11},                                       // head
    Stick{0.50, 0.36, 0.50, 0.62, 0.10},                                       // body
    Stick{0.50, 0.42, 0.30, 0.56, 0.05},                                       // arms
    Stick{0.50, 0.42, 0.70, 0.30, 0.05}, Stick{0.50, 0.62, 0.38, 0.88, 0.06},  // legs
    Stick{0.50, 0.62, 0.63, 0.88, 0.06},
};

double Field(double x, double y) {
  double sum = 0.0;
  for (const Stick& s : kFigure) {
    const double dx = s.X1 - s.X0;
    const double dy = s.Y1 - s.Y0;
    const double length2 = dx * dx + dy * dy;
    // t places the nearest point along the stick, clamped to its ends so that they come out round.
    // The head has zero length, and t = 0 then avoids a division by zero.
    const double t =
        length2 > 0.0 ? std::clamp(((x - s.X0) * dx + (y - s.Y0) * dy) / length2, 0.0, 1.0) : 0.0;
    const double ex = x - (s.X0 + t * dx);
    const double ey = y - (s.Y0 + t * dy);
    // A stick adds 1 on its axis and about 0.37 at one Radius. With the threshold of 0.45 a lone
    // stick's surface lies at about 0.89 Radius, and overlapping sticks swell into each other.
    sum += std::exp(-(ex * ex + ey * ey) / (s.Radius * s.Radius));
  }
  return sum;
}

// The clamp keeps bright highlights from wrapping round in the byte, and 0.5 rounds to nearest.
unsigned char Channel(double v) { return static_cast<unsigned char>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); }

// The figure fills the picture's height, centred on `centreX` (0..1 of the width).
wxImage RenderFigure(int width, int height, double centreX) {
  constexpr double kIso = 0.45;
  wxImage image(width, height);
  const double unit = height;
  // Puts the figure's x = 0.5 at centreX: 400 by 200 with 0.80 gives an offset of 220, so pixel
  // 320 maps to (320 - 220) / 200 = 0.5.
  const double offsetX = centreX * width - 0.5 * unit;
  const double step = 1.0 / unit;
  for (int py = 0; py < height; ++py) {
    for (int px = 0; px < width; ++px) {
      const double x = (px - offsetX) / unit;
      const double y = static_cast<double>(py) / unit;
      const double f = Field(x, y);
      // Background: a dark blue gradient.
      double r = 0.08;
      double g = 0.12 + 0.10 * (1.0 - y);
      double b = 0.28 + 0.25 * (1.0 - y);
      if (f > kIso) {
        // Shade the bulge sqrt(f - iso) as a height field lit from the upper left.
        const auto h = [](double v) { return std::sqrt(std::max(0.0, v - kIso)); };
        // Central differences, one pixel to either side. A neighbour outside the figure counts as
        // height 0, because h never takes the root of a negative number.
        const double gx = (h(Field(x + step, y)) - h(Field(x - step, y))) / (2 * step);
        const double gy = (h(Field(x, y + step)) - h(Field(x, y - step))) / (2 * step);
        const double nx = -gx * 0.04;
        const double ny = -gy * 0.04;
        const double norm = std::sqrt(nx * nx + ny * ny + 1.0);
        const double lx = -0.45, ly = -0.55, lz = 0.70;
        // The light vector's squared length is 0.995, near enough to 1 that only the normal is
        // divided by its length.
        const double diffuse = std::max(0.0, (nx * lx + ny * ly + lz) / norm);
        // The half vector lies between the light and a viewer straight ahead at (0, 0, 1), hence
        // lz + 1.0.
        const double half =
            std::max(0.0, (nx * lx + ny * ly + (lz + 1.0)) /
                              (norm * std::sqrt(lx * lx + ly * ly + (lz + 1.0) * (lz + 1.0))));
        const double specular = std::pow(half, 40.0);
        r = 0.15 + 0.85 * diffuse + specular;
        g = 0.12 + 0.72 * diffuse + specular;
        b = 0.02 + 0.05 * diffuse + specular;
      }
      image.SetRGB(px, py, Channel(r), Channel(g), Channel(b));
    }
  }
  return image;
}

}  // namespace

wxBitmap SplashPicture(int width, int height) {
  wxBitmap bitmap(RenderFigure(width, height, 0.80));
  wxMemoryDC dc(bitmap);
  dc.SetTextForeground(*wxWHITE);
  dc.SetFont(wxFontInfo(height / 9).Bold().Family(wxFONTFAMILY_SWISS));
  dc.DrawText("Brisel 1.0", width / 16, height / 3);
  dc.SetFont(wxFontInfo(height / 28).Family(wxFONTFAMILY_SWISS));
  dc.DrawText("Sketch an outline, get a smooth solid", width / 16, height / 3 + height / 6);
  // Releases the bitmap from the DC, which also completes the drawing, before it is handed out.
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

wxBitmap AboutPicture(int width, int height) { return wxBitmap(RenderFigure(width, height, 0.5)); }

}  // namespace brisel
