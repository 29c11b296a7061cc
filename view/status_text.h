#pragma once

#include <string>

#include "core/document_state.h"
#include "core/scene.h"
#include "view/view_mode.h"

namespace brisel {

// A number with four significant digits and no exponent: 1.234, 12.34,
// 0.5000, -2.500, 0.05000, 12350.
std::string FormatFourDigits(double value);

// "x: 1.234 y: -2.500": the sketch-plane position under the cursor.
std::string SketchStatusText(double x, double y);

// "Skeleton | Object 1 of 2 | Group 2 of 3 | Mirror: y": the mode, the
// current object's place in the scene, the selected group of it (the
// selected joint while group selection is off) and the coordinate Mirror
// negates. A selection outside its list reads "No group" ("No joint").
std::string ViewStateStatusText(ViewMode mode, const Scene& scene, const SelectionState& selection);

}  // namespace brisel
