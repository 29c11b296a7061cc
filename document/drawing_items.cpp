#include "document/drawing_items.h"

#include <cmath>

namespace brisel {
namespace {

constexpr float kDrawingItemsBoundsSpan = 15.0f;
// The first float past every int.
constexpr float kIntLimit = 2147483648.0f;

std::array<std::uint32_t, 4> ColorsOf(const DrawingItemColors& colors) {
  return {colors.Edge, colors.EdgePoints, colors.Skeleton, colors.ConvPoints};
}

DrawingItemColors ItemColorsOf(const std::array<std::uint32_t, 4>& colors) {
  return {colors[0], colors[1], colors[2], colors[3]};
}

}  // namespace

DrawingItemsValues DrawingItemsDialogValues(const Scene& scene, const DocumentState& document) {
  const DisplayState& display = document.Display;
  DrawingItemsValues values;
  values.Transparent = display.Transparent;
  values.Axes = display.ShowAxes;
  values.ClipPlane = display.ClipPlane;
  values.Circles = display.ShowCircles;
  values.ConvPoints = display.ShowConvPoints;
  values.EdgeInList = display.ShowEdgeInList;
  values.Objects = display.ShowObjects;
  values.Skeleton = display.ShowSkeleton;
  values.Triangles = display.ShowTriangles;
  values.Axis = document.Selection.AxisSelector;
  values.Colors = ColorsOf(display.ItemColors);
  values.CubeSize = scene.CubeSize;
  values.ViewScale = document.Camera.ViewScale;
  return values;
}

void ApplyDrawingItems(const DrawingItemsValues& values, Scene& scene, DocumentState& document) {
  DisplayState& display = document.Display;
  display.Transparent = values.Transparent;
  display.ShowAxes = values.Axes;
  display.ClipPlane = values.ClipPlane;
  display.ShowCircles = values.Circles;
  display.ShowConvPoints = values.ConvPoints;
  display.ShowEdgeInList = values.EdgeInList;
  display.ShowObjects = values.Objects;
  display.ShowSkeleton = values.Skeleton;
  display.ShowTriangles = values.Triangles;
  display.ItemColors = ItemColorsOf(values.Colors);
  document.Selection.AxisSelector = values.Axis % 3;

  if (std::isfinite(values.CubeSize) && values.CubeSize > 0.0f) {
    const float bounds = kDrawingItemsBoundsSpan / values.CubeSize;
    if (bounds < kIntLimit) {
      scene.CubeSize = values.CubeSize;
      scene.CubeBounds = static_cast<int>(bounds);
    }
  }
  if (std::isfinite(values.ViewScale) && values.ViewScale > 0.0) document.Camera.ViewScale = values.ViewScale;
}

}  // namespace brisel
