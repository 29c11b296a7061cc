#pragma once

#include <string>
#include <vector>

#include "core/notices.h"

namespace brisel::testing {

// The texts of the messages an operation collected, in their order.
inline std::vector<std::string> MessagesOf(const Notices& notices) {
  std::vector<std::string> texts;
  for (const Notices::Notice& notice : notices.Items())
    if (notice.What == Notices::Kind::Message) texts.push_back(notice.Text);
  return texts;
}

// Its diagnostics, one after the other as a log would have them (a status
// line is logged as a line of its own).
inline std::string DiagnosticsOf(const Notices& notices) {
  std::string text;
  for (const Notices::Notice& notice : notices.Items()) {
    if (notice.What == Notices::Kind::Diagnostic) text += notice.Text;
    if (notice.What == Notices::Kind::Status) text += notice.Text + "\n";
  }
  return text;
}

}  // namespace brisel::testing
