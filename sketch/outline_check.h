#pragma once

#include <string_view>

#include "core/triangulation_state.h"

namespace brisel {

enum class OutlineFault { None, CrossesItself, HoleMisplaced };

inline constexpr std::string_view kOutlineCrossesText =
    "The outline crosses itself; draw it without crossing";
inline constexpr std::string_view kHoleMisplacedText =
    "A hole crosses or lies outside the outline; draw holes inside it";

// The message that refuses the fault; empty for None.
std::string_view OutlineFaultText(OutlineFault fault);

// What keeps the input from being one solid with holes. Its segments are
// followed into closed contours; the contour of the first segment is the
// outline (the stroke drawn first, the outer contour of a .poly file) and
// every other must lie inside it. A contour that crosses itself is
// CrossesItself, contours that cross each other or one outside the outline
// HoleMisplaced. Where the segments do not form closed contours (a point on
// more than two of them) only crossings are looked for.
OutlineFault CheckOutlineInput(const TriangulationInput& input);

}  // namespace brisel
