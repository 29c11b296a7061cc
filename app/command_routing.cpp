#include "app/command_routing.h"

#include "app/cfolvenrix_doc.h"
#include "app/child_frame.h"
#include "app/undo_recorder.h"
#include "app/view_canvas.h"

namespace brisel {
namespace {

// The document on a route and the undo recorder of its first window.
struct RouteHistory {
  CFolvenrixDoc* Document = nullptr;
  UndoRecorder* Recorder = nullptr;
};

RouteHistory HistoryOfRoute(std::span<CommandTarget* const> route) {
  for (CommandTarget* target : route) {
    auto* document = dynamic_cast<CFolvenrixDoc*>(target);
    if (document == nullptr) continue;
    for (DocumentWindow* window : document->Windows())
      if (auto* frame = dynamic_cast<CChildFrame*>(window)) return {document, &frame->Canvas().Recorder()};
  }
  return {};
}

bool RunFirstHandler(std::span<CommandTarget* const> route, int id) {
  for (CommandTarget* target : route) {
    if (target != nullptr && target->OnCommand(id)) return true;
  }
  return false;
}

}  // namespace

CommandUiState RouteUpdate(std::span<CommandTarget* const> route, int id) {
  if (UndoRecorder* recorder = HistoryOfRoute(route).Recorder) {
    if (const std::optional<CommandUiState> state = recorder->HistoryCommandState(id)) return *state;
  }
  for (CommandTarget* target : route) {
    if (target == nullptr) continue;
    if (const std::optional<CommandUiState> state = target->OnUpdateCommand(id)) return *state;
  }
  return {false, false};
}

bool RouteCommand(std::span<CommandTarget* const> route, int id) {
  if (!RouteUpdate(route, id).Enabled) return false;
  const RouteHistory history = HistoryOfRoute(route);
  if (history.Recorder == nullptr) return RunFirstHandler(route, id);
  if (history.Recorder->RunHistoryCommand(id)) return true;
  history.Recorder->BeginStep();
  const bool ran = RunFirstHandler(route, id);
  // Closing clears the scene; that is no step to undo.
  if (history.Document->Closing()) {
    history.Recorder->CancelStep();
  } else {
    history.Recorder->EndStep();
  }
  return ran;
}

}  // namespace brisel
