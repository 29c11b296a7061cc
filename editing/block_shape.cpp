/*
 * Gives the selected group's segments a box-like section by overwriting their shape parameters in
 * place.
 */
#include "editing/block_shape.h"

#include "core/skeleton_segment.h"
#include "editing/group_segments.h"

namespace brisel {

void MakeBlockShape(Scene& scene, const SelectionState& selection) {
  const auto groupIndex = SelectedGroupIndex(scene, selection);
  if (!groupIndex) return;
  // Relies on the check above: a group index was found.
  ModelObject& object = *scene.CurrentObject;
  for (const std::size_t i : GroupSegmentIndices(object, object.Groups[*groupIndex])) {
    SkeletonSegment& segment = object.Segments[i];
    segment.AlphaX = 1.0;
    segment.AlphaY = 1.0;
    segment.Beta = 100.0;
    segment.ModelType = kModelPower;
    // Comes after the assignments so it works on the new values.
    UpdateNormalization(segment);
  }
}

}  // namespace brisel
