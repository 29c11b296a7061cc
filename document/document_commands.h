#pragma once

#include <optional>

#include "core/command_ids.h"
#include "core/document_state.h"
#include "core/framework.h"
#include "core/scene.h"

namespace brisel {

// What only the program's shell can do after a document command: the
// document's windows and its file name belong to the framework.
enum class DocumentRequest {
  None,
  Close,   // close the document as the framework's Close does (57602, 32845)
  Save,    // the framework's Save: ask for a name only while untitled (57603)
  SaveAs,  // the framework's Save As (57604)
};

struct DocumentCommandResult {
  bool Handled = false;         // id is a document command and its handler ran
  bool RedrawAllViews = false;  // every window of the document is to be repainted
  DocumentRequest Request = DocumentRequest::None;
};

// Runs the document's handler of command id (file import and export,
// Triangle Load/Save, Smoothing, the drawing-style switches, Mirror, Clone,
// Block Shape, the two weight fits, Close, Save, Save As). Not handled (and
// nothing changes) for an id the document has no handler for, or one whose
// state is greyed. The dialogs the handlers need go through framework.
DocumentCommandResult RunDocumentCommand(int id, Scene& scene, DocumentState& document, Framework& framework);

// The check and enable state of a document command; none for an id the
// document has no handler for (the command is then routed on).
std::optional<CommandUiState> DocumentCommandState(int id, Scene& scene, DocumentState& document);

}  // namespace brisel
