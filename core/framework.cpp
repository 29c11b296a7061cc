/*
 * Empties the collection before showing its first entry, so calling Tell again on the same Notices
 * shows nothing twice.
 */
#include "core/framework.h"

namespace brisel {

void Framework::Tell(Notices& notices) {
  for (const Notices::Notice& notice : notices.Take()) {
    if (notice.What == Notices::Kind::Message) {
      ShowMessage(notice.Text);
    } else if (notice.What == Notices::Kind::Status) {
      Diagnostic(notice.Text + "\n");
      ShowStatus(notice.Text);
    } else {
      Diagnostic(notice.Text);
    }
  }
}

}  // namespace brisel
