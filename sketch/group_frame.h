#pragma once

#include "core/document_state.h"
#include "core/scene.h"
#include "core/scene_records.h"

namespace brisel {

// Fits the frame of group `groupIndex` to its outline again: centred on the
// vertex mean, first axis towards the first vertex, second axis across it in
// the plane normal to the sketching direction, 1.2 times the outline's
// extent. Needs a group with a segment; a degenerate outline (first vertex at
// the centre, or an axis along the sketching direction) leaves the frame as it was.
void FitGroupFrame(ModelObject& object, int groupIndex);

// Scales group `groupIndex` about its frame centre: a along the frame's first
// axis, b along its second, c along the sketching direction and the radii.
// The outline and the frame take only the planar part. Needs a group with a
// segment.
void ScaleGroup(ModelObject& object, int groupIndex, double a, double b, double c);

// The view's group keys on the selected group of the current object: n fits
// the frame, 1 to 6 scale. Returns whether the key is one of them (the view
// redraws); nothing is polygonized.
bool ApplyGroupKey(Scene& scene, const SelectionState& selection, char key);

}  // namespace brisel
