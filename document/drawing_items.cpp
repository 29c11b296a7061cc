/*
 * Copies the dialog's values out of the scene and document and back again. One table pairs each
 * flag with its display member and both directions walk it, so a pair added there is carried both
 * ways. On the way back the opacity is clamped, while an unusable cube size or view scale leaves
 * the stored value alone.
 */
#include "document/drawing_items.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace brisel {
namespace {

constexpr float kDrawingItemsBoundsSpan = 15.0f;
// The first float past every int.
constexpr float kIntLimit = 2147483648.0f;

std::array<std::uint32_t, 4> ColorsOf(const DrawingItemColors& colors) {
  return {colors.Edge, colors.EdgePoints, colors.Skeleton, colors.ConvPoints};
}

// The nine flags of the dialog and the display member each mirrors.
constexpr std::pair<bool DrawingItemsValues::*, bool DisplayState::*> kFlags[] = {
    {&DrawingItemsValues::Transparent, &DisplayState::Transparent},
    {&DrawingItemsValues::Axes, &DisplayState::ShowAxes},
    {&DrawingItemsValues::ClipPlane, &DisplayState::ClipPlane},
    {&DrawingItemsValues::Circles, &DisplayState::ShowCircles},
    {&DrawingItemsValues::ConvPoints, &DisplayState::ShowConvPoints},
    {&DrawingItemsValues::EdgeInList, &DisplayState::ShowEdgeInList},
    {&DrawingItemsValues::Objects, &DisplayState::ShowObjects},
    {&DrawingItemsValues::Skeleton, &DisplayState::ShowSkeleton},
    {&DrawingItemsValues::Triangles, &DisplayState::ShowTriangles},
};

// The inverse of ColorsOf: both must keep the order edge, edge points, skeleton, conv points, or
// colours change places on OK.
DrawingItemColors ItemColorsOf(const std::array<std::uint32_t, 4>& colors) {
  return {colors[0], colors[1], colors[2], colors[3]};
}

}  // namespace

DrawingItemsValues DrawingItemsDialogValues(const Scene& scene, const DocumentState& document) {
  const DisplayState& display = document.Display;
  DrawingItemsValues values;
  for (const auto& [flag, shown] : kFlags) values.*flag = display.*shown;
  values.Axis = document.Selection.AxisSelector;
  values.Colors = ColorsOf(display.ItemColors);
  values.CubeSize = scene.CubeSize;
  values.ViewScale = document.Camera.ViewScale;
  values.ReferenceOpacity = display.ReferenceImage.OpacityPercent;
  return values;
}

void ApplyDrawingItems(const DrawingItemsValues& values, Scene& scene, DocumentState& document) {
  DisplayState& display = document.Display;
  for (const auto& [flag, shown] : kFlags) display.*shown = values.*flag;
  display.ItemColors = ItemColorsOf(values.Colors);
  // The remainder takes the sign of the entry: 5 gives 2 and -4 gives -1.
  document.Selection.AxisSelector = values.Axis % 3;
  display.ReferenceImage.OpacityPercent = std::clamp(values.ReferenceOpacity, 0, 100);

  if (std::isfinite(values.CubeSize) && values.CubeSize > 0.0f) {
    const float bounds = kDrawingItemsBoundsSpan / values.CubeSize;
    // Tested before the cast, because converting a float beyond int's range is undefined. A size
    // of 1e-9 gives about 1.5e10 and changes neither member; 0.4 gives 37.5, stored as 37. Size
    // and bounds change together so that they stay matched.
    if (bounds < kIntLimit) {
      scene.CubeSize = values.CubeSize;
      scene.CubeBounds = static_cast<int>(bounds);
    }
  }
  if (std::isfinite(values.ViewScale) && values.ViewScale > 0.0) document.Camera.ViewScale = values.ViewScale;
}

}  // namespace brisel
