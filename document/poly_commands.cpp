/*
 * Runs the load and save commands for .poly files: each asks the framework for a path, stops
 * quietly if there is none, and shows a message when the reader or writer ends with a status other
 * than Done.
 */
#include "document/poly_commands.h"

#include <optional>
#include <string>

#include "sketch/poly_file.h"
#include "sketch/poly_outline.h"

namespace brisel {
namespace {

void TellFileOutcome(const PolyFileOutcome& outcome, const std::string& path, Framework& framework) {
  if (outcome.Status != PolyFileStatus::Done) framework.ShowMessage(PolyFileText(outcome, path));
}

}  // namespace

FileDialogRequest PolyFileDialog(bool save) {
  return {
      .Save = save, .InitialName = "*.poly", .Filter = "Poly Files (*.poly)| *.poly|All Files (*.*)| *.*||"};
}

void LoadPolyCommand(Scene& scene, DocumentState& document, Framework& framework) {
  const std::optional<std::string> path = framework.ChooseFile(PolyFileDialog(false));
  if (!path) return;
  // Filled during the load and told after the outcome, so a failure message comes before the
  // notices, which are passed on either way.
  Notices notices;
  TellFileOutcome(LoadPolyOutline(*path, scene, document, notices, framework), *path, framework);
  framework.Tell(notices);
}

void SavePolyCommand(const DocumentState& document, Framework& framework) {
  const std::optional<std::string> path = framework.ChooseFile(PolyFileDialog(true));
  if (!path) return;
  TellFileOutcome(WritePolyFile(*path, document.Triangulation.Input), *path, framework);
}

}  // namespace brisel
