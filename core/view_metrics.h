#pragma once

#include "core/point3d.h"

namespace brisel {

// The view's pixel geometry: client size and pixels per scene unit.
struct ViewMetrics {
  int ClientWidth = 0;
  int ClientHeight = 0;
  double PixelsPerUnitX = 0.0;  // ClientWidth / ViewWidth
  double PixelsPerUnitY = 0.0;  // ClientHeight / ViewHeight
};

// A window pixel (origin top left, y down) in view units of the screen plane;
// the halving of the client size is integer halving toward zero. The offsets
// from the centre are taken in double: any int position is exact there and
// cannot overflow, and positions int could hold give the same values.
inline Point3D ViewUnits(const ViewMetrics& view, int x, int y) {
  const double centreX = view.ClientWidth / 2;
  const double heightAboveCentre = view.ClientHeight - view.ClientHeight / 2;
  return {(static_cast<double>(x) - centreX) / view.PixelsPerUnitX,
          (heightAboveCentre - static_cast<double>(y)) / view.PixelsPerUnitY, 0.0};
}

// Sketch strokes also divide by the zoom so a stroke stays under the cursor.
inline Point3D SketchPlanePoint(const ViewMetrics& view, int x, int y, double viewScale) {
  const Point3D p = ViewUnits(view, x, y);
  return {p.x / viewScale, p.y / viewScale, 0.0};
}

}  // namespace brisel
