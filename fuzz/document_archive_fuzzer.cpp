// Feeds arbitrary bytes to the reader of the archive earlier versions saved:
// it must not crash, hang or trip the sanitizers, and an archive it
// recognises must load to a model whose numbers are all finite and whose
// positions lie within the modelling range.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "core/document_archive.h"
#include "core/document_state.h"
#include "core/scene.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/finite_model.h"
#include "tests/support/reader_invariants.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::optional<brisel::DocumentArchive> archive = brisel::RecogniseDocumentArchive({data, size});
  if (!archive) return 0;
  brisel::Scene scene;
  brisel::DocumentState document;
  brisel::LoadDocumentArchive(std::move(*archive), scene, document);
  brisel::fuzz::RequireSound(brisel::testing::ModelDefects(scene));
  brisel::fuzz::RequireSound(brisel::testing::ModelCoordinateDefects(scene));
  return 0;
}
