#pragma once

#include "app/cfolvenrix_doc.h"
#include "core/command_rows.h"
#include "document/interaction_session.h"

namespace brisel {

// A document window's session as the first link of the command route: the
// session runs its view's and document's commands and the history's, and
// the document does what is left to the shell (closing, saving, repainting
// the other windows).
class SessionCommandTarget : public CommandTarget {
 public:
  SessionCommandTarget(InteractionSession& session, CFolvenrixDoc& document)
      : session_(session), document_(document) {}

  bool OnCommand(int id) override {
    const SessionCommandResult result = session_.RunCommand(id);
    if (result.Handled) document_.CarryOut(result);
    return result.Handled;
  }
  std::optional<CommandUiState> OnUpdateCommand(int id) override { return session_.CommandState(id); }

 private:
  InteractionSession& session_;
  CFolvenrixDoc& document_;
};

}  // namespace brisel
