#include "document/fit_mesh_command.h"

#include <optional>
#include <string>

#include "editing/mesh_fitting.h"

namespace brisel {

FileDialogRequest FitMeshFileDialog() {
  return {.Save = false, .InitialName = "*.obj", .Filter = "OBJ Files (*.obj)| *.obj|All Files (*.*)| *.*||"};
}

void FitMeshFileCommand(Scene& scene, const SelectionState& selection, Framework& framework) {
  if (scene.CurrentObject == nullptr) return;
  const std::optional<std::string> path = framework.ChooseFile(FitMeshFileDialog());
  if (!path) return;
  const std::string diagnostic = FitMeshDiagnostic(FitMeshFile(*path, scene, selection), *path);
  if (!diagnostic.empty()) framework.Diagnostic(diagnostic);
}

}  // namespace brisel
