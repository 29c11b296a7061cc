#include "view/status_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace brisel {

std::string FormatFourDigits(double value) {
  if (!std::isfinite(value)) return std::to_string(value);
  // printf rounds the mantissa; the digits are then placed by hand.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3e", std::fabs(value));
  const std::string digits{buffer[0], buffer[2], buffer[3], buffer[4]};
  const int pointPosition = value == 0.0 ? 0 : std::atoi(buffer + 6) + 1;  // digits before the point

  std::string text = value < 0.0 ? "-" : "";
  if (pointPosition <= 0) {
    text += "0." + std::string(static_cast<std::size_t>(-pointPosition), '0') + digits;
  } else if (pointPosition < 4) {
    text += digits.substr(0, static_cast<std::size_t>(pointPosition)) + "." +
            digits.substr(static_cast<std::size_t>(pointPosition));
  } else {
    text += digits + std::string(static_cast<std::size_t>(pointPosition - 4), '0');
  }
  return text;
}

std::string SketchStatusText(double x, double y) {
  return "x: " + FormatFourDigits(x) + " y: " + FormatFourDigits(y);
}

}  // namespace brisel
