#pragma once

#include <span>

#include "app/cfolvenrix_doc.h"
#include "app/lod_dialog.h"
#include "core/command_rows.h"
#include "document/interaction_session.h"

namespace brisel {

// The level-of-detail commands of one document window ("&LOD" and "LOD
// settings"), a link of its command route after the session: they show the
// window's own dialog, and its OK is one step of the window's session.
class LodCommandTarget : public CommandTarget {
 public:
  LodCommandTarget(wxWindow& window, InteractionSession& session, CFolvenrixDoc& document);

  bool OnCommand(int id) override;
  std::optional<CommandUiState> OnUpdateCommand(int id) override;

  LodDialog& Dialog() { return *dialog_; }

 private:
  static std::span<const CommandRow<LodCommandTarget>> CommandRows();
  void ShowLevelOfDetail();

  InteractionSession& session_;
  CFolvenrixDoc& document_;
  LodDialog* dialog_;  // the window's child, gone with it
};

}  // namespace brisel
