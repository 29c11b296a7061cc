/*
 * Builds the settings rows over a DrawingItemsValues and checks their order, their kinds and the
 * edits they accept. The rows write straight into the struct they were given, so it has to outlive
 * them; a refused entry comes back as a warning naming the allowed range.
 */
#include "document/drawing_settings_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brisel {
namespace {

std::vector<std::string> Labels(const std::vector<InspectorItem*>& items) {
  std::vector<std::string> labels;
  for (const InspectorItem* item : items) labels.push_back(item->Label());
  return labels;
}

TEST(DrawingSettingsRowsTest, DrawingItemsOpenColorsClosedThenTheSizes) {
  DrawingItemsValues values;
  InspectorItemList rows;
  AddDrawingSettingsRows(rows, values);
  EXPECT_EQ(
      Labels(rows.VisibleRows()),
      (std::vector<std::string>{"Drawing Items", "Axe", "Transparent", "Axes", "Edge-In-List", "Skeleton",
                                "Circles", "Conv points", "Objects", "Triangles", "Clip plan", "Colors",
                                "Cubes Size", "View Scale", "Reference Image Opacity (%)"}));
  InspectorItem& colors = *rows.Items()[1];
  colors.SetExpanded(true);
  // Opening the colours adds their four children to the 15 rows seen before, which makes 19.
  EXPECT_EQ(Labels(rows.VisibleRows()).size(), 19u);
  for (const auto& color : colors.Children())
    EXPECT_EQ(color->Kind(), InspectorKind::Color) << color->Label();
  EXPECT_EQ(colors.Children()[3]->Label(), "Conv points");
}

TEST(DrawingSettingsRowsTest, RowsEditTheDialogsValuesWithinTheirRanges) {
  DrawingItemsValues values;
  InspectorItemList rows;
  AddDrawingSettingsRows(rows, values);
  InspectorItem& axe = *rows.Items()[0]->Children()[0];
  InspectorItem& cubeSize = *rows.Items()[2];
  InspectorItem& viewScale = *rows.Items()[3];
  EXPECT_TRUE(rows.CommitItem(axe, std::string("-1")).Accepted);
  EXPECT_EQ(values.Axis, -1);
  // Zero is refused because the lower limit is the smallest normal positive float, so only sizes
  // above zero get through.
  EXPECT_EQ(rows.CommitItem(cubeSize, std::string("0")).Warning,
            "Please enter a number between 1.17549e-38 and 3.40282e+38.");
  EXPECT_TRUE(rows.CommitItem(cubeSize, std::string("0.25")).Changed);
  EXPECT_EQ(values.CubeSize, 0.25f);
  EXPECT_EQ(rows.CommitItem(viewScale, std::string("-2")).Warning,
            "Please enter a number between 2.2250738585072e-308 and 1.79769313486232e+308.");
  InspectorItem& opacity = *rows.Items()[4];
  EXPECT_EQ(rows.CommitItem(opacity, std::string("101")).Warning,
            "Please enter an integer between 0 and 100.");
  EXPECT_TRUE(rows.CommitItem(opacity, std::string("0")).Changed);
  EXPECT_EQ(values.ReferenceOpacity, 0);
  // A colour row takes a number where the others take text. Its child index is also the index into
  // Colors, so child 2 changes Colors[2].
  EXPECT_TRUE(rows.CommitItem(*rows.Items()[1]->Children()[2], std::uint32_t{0x123456}).Changed);
  EXPECT_EQ(values.Colors[2], 0x123456u);
}

}  // namespace
}  // namespace brisel
