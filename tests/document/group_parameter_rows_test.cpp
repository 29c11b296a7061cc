/*
 * Pins down the rows that AddGroupParameterRows appends to an inspector list: their order, labels,
 * kinds, number formats and ranges. The rows work on the GroupParameterValues passed in, so a
 * commit through the list shows up in that struct, and the struct has to outlive the rows.
 */
#include "document/group_parameter_rows.h"

#include <gtest/gtest.h>

#include <string>

namespace brisel {
namespace {

TEST(GroupParameterRowsTest, RowsComeInOrderWithTheirKindsFormatsAndRanges) {
  GroupParameterValues values;
  // Differs from the default of 1, so the row must show the value handed in.
  values.Sign = -1;
  InspectorItemList rows;
  AddGroupParameterRows(rows, values);
  struct Row {
    const char* Label;
    InspectorKind Kind;
    const char* Shown;
    double Minimum;
    double Maximum;
  };
  // The smallest value of the three Double shape rows is the smallest positive normal double, not
  // the most negative one, so these rows refuse zero and negative numbers. Mat Alpha has the float
  // counterparts, written as the doubles they widen to, which lets the limits be compared exactly.
  const Row expected[] = {
      {"Alpha_x(flatness)", InspectorKind::Double, "1.0000", 2.2250738585072014e-308,
       1.7976931348623157e+308},
      {"Alpha_y(flatness)", InspectorKind::Double, "1.0000", 2.2250738585072014e-308,
       1.7976931348623157e+308},
      {"Beta(shape)", InspectorKind::Double, "1.0000", 2.2250738585072014e-308, 1.7976931348623157e+308},
      {"Sign(influence)", InspectorKind::Double, "-1.00000", -100, 10},
      {"S(Conv Param)", InspectorKind::Double, "500.00000", 0, 10000},
      {"Scale", InspectorKind::Bool, "", 0, 0},
      {"Model", InspectorKind::Int, "0", -2147483648.0, 2147483647.0},
      {"Mat Alpha", InspectorKind::Float, "1.0  ", 1.1754943508222875e-38, 3.4028234663852886e+38},
      {"Mat Color", InspectorKind::Color, "", 0, 0},
  };
  // Has to be an ASSERT: with fewer rows than expected the loop below would index past the end.
  ASSERT_EQ(rows.Items().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const InspectorItem& item = *rows.Items()[i];
    EXPECT_EQ(item.Label(), expected[i].Label);
    EXPECT_EQ(item.Kind(), expected[i].Kind) << expected[i].Label;
    EXPECT_EQ(item.DisplayText(), expected[i].Shown) << expected[i].Label;
    EXPECT_EQ(item.Minimum(), expected[i].Minimum) << expected[i].Label;
    EXPECT_EQ(item.Maximum(), expected[i].Maximum) << expected[i].Label;
  }
}

TEST(GroupParameterRowsTest, RowsEditTheDialogsValues) {
  GroupParameterValues values;
  InspectorItemList rows;
  AddGroupParameterRows(rows, values);
  // Rows are picked by position: 3 is Sign, 5 is Scale and 8 is Mat Color, so a row inserted
  // earlier shifts them. Here 11 exceeds the maximum of 10 and Sign keeps its 1.
  EXPECT_EQ(rows.CommitItem(*rows.Items()[3], std::string("11")).Warning,
            "Please enter a number between -100 and 10.");
  EXPECT_EQ(values.Sign, 1.0);
  EXPECT_TRUE(rows.CommitItem(*rows.Items()[3], std::string("2")).Changed);
  EXPECT_TRUE(rows.CommitItem(*rows.Items()[5], true).Changed);
  EXPECT_TRUE(rows.CommitItem(*rows.Items()[8], std::uint32_t{0x00d7ff}).Changed);
  EXPECT_EQ(values.Sign, 2.0);
  EXPECT_TRUE(values.Scale);
  EXPECT_EQ(values.MatColor, 0x00d7ffu);
}

}  // namespace
}  // namespace brisel
