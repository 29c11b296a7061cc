#include "export/decimal_text.h"

#include <array>
#include <charconv>
#include <limits>

namespace brisel {
namespace {

// The longest fixed text of a double: sign, 309 integer digits, the point
// and six decimals.
constexpr std::size_t kFixedCapacity = std::numeric_limits<double>::max_exponent10 + 1 + 9;

}  // namespace

void AppendFixedSix(std::string& text, double value) {
  std::array<char, kFixedCapacity> digits;
  const std::to_chars_result written =
      std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed, 6);
  text.append(digits.data(), written.ptr);
}

void AppendDecimal(std::string& text, long long value) {
  std::array<char, std::numeric_limits<long long>::digits10 + 2> digits;
  const std::to_chars_result written = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  text.append(digits.data(), written.ptr);
}

}  // namespace brisel
