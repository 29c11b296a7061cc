/*
 * Builds the settings dialog as two categories followed by three single rows, each value row bound
 * to one member of the values. The order of the calls is the order of the rows.
 */
#include "document/drawing_settings_rows.h"

namespace brisel {

void AddDrawingSettingsRows(InspectorRows& rows, DrawingItemsValues& values) {
  // The category's children are added before the next AddItem, so this reference is not used once
  // another top-level row exists.
  InspectorItem& items = rows.AddItem(InspectorItem::Category("Drawing Items", true));
  // Any int may be entered, because ApplyDrawingItems reduces it modulo 3.
  rows.AddChild(items, InspectorItem::Int("Axe", values.Axis, kAnyInt.Minimum, kAnyInt.Maximum));
  rows.AddChild(items, InspectorItem::Bool("Transparent", values.Transparent));
  rows.AddChild(items, InspectorItem::Bool("Axes", values.Axes));
  rows.AddChild(items, InspectorItem::Bool("Edge-In-List", values.EdgeInList));
  rows.AddChild(items, InspectorItem::Bool("Skeleton", values.Skeleton));
  rows.AddChild(items, InspectorItem::Bool("Circles", values.Circles));
  rows.AddChild(items, InspectorItem::Bool("Conv points", values.ConvPoints));
  rows.AddChild(items, InspectorItem::Bool("Objects", values.Objects));
  rows.AddChild(items, InspectorItem::Bool("Triangles", values.Triangles));
  rows.AddChild(items, InspectorItem::Bool("Clip plan", values.ClipPlane));
  InspectorItem& colors = rows.AddItem(InspectorItem::Category("Colors", false));
  // Paired with values.Colors by index, so the labels must follow the array's order and match its
  // length.
  const char* const colorLabels[] = {"Edge", "Edge Points", "Skeleton", "Conv points"};
  for (std::size_t i = 0; i < values.Colors.size(); ++i)
    rows.AddChild(colors, InspectorItem::Color(colorLabels[i], values.Colors[i]));
  rows.AddItem(
      InspectorItem::Float("Cubes Size", values.CubeSize, kPositiveFloat.Minimum, kPositiveFloat.Maximum));
  rows.AddItem(InspectorItem::Double("View Scale", values.ViewScale, kPositiveDouble.Minimum,
                                     kPositiveDouble.Maximum));
  // The same range to which ApplyDrawingItems clamps the opacity.
  rows.AddItem(InspectorItem::Int("Reference Image Opacity (%)", values.ReferenceOpacity, 0, 100));
}

}  // namespace brisel
