/*
 * Writes the document's stored outline triangles to a file the user picks, with no result handed
 * back to the caller.
 */
#include "document/skeleton_export_command.h"

#include <optional>
#include <string>

#include "export/hyperfun_export.h"

namespace brisel {

void ExportSkeletonCommand(const DocumentState& document, Framework& framework) {
  // Only the path must exist: no overwrite prompt, read-only box shown.
  const std::optional<std::string> path = framework.ChooseFile({.Save = true,
                                                                .InitialName = "",
                                                                .Filter = kHyperFunFilter,
                                                                .OverwritePrompt = false,
                                                                .HideReadOnly = false});
  // Without a path the command ends before WriteSkeletonExport is reached, so no file is touched.
  if (!path) return;
  WriteSkeletonExport(*path, document.Triangulation.OutlineTriangles);
}

}  // namespace brisel
