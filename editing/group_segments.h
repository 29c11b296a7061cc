#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "core/document_state.h"
#include "core/scene.h"

namespace brisel {

// The group operations act on Groups[SelectedGroup] of the current object.
// None without a current object or when SelectedGroup lies outside Groups.
std::optional<std::size_t> SelectedGroupIndex(const Scene& scene, const SelectionState& selection);

// The positions in Segments that a group names, in the group's order; an
// index outside Segments names no segment and is left out.
std::vector<std::size_t> GroupSegmentIndices(const ModelObject& object, const SkeletonGroup& group);

}  // namespace brisel
