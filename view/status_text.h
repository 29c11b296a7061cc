#pragma once

#include <string>

namespace brisel {

// A number with four significant digits and no exponent: 1.234, 12.34,
// 0.5000, -2.500, 0.05000, 12350.
std::string FormatFourDigits(double value);

// "x: 1.234 y: -2.500": the sketch-plane position under the cursor.
std::string SketchStatusText(double x, double y);

}  // namespace brisel
