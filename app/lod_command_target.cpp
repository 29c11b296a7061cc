/*
 * Routes both level-of-detail commands to one dialog, runs the accepted position through the
 * window's session and then updates the document's views. Handling a command and reporting its
 * state use the same row table, so the two cannot disagree on which ids belong here.
 */
#include "app/lod_command_target.h"

#include "document/lod.h"

namespace brisel {

LodCommandTarget::LodCommandTarget(wxWindow& window, InteractionSession& session, CFolvenrixDoc& document)
    : session_(session), document_(document), dialog_(new LodDialog(&window)) {}

std::span<const CommandRow<LodCommandTarget>> LodCommandTarget::CommandRows() {
  using Target = LodCommandTarget;
  constexpr auto kEnabled = AlwaysEnabled<Target>;
  static const CommandRow<Target> kRows[] = {
      {kCmdLod, [](Target& t) { t.ShowLevelOfDetail(); }, kEnabled},
      {kCmdLodSettings, [](Target& t) { t.ShowLevelOfDetail(); }, kEnabled},
  };
  return kRows;
}

bool LodCommandTarget::OnCommand(int id) { return RunCommandRow(CommandRows(), *this, id); }

std::optional<CommandUiState> LodCommandTarget::OnUpdateCommand(int id) {
  return CommandRowState(CommandRows(), *this, id);
}

void LodCommandTarget::ShowLevelOfDetail() {
  const std::optional<int> position = dialog_->ShowAt(LodDialogPosition(session_.GetScene()));
  // Without a position nothing runs, and the session and the views stay untouched.
  if (!position) return;
  RunLevelOfDetail(*position, session_);
  document_.UpdateAllViews();
}

}  // namespace brisel
