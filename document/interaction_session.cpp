/*
 * Feeds mouse, key and command input to one view and groups its effects into undo steps. Input
 * opens a step before the event and closes it once no button is held, so a whole drag becomes a
 * single step. Commands run in a step of their own, except undo, redo and the window capture.
 * After a step's work the view's pending notices are passed to the framework.
 */
#include "document/interaction_session.h"

#include "document/window_saver_command.h"

namespace brisel {

InteractionSession::InteractionSession(Scene& scene, DocumentState& document, SceneHistory& history,
                                       Framework& framework, GlSurface& surface)
    : scene_(scene),
      document_(document),
      history_(history),
      framework_(framework),
      view_(scene, document, framework, surface) {}

InteractionSession::~InteractionSession() {
  // A window gone mid-drag leaves no step open for the others.
  if (ButtonHeld()) {
    history_.CancelStep();
    history_.Validate(scene_);
  }
}

template <class Event>
void InteractionSession::Input(bool opensStep, Event&& event) {
  // Read before the event runs, because Press and Release change the held flags inside it.
  const bool dragging = ButtonHeld();
  const bool opens = !dragging && opensStep;
  if (opens) history_.BeginStep(scene_, document_);
  event();
  // A press leaves the step open, the moves that follow join it, and the release that leaves no
  // button held closes it. A key outside a drag opens and closes its step in one call.
  if ((opens || dragging) && !ButtonHeld()) history_.EndStep(scene_, document_);
  framework_.Tell(view_.PendingNotices());
}

void InteractionSession::Press(MouseButton button, int x, int y, InputFlags flags) {
  Input(true, [&] {
    if (button == MouseButton::Left) {
      leftHeld_ = true;
      view_.OnLeftDown(x, y, flags);
    } else {
      rightHeld_ = true;
      view_.OnRightDown(x, y, flags);
    }
  });
}

void InteractionSession::Release(MouseButton button, int x, int y, InputFlags flags) {
  Input(true, [&] {
    if (button == MouseButton::Left) {
      view_.OnLeftUp(x, y, flags);
      // Cleared within the event, so that Input finds the button up afterwards and can close the
      // step.
      leftHeld_ = false;
    } else {
      view_.OnRightUp(x, y, flags);
      rightHeld_ = false;
    }
  });
}

void InteractionSession::Move(int x, int y, InputFlags flags, bool leftDown, bool rightDown) {
  // A move without a button changes nothing worth a snapshot of the scene.
  Input(leftDown || rightDown, [&] { view_.OnMouseMove(x, y, flags, leftDown, rightDown); });
}

void InteractionSession::Wheel(int delta, int x, int y, InputFlags flags) {
  // The wheel moves the camera only.
  view_.OnMouseWheel(delta, x, y, flags);
}

void InteractionSession::Key(int key) {
  Input(true, [&] { view_.OnChar(key); });
}

// The session's own commands are answered first, then the view is asked, and the document only
// when the view has no state for the id.
std::optional<CommandUiState> InteractionSession::CommandState(int id) {
  if (id == kCmdEditUndo) return CommandUiState{history_.CanUndo(), false};
  if (id == kCmdEditRedo) return CommandUiState{history_.CanRedo(), false};
  if (id == kCmdWindowSaver) return CommandUiState{};
  if (std::optional<CommandUiState> state = view_.OnUpdateCommand(id)) return state;
  return DocumentCommandState(id, scene_, document_);
}

SessionCommandResult InteractionSession::RunCommand(int id) {
  // Checked here as well as in the user interface, so a command without a state or with a disabled
  // one does nothing and opens no step.
  const std::optional<CommandUiState> state = CommandState(id);
  if (!state || !state->Enabled) return {};
  // Undo and redo move through the history itself, so they run before any step is begun.
  if (id == kCmdEditUndo) {
    Undo();
    return {true};
  }
  if (id == kCmdEditRedo) {
    Redo();
    return {true};
  }
  // A capture changes nothing: no step.
  if (id == kCmdWindowSaver) {
    WindowSaverCommand(view_, framework_);
    return {true};
  }
  SessionCommandResult result{true};
  history_.BeginStep(scene_, document_);
  // The document's command runs only if the view declines the id; when the view takes it, the
  // redraw flag and the request keep their defaults.
  if (!view_.OnCommand(id)) {
    const DocumentCommandResult ran = RunDocumentCommand(id, scene_, document_, framework_);
    result.RedrawAllViews = ran.RedrawAllViews;
    result.Request = ran.Request;
  }
  history_.EndStep(scene_, document_);
  framework_.Tell(view_.PendingNotices());
  return result;
}

void InteractionSession::RunAsStep(FunctionRef<void()> action) {
  history_.BeginStep(scene_, document_);
  action();
  history_.EndStep(scene_, document_);
  framework_.Tell(view_.PendingNotices());
}

bool InteractionSession::Undo() {
  // With nothing restored, neither the display lists nor the callback are touched.
  if (!history_.Undo(scene_, document_)) return false;
  HistoryRestored();
  return true;
}

bool InteractionSession::Redo() {
  if (!history_.Redo(scene_, document_)) return false;
  HistoryRestored();
  return true;
}

void InteractionSession::HistoryRestored() {
  // Lists built from the replaced scene no longer match, so they are marked before the callback,
  // which may be unset, gets to run.
  document_.Display.RebuildDisplayLists = true;
  if (historyRestored_) historyRestored_();
}

}  // namespace brisel
