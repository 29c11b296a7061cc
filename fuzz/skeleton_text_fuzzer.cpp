// Feeds arbitrary bytes to the model text reader that File Open uses: it must
// not crash, hang or trip the sanitizers, and a text it accepts must give a
// model whose every number is finite and every position within the modelling
// range.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/document_state.h"
#include "core/scene.h"
#include "core/skeleton_text.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/finite_model.h"
#include "tests/support/reader_invariants.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  brisel::Scene scene;
  brisel::DocumentState document;
  brisel::Interrupter never;
  const brisel::TextRead read = brisel::ReadCheckedSkeletonText(
      std::string_view(reinterpret_cast<const char*>(data), size), scene, document, never);
  if (read.Status != brisel::TextReadStatus::Read) return 0;
  brisel::fuzz::RequireSound(brisel::testing::ModelDefects(scene));
  brisel::fuzz::RequireSound(brisel::testing::ModelCoordinateDefects(scene));
  brisel::fuzz::Require(scene.ObjectList.empty() ? scene.CurrentObject == nullptr
                                                 : scene.CurrentObject == &scene.ObjectList.back(),
                        "the current object is the last one read");
  return 0;
}
