/*
 * Adds and clears scene objects, keeping CurrentObject on the newest one, or null once the list is
 * emptied.
 */
#include "core/scene.h"

namespace brisel {

ModelObject& Scene::AppendObject() {
  ModelObject& object = ObjectList.emplace_back();
  object.ObjectIndex = NextObjectIndex++;
  object.LocalQuat = kIdentityQuaternion;
  CurrentObject = &object;
  return object;
}

void Scene::Clear() {
  ObjectList.clear();
  CurrentObject = nullptr;
  NextObjectIndex = 0;
}

}  // namespace brisel
