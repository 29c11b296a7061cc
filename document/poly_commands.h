#pragma once

#include "core/document_state.h"
#include "core/framework.h"
#include "core/scene.h"

namespace brisel {

// The dialog both commands of the Triangle menu show.
FileDialogRequest PolyFileDialog(bool save);

// Triangle > "Load ...": the chosen .poly file loaded as LoadPolyOutline
// does. A cancelled dialog or an unreadable file changes nothing.
void LoadPolyCommand(Scene& scene, DocumentState& document, Framework& framework);

// Triangle > "Save ...": writes the input record as a .poly file.
void SavePolyCommand(const DocumentState& document, Framework& framework);

}  // namespace brisel
