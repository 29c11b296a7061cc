/*
 * Steps the selection one place, with object steps stopping at the ends of the list and group or
 * joint steps wrapping around.
 */
#include "view/object_selection.h"

#include <iterator>

namespace brisel {
namespace {

// Walks the first n - 1 elements from `first`; at the current object's
// match, the element after it becomes current.
template <class Iterator>
void SelectNeighbour(Scene& scene, Iterator first, Iterator last) {
  // The empty check keeps std::next(first) in the loop from stepping past the end.
  if (scene.CurrentObject == nullptr || first == last) return;
  const int current = scene.CurrentObject->ObjectIndex;
  for (Iterator it = first; std::next(it) != last; ++it) {
    if (it->ObjectIndex == current) {
      scene.CurrentObject = &*std::next(it);
      return;
    }
  }
}

}  // namespace

void SelectNextObject(Scene& scene) {
  SelectNeighbour(scene, scene.ObjectList.begin(), scene.ObjectList.end());
}

void SelectPreviousObject(Scene& scene) {
  // Reverse iterators make the neighbour the earlier object: with indices 3, 5, 9 and 5 current,
  // the walk 9, 5, 3 picks 3.
  SelectNeighbour(scene, scene.ObjectList.rbegin(), scene.ObjectList.rend());
}

void StepSkeletalPoint(const Scene& scene, SelectionState& selection, int step) {
  const ModelObject* object = scene.CurrentObject;
  if (object == nullptr) return;
  const bool groups = selection.GroupSelection;
  // The count is signed so that an empty list gives count - 1 = -1 and not a huge unsigned value.
  const int count = static_cast<int>(groups ? object->Groups.size() : object->Joints.size());
  int& index = groups ? selection.SelectedGroup : selection.SelectedJoint;
  if (step > 0) {
    index = index < count - 1 ? index + 1 : 0;
  } else {
    index = index > 0 ? index - 1 : count - 1;
  }
}

}  // namespace brisel
