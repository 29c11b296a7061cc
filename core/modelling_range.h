#pragma once

#include <charconv>
#include <cmath>
#include <string>

namespace brisel {

// Coordinates a model may use, in scene units. Far beyond it the field's sums
// lose every digit, the lattice indices overflow and Triangle's arithmetic
// breaks down, so every reader refuses such input instead of going on.
inline constexpr double kModellingRange = 1e6;

inline bool WithinModellingRange(double value) {
  return std::isfinite(value) && std::fabs(value) <= kModellingRange;
}

// The reason a reader gives for a value outside the range; the reader adds
// where it was ("line 12: ...").
inline std::string ModellingRangeText(double value) {
  // The shortest text that reads back as the value: a coordinate just past
  // the range never shows as the range's own end.
  char digits[32];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return "coordinate " + std::string(digits, static_cast<std::size_t>(end - digits)) +
         " lies outside the modelling range (-1e6 ... 1e6)";
}

}  // namespace brisel
