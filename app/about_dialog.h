#pragma once

#include <wx/dialog.h>

namespace brisel {

// The About box: the program's picture, name and version, author and
// co-author lines, a two-line notice and an OK button, laid out in dialog
// units so it keeps its proportions with the system font.
class AboutDialog : public wxDialog {
 public:
  explicit AboutDialog(wxWindow* parent);
};

}  // namespace brisel
