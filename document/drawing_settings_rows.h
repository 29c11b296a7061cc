#pragma once

#include "document/drawing_items.h"
#include "document/inspector_items.h"

namespace brisel {

// The rows of the Drawing Items settings dialog, in order, bound to
// `values`: the "Drawing Items" category open, "Colors" closed, then the
// cube size, the view scale and the reference picture's opacity.
void AddDrawingSettingsRows(InspectorRows& rows, DrawingItemsValues& values);

}  // namespace brisel
