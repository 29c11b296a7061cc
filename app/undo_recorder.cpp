/*
 * Ties each window to the one undo history of its scene. A registry finds the history by the
 * scene's address but holds it weakly, while the recorders own it together, so it goes with the
 * last of them. Steps, undo and redo are passed on with the recorder's own scene and document, and
 * an undo or redo then makes every listed recorder repaint.
 */
#include "app/undo_recorder.h"

#include <algorithm>
#include <map>
#include <vector>

#include "core/command_table.h"

namespace brisel {

// One scene's history and the windows holding it.
struct SharedHistory {
  SceneHistory History;
  // Not owned: each recorder enters itself on construction and takes itself out on destruction.
  std::vector<UndoRecorder*> Recorders;
};

namespace {

// The histories by scene; an entry lives while a window holds it. Never
// destroyed, so that windows the toolkit deletes late still find it.
std::map<const Scene*, std::weak_ptr<SharedHistory>>& Histories() {
  static auto* histories = new std::map<const Scene*, std::weak_ptr<SharedHistory>>;
  return *histories;
}

std::shared_ptr<SharedHistory> HistoryOf(const Scene& scene) {
  // The lookup inserts an empty entry for a new scene; locking that yields null, just as for an
  // expired one, so both get a fresh history.
  std::weak_ptr<SharedHistory>& entry = Histories()[&scene];
  std::shared_ptr<SharedHistory> shared = entry.lock();
  if (!shared) {
    shared = std::make_shared<SharedHistory>();
    entry = shared;
  }
  return shared;
}

}  // namespace

UndoRecorder::UndoRecorder(Scene& scene, DocumentState& document, std::function<void()> redraw)
    : scene_(scene), document_(document), redraw_(std::move(redraw)), shared_(HistoryOf(scene)) {
  shared_->Recorders.push_back(this);
}

UndoRecorder::~UndoRecorder() {
  std::vector<UndoRecorder*>& recorders = shared_->Recorders;
  // Must precede the search below, or this recorder would find its own document and it would
  // always seem to stay.
  std::erase(recorders, this);
  const bool documentStays = std::any_of(recorders.begin(), recorders.end(), [this](const UndoRecorder* r) {
    return &r->document_ == &document_;
  });
  if (!documentStays) {
    // The document is closing, and has cleared the scene.
    shared_->History.ForgetDocument(document_);
    shared_->History.Validate(scene_);
  }
  // Lets go before the test for expiry; while this pointer is held, the entry could not be seen as
  // expired even by the last recorder.
  shared_.reset();
  if (const auto entry = Histories().find(&scene_); entry != Histories().end() && entry->second.expired())
    Histories().erase(entry);
}

void UndoRecorder::BeginStep() { shared_->History.BeginStep(scene_, document_); }

void UndoRecorder::EndStep() { shared_->History.EndStep(scene_, document_); }

void UndoRecorder::CancelStep() {
  shared_->History.CancelStep();
  shared_->History.Validate(scene_);
}

bool UndoRecorder::StepOpen() const { return shared_->History.StepOpen(); }

std::optional<CommandUiState> UndoRecorder::HistoryCommandState(int id) const {
  if (id == kCmdEditUndo) return CommandUiState{shared_->History.CanUndo(), false};
  if (id == kCmdEditRedo) return CommandUiState{shared_->History.CanRedo(), false};
  return std::nullopt;
}

bool UndoRecorder::RunHistoryCommand(int id) {
  SceneHistory& history = shared_->History;
  if (id == kCmdEditUndo) {
    history.Undo(scene_, document_);
  } else if (id == kCmdEditRedo) {
    history.Redo(scene_, document_);
  } else {
    return false;
  }
  for (UndoRecorder* recorder : shared_->Recorders) {
    // Set before the redraw callback, so that the repaint it asks for finds the flag.
    recorder->document_.Display.RebuildDisplayLists = true;
    if (recorder->redraw_) recorder->redraw_();
  }
  return true;
}

const SceneHistory& UndoRecorder::History() const { return shared_->History; }

}  // namespace brisel
