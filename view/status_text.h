#pragma once

#include <string>

#include "core/notices.h"

namespace brisel {

// A number with four significant digits and no exponent: 1.234, 12.34,
// 0.5000, -2.500, 0.05000, 12350.
std::string FormatFourDigits(double value);

// "x: 1.234 y: -2.500": the sketch-plane position under the cursor.
std::string SketchStatusText(double x, double y);

// What the status bar says after an operation that polygonized: "The surface
// was cut at the polygonizer's bounds; raise the cube bounds" when a
// polygonization among its notices told that (the mesh is open there), else
// nothing.
std::string PolygonizeStatusText(const Notices& notices);

}  // namespace brisel
