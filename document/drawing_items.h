#pragma once

#include <array>
#include <cstdint>

#include "core/document_state.h"
#include "core/scene.h"

namespace brisel {

// The members of the "Drawing Items" settings dialog (command 32816).
struct DrawingItemsValues {
  bool Transparent = false;
  bool Axes = false;
  bool ClipPlane = false;
  bool Circles = false;
  bool ConvPoints = false;
  bool EdgeInList = false;
  bool Objects = true;
  bool Skeleton = true;
  bool Triangles = false;
  int Axis = 0;
  // Packed RGB (red in bits 0-7): edge, edge points, skeleton, conv points.
  std::array<std::uint32_t, 4> Colors{0x00668080, 0x000000FF, 0x0000FF00, 0x00000000};
  float CubeSize = 0.5f;
  double ViewScale = 1.0;
  int ReferenceOpacity = 50;  // percent, 0 ... 100
};

// What the dialog opens with: the document's flags, axis selector, item
// colours, view scale and reference picture opacity, and the scene's cube size.
DrawingItemsValues DrawingItemsDialogValues(const Scene& scene, const DocumentState& document);

// OK of the dialog: the flags, axis selector (the entry mod 3, keeping the
// entry's sign), colours, view scale and the reference picture's opacity
// (held to 0 ... 100) back into the document; the cube
// size with CubeBounds = 15 / size into the scene. Nothing is polygonized
// again, a new size shows at the next polygonization. A cube size or view
// scale the polygonizer or camera cannot use (not positive, not finite, or
// bounds past an int) keeps the value it had.
void ApplyDrawingItems(const DrawingItemsValues& values, Scene& scene, DocumentState& document);

}  // namespace brisel
