#include "export/decimal_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace brisel {
namespace {

// Magnitudes below this have at most 2^63 millionths and take the integer path.
constexpr double kIntegerPathLimit = 9.0e12;
// GCC's and Clang's 128-bit integer, outside ISO C++.
__extension__ typedef unsigned __int128 Wide;

// The magnitude in millionths, rounded as printf rounds: to nearest, ties to
// even, from the exact binary value. With value = m * 2^e (m of 53 bits) the
// millionths are m * 15625 * 2^(e + 6), a 67-bit product shifted, so 128-bit
// integers hold it without loss.
std::uint64_t RoundedMillionths(double magnitude) {
  constexpr int kFractionBits = std::numeric_limits<double>::digits - 1;
  constexpr int kExponentBias = std::numeric_limits<double>::max_exponent - 1 + kFractionBits;
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const auto biased = static_cast<int>(bits >> kFractionBits);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << kFractionBits) - 1);
  int exponent = 1 - kExponentBias;  // subnormal numbers
  if (biased != 0) {
    mantissa |= std::uint64_t{1} << kFractionBits;
    exponent = biased - kExponentBias;
  }
  const Wide product = static_cast<Wide>(mantissa) * 15625u;
  const int shift = exponent + 6;
  if (shift >= 0) return static_cast<std::uint64_t>(product << shift);
  // The product has fewer than 68 bits: shifted further it is below a half.
  if (-shift > 68) return 0;
  const auto drop = static_cast<unsigned>(-shift);
  const auto kept = static_cast<std::uint64_t>(product >> drop);
  const Wide rest = product & ((Wide{1} << drop) - 1);
  const Wide half = Wide{1} << (drop - 1);
  return rest > half || (rest == half && (kept & 1u) != 0) ? kept + 1 : kept;
}

}  // namespace

char* WriteFixedSix(char* out, double value) {
  if (!(std::fabs(value) < kIntegerPathLimit)) {
    // Huge numbers, infinities and NaN: the library's exact conversion.
    return std::to_chars(out, out + kDecimalTextCapacity, value, std::chars_format::fixed, 6).ptr;
  }
  // Written from the last decimal backwards, then moved into place.
  std::array<char, std::numeric_limits<std::uint64_t>::digits10 + 4> digits;
  std::uint64_t millionths = RoundedMillionths(std::fabs(value));
  char* first = digits.data() + digits.size();
  for (int k = 0; k < 6; ++k, millionths /= 10) *--first = static_cast<char>('0' + millionths % 10);
  *--first = '.';
  do {
    *--first = static_cast<char>('0' + millionths % 10);
    millionths /= 10;
  } while (millionths != 0);
  if (std::signbit(value)) *--first = '-';
  return std::copy(first, digits.data() + digits.size(), out);
}

char* WriteDecimal(char* out, long long value) {
  return std::to_chars(out, out + kDecimalTextCapacity, value).ptr;
}

}  // namespace brisel
