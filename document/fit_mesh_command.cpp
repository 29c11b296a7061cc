/*
 * Runs the two mesh fits as interactive commands. Each one opens the framework's progress display,
 * hands its Interrupter to the fit, and leaves the scope to close the display before FitMessage's
 * text is shown. The file variant first needs a current object and a chosen path, and writes to
 * the diagnostics before it shows the message.
 */
#include "document/fit_mesh_command.h"

#include <memory>
#include <optional>
#include <string>

#include "editing/mesh_fitting.h"

namespace brisel {
namespace {

constexpr const char* kProgressTitle = "Fitting";

void TellUnlessDone(const FitOutcome& outcome, Framework& framework) {
  const std::string message = FitMessage(outcome);
  if (!message.empty()) framework.ShowMessage(message);
}

}  // namespace

FileDialogRequest FitMeshFileDialog() {
  return {.Save = false, .InitialName = "*.obj", .Filter = "OBJ Files (*.obj)| *.obj|All Files (*.*)| *.*||"};
}

void FitMeshFileCommand(Scene& scene, const SelectionState& selection, Framework& framework) {
  if (scene.CurrentObject == nullptr) return;
  const std::optional<std::string> path = framework.ChooseFile(FitMeshFileDialog());
  if (!path) return;
  // Declared outside the block because the outcome is still needed once the progress display has
  // gone.
  FitOutcome outcome;
  {
    // The progress display is gone before any message is shown.
    const std::unique_ptr<Interrupter> interrupter = framework.StartProgress(kProgressTitle);
    outcome = FitMeshFile(*path, scene, selection, interrupter.get());
  }
  const std::string diagnostic = FitMeshDiagnostic(outcome, *path);
  if (!diagnostic.empty()) framework.Diagnostic(diagnostic);
  TellUnlessDone(outcome, framework);
}

void FitOutlineCommand(Scene& scene, const SelectionState& selection, Framework& framework) {
  FitOutcome outcome;
  {
    const std::unique_ptr<Interrupter> interrupter = framework.StartProgress(kProgressTitle);
    outcome = FitOutline(scene, selection, interrupter.get());
  }
  // An empty message means there is nothing to tell, so no box appears.
  TellUnlessDone(outcome, framework);
}

}  // namespace brisel
