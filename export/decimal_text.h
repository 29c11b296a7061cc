#pragma once

#include <string>

namespace brisel {

// Appends the number with six decimals, the text of printf's "%f" byte for
// byte ("-0.000000", "nan", "-inf" included) without its locale and format
// parsing: coordinates are rounded in integers, exactly, and what is too
// large for that goes through std::to_chars.
void AppendFixedSix(std::string& text, double value);

// Appends the number in decimal, as printf's "%d".
void AppendDecimal(std::string& text, long long value);

}  // namespace brisel
