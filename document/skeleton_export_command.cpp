#include "document/skeleton_export_command.h"

#include <optional>
#include <string>

#include "export/hyperfun_export.h"

namespace brisel {

void ExportSkeletonCommand(const DocumentState& document, Framework& framework) {
  FileDialogRequest request;
  request.Save = true;
  request.Filter = kHyperFunFilter;
  // Only the path must exist: no overwrite prompt, read-only box shown.
  request.OverwritePrompt = false;
  request.HideReadOnly = false;
  const std::optional<std::string> path = framework.ChooseFile(request);
  if (!path) return;
  WriteSkeletonExport(*path, document.Triangulation.OutlineTriangles);
}

}  // namespace brisel
