#pragma once

#include <cstddef>
#include <limits>

namespace brisel {

// Room enough for any number either function writes: a sign, 309 integer
// digits, the point and six decimals.
inline constexpr std::size_t kDecimalTextCapacity = std::numeric_limits<double>::max_exponent10 + 1 + 9;

// Writes the number with six decimals at `out` and returns the end: the
// text of printf's "%f" byte for byte ("-0.000000", "nan", "-inf" included)
// without its locale and format parsing. Coordinates are rounded in
// integers, exactly; what is too large for that goes through std::to_chars.
char* WriteFixedSix(char* out, double value);

// Writes the number in decimal at `out`, as printf's "%d", and returns the end.
char* WriteDecimal(char* out, long long value);

}  // namespace brisel
