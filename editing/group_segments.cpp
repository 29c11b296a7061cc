/*
 * Turns the stored group selection and a group's stored segment numbers into indices that are
 * within range for the object as it stands.
 */
#include "editing/group_segments.h"

namespace brisel {

std::optional<std::size_t> SelectedGroupIndex(const Scene& scene, const SelectionState& selection) {
  if (scene.CurrentObject == nullptr) return std::nullopt;
  const int index = selection.SelectedGroup;
  if (index < 0 || static_cast<std::size_t>(index) >= scene.CurrentObject->Groups.size()) return std::nullopt;
  return static_cast<std::size_t>(index);
}

std::vector<std::size_t> GroupSegmentIndices(const ModelObject& object, const SkeletonGroup& group) {
  std::vector<std::size_t> indices;
  indices.reserve(group.SegmentIndices.size());
  for (const int index : group.SegmentIndices) {
    // Duplicates stay, so a segment listed twice is returned twice. With five segments, {2, -1, 7}
    // gives {2}.
    if (index >= 0 && static_cast<std::size_t>(index) < object.Segments.size())
      indices.push_back(static_cast<std::size_t>(index));
  }
  return indices;
}

}  // namespace brisel
