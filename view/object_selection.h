#pragma once

#include "core/document_state.h"
#include "core/scene.h"

namespace brisel {

// The object after the current one becomes current; the last keeps it.
// Objects are matched by ObjectIndex. Nothing without a current object.
void SelectNextObject(Scene& scene);
// The object before the current one becomes current; the first keeps it.
void SelectPreviousObject(Scene& scene);

// Moves the selected group (under GroupSelection) or joint of the current
// object one place forward (+1) or back (-1), wrapping at the ends. With an
// empty list, forward leaves 0 and back gives -1, which means no selection.
void StepSkeletalPoint(const Scene& scene, SelectionState& selection, int step);

}  // namespace brisel
