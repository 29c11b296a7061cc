#pragma once

#include "core/document_state.h"
#include "core/framework.h"
#include "core/scene.h"

namespace brisel {

// The file dialog of "Fitting a mesh ...".
FileDialogRequest FitMeshFileDialog();

// "Fitting a mesh ..." (32850): FitMeshFile on a chosen OBJ file, with the
// framework's progress display and cancel. A cancelled dialog leaves the
// model as it was; a fit that does not happen is told in a message box, a
// file that cannot be read also to the diagnostics. Without a current object
// no dialog is shown. The caller redraws all views afterwards in every case.
void FitMeshFileCommand(Scene& scene, const SelectionState& selection, Framework& framework);

// Command 32849: FitOutline with the framework's progress display and
// cancel; a fit that does not happen is told in a message box.
void FitOutlineCommand(Scene& scene, const SelectionState& selection, Framework& framework);

}  // namespace brisel
