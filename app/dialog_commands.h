#pragma once

#include <wx/window.h>

#include <optional>
#include <span>

#include "app/cfolvenrix_doc.h"
#include "core/command_rows.h"
#include "core/framework.h"
#include "document/interaction_session.h"

namespace brisel {

// The commands of a document window that show a parameter dialog: the
// shell shows it, and its OK is one step of the window's session, after
// which every window of the document is repainted.
class DialogCommandTarget : public CommandTarget {
 public:
  DialogCommandTarget(wxWindow& parent, InteractionSession& session, CFolvenrixDoc& document,
                      Framework& framework)
      : parent_(parent), session_(session), document_(document), framework_(framework) {}

  bool OnCommand(int id) override;
  std::optional<CommandUiState> OnUpdateCommand(int id) override;

 private:
  static std::span<const CommandRow<DialogCommandTarget>> CommandRows();
  void EditDrawingItems();
  void EditGroupParameters();
  void EditGroupProfile();
  void EditXYProfile();
  // Both profile dialogs edit the selected group's segments: greyed without.
  CommandUiState ProfileCommandState();

  wxWindow& parent_;
  InteractionSession& session_;
  CFolvenrixDoc& document_;
  Framework& framework_;
};

}  // namespace brisel
