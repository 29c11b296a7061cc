#pragma once

#include "core/document_state.h"
#include "core/scene.h"

namespace brisel {

// "Block Shape" (32840): every segment of the selected group takes the power
// section with a steep exponent (model 3, Beta 100, both alphas 1), which
// reads as a flat-sided box. Nothing without a current object or when the
// selected group does not exist; the caller polygonizes only when asked.
void MakeBlockShape(Scene& scene, const SelectionState& selection);

}  // namespace brisel
