#pragma once

#include <functional>
#include <optional>

#include "core/command_ids.h"
#include "core/document_state.h"
#include "core/framework.h"
#include "core/function_ref.h"
#include "core/scene.h"
#include "document/document_commands.h"
#include "document/scene_history.h"
#include "view/cfolvenrix_view.h"
#include "view/gl_surface.h"

namespace brisel {

enum class MouseButton { Left, Right };

// What a command the session ran leaves to the shell.
struct SessionCommandResult {
  bool Handled = false;         // the session has the command and ran it
  bool RedrawAllViews = false;  // every window of the document is to be repainted
  DocumentRequest Request = DocumentRequest::None;
};

// One document window as a person works in it, without the window: the
// program-wide scene and its undo history, the document's state and the
// window's view (mode and camera). The desktop program's canvas and the
// script runner both drive it, so a script takes the route the program
// does. Every gesture from the first press to the last release, every key
// and every command is one step of the history; the view's commands come
// before the document's.
class InteractionSession {
 public:
  InteractionSession(Scene& scene, DocumentState& document, SceneHistory& history, Framework& framework,
                     GlSurface& surface);
  // A gesture still under way is no step.
  ~InteractionSession();
  InteractionSession(const InteractionSession&) = delete;
  InteractionSession& operator=(const InteractionSession&) = delete;

  CFolvenrixView& View() { return view_; }
  const CFolvenrixView& View() const { return view_; }
  Scene& GetScene() { return scene_; }
  DocumentState& Document() { return document_; }
  const SceneHistory& History() const { return history_; }

  // Client pixels, y downward. A release with its button up still reaches
  // the view, as one whose press happened outside the window.
  void Press(MouseButton button, int x, int y, InputFlags flags);
  void Release(MouseButton button, int x, int y, InputFlags flags);
  // The buttons held as the event reports them; a move with a button held
  // that the session saw no press of is a step of its own.
  void Move(int x, int y, InputFlags flags, bool leftDown, bool rightDown);
  void Wheel(int delta, int x, int y, InputFlags flags);
  // A character; upper and lower case are different keys.
  void Key(int key);
  bool LeftHeld() const { return leftHeld_; }
  bool RightHeld() const { return rightHeld_; }
  bool ButtonHeld() const { return leftHeld_ || rightHeld_; }

  // The state of a command of the view, the document or the history; none
  // for a command the session has no handler for (the shell's own).
  std::optional<CommandUiState> CommandState(int id);
  // Runs the command unless it is greyed or not the session's.
  SessionCommandResult RunCommand(int id);

  // Something the shell does on the user's word (a dialog's OK, a file
  // read into the document) as one step; what the view's operations had
  // to say on the way is told as after a command.
  void RunAsStep(FunctionRef<void()> action);

  // Undo and Redo; false (nothing changes) during a gesture or with nothing
  // to undo or redo. The restored meshes are shown in every window on the
  // scene: this session's lists are rebuilt and the listener is told.
  bool Undo();
  bool Redo();
  void SetHistoryRestoredListener(std::function<void()> listener) { historyRestored_ = std::move(listener); }

 private:
  // Brackets one input event as a step, or as part of the gesture open.
  template <class Event>
  void Input(bool opensStep, Event&& event);
  void HistoryRestored();

  Scene& scene_;
  DocumentState& document_;
  SceneHistory& history_;
  Framework& framework_;
  CFolvenrixView view_;
  bool leftHeld_ = false;
  bool rightHeld_ = false;
  std::function<void()> historyRestored_;
};

}  // namespace brisel
