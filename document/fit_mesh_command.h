#pragma once

#include "core/document_state.h"
#include "core/framework.h"
#include "core/scene.h"

namespace brisel {

// The file dialog of "Fitting a mesh ...".
FileDialogRequest FitMeshFileDialog();

// "Fitting a mesh ..." (32850): FitMeshFile on a chosen OBJ file. A cancelled
// dialog leaves the model as it was; why a file could not be fitted goes to
// the diagnostics. Without a current object no dialog is shown. The caller
// redraws all views afterwards in every case.
void FitMeshFileCommand(Scene& scene, const SelectionState& selection, Framework& framework);

}  // namespace brisel
