#pragma once

#include <algorithm>
#include <list>

#include "core/scene_records.h"

namespace brisel {

// The program-wide scene shared by every document window.
class Scene {
 public:
  std::list<ModelObject> ObjectList;     // creation/load order; stable element addresses
  ModelObject* CurrentObject = nullptr;  // non-owning, into ObjectList
  float CubeSize = 0.5f;
  int CubeBounds = 30;

  // Appends a fresh object at the tail and makes it current.
  ModelObject& AppendObject();
  // Destroys every object; numbering restarts at 0.
  void Clear();
  // The next new object is numbered past `highest` (objects brought back by
  // an undo keep their numbers and must not share one with a new object).
  void NumberPast(int highest) { NextObjectIndex = std::max(NextObjectIndex, highest + 1); }

 private:
  // Object numbers only grow while the scene lives, so two live objects never
  // share a number (and a display list) after a merge removed one.
  int NextObjectIndex = 0;
};

}  // namespace brisel
