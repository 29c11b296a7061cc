#pragma once

#include <string>

#include "core/scene.h"
#include "core/skeleton_text.h"
#include "implicit/polygonization_driver.h"

namespace brisel::testing {

// The example models the mesh writers are checked on.
inline constexpr const char* kExampleModels[] = {"capsule.skt", "stick_figure.skt", "two_objects.skt"};

// An example model loaded and polygonized as File Open does; false when it
// cannot be read.
inline bool LoadExampleScene(const std::string& model, Scene& scene) {
  DocumentState document;
  if (ReadSkeletonText(std::string(BRISEL_EXAMPLES) + "/" + model, scene, document) != 0) return false;
  Notices notices;
  ProgressSource noProgress;
  RunPostLoadStep(scene, document, notices, noProgress);
  return true;
}

}  // namespace brisel::testing
