#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "core/command_ids.h"
#include "core/document_state.h"
#include "core/scene.h"
#include "document/scene_history.h"

namespace brisel {

struct SharedHistory;

// The undo history as the desktop program keeps it. The scene is the whole
// program's, so its history is too: every window on a scene holds the one
// history of that scene, made with the first window and gone with the last
// (the scene has then been cleared with the last document). Whichever window
// a step is undone in, the scene comes back for all of them; the document
// part of a step comes back in the document it was made in.
//
// A recorder is one window's hold on the history: it brackets the window's
// actions as steps and runs Undo and Redo for the window's document.
class UndoRecorder {
 public:
  // `redraw` repaints the window; every window on the scene repaints after
  // an undo or redo, its display lists rebuilt.
  UndoRecorder(Scene& scene, DocumentState& document, std::function<void()> redraw);
  ~UndoRecorder();
  UndoRecorder(const UndoRecorder&) = delete;
  UndoRecorder& operator=(const UndoRecorder&) = delete;

  void BeginStep();
  void EndStep();
  // The action closed its document: it is no step, and the history, whose
  // scene the close cleared, starts afresh.
  void CancelStep();
  bool StepOpen() const;

  // Undo (57643) and Redo (kCmdEditRedo), enabled while there is something
  // to undo or redo; none for any other command.
  std::optional<CommandUiState> HistoryCommandState(int id) const;
  // Runs Undo or Redo; false for any other command.
  bool RunHistoryCommand(int id);

  const SceneHistory& History() const;

 private:
  Scene& scene_;
  DocumentState& document_;
  std::function<void()> redraw_;
  std::shared_ptr<SharedHistory> shared_;
};

}  // namespace brisel
