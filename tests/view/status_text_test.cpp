#include "view/status_text.h"

#include <gtest/gtest.h>

namespace brisel {
namespace {

TEST(FormatFourDigits, PrintsFourSignificantDigitsWithoutExponent) {
  const std::pair<double, const char*> cases[] = {
      {1.234, "1.234"},  {12.34, "12.34"}, {0.5, "0.5000"},     {-2.5, "-2.500"},  {0.0, "0.0000"},
      {0.05, "0.05000"}, {123.4, "123.4"}, {-0.25, "-0.2500"},  {9.9996, "10.00"}, {12346.0, "12350"},
      {1234.0, "1234"},  {1.0, "1.000"},   {-4.99999, "-5.000"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(FormatFourDigits(value), text) << value;
}

TEST(SketchStatusText, LabelsBothCoordinates) {
  EXPECT_EQ(SketchStatusText(1.25, -0.5), "x: 1.250 y: -0.5000");
}

}  // namespace
}  // namespace brisel
