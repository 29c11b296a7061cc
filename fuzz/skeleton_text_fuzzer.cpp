// Feeds arbitrary bytes to the model text reader: it must not crash, hang or
// trip the sanitizers, and every number that reaches the model must be finite.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/document_state.h"
#include "core/scene.h"
#include "core/skeleton_text.h"
#include "tests/support/finite_model.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  brisel::Scene scene;
  brisel::DocumentState document;
  brisel::ParseSkeletonText(std::string_view(reinterpret_cast<const char*>(data), size), scene, document);
  Require(brisel::testing::ModelDefects(scene).empty());
  Require(scene.ObjectList.empty() ? scene.CurrentObject == nullptr
                                   : scene.CurrentObject == &scene.ObjectList.back());
  return 0;
}
