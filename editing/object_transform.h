#pragma once

#include "core/document_state.h"
#include "core/scene_records.h"

namespace brisel {

// Folds the object's local rotation and the x and y of its local translation
// into its joints, as the renderer applies them in view space after the view
// rotation: every joint ends up where it was shown, and the local rotation,
// both quaternions and the x and y of the translation return to the identity
// (the z of the translation is not part of the fold and stays). Segment ends
// are not moved; RefreshSegmentEnds brings them onto the joints.
void BakeObjectTransform(ModelObject& object, const CameraState& camera);

// Every segment end takes the position and radius of the joint that its id
// names through PointIdMap, then the segment's frame and normalization are
// recomputed. An end whose id names no joint keeps its point and radius.
void RefreshSegmentEnds(ModelObject& object);

}  // namespace brisel
