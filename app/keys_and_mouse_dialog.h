#pragma once

#include <wx/dialog.h>

namespace brisel {

// Help > Keys and Mouse: a modeless window with one list per table of the
// input listing (keys, mouse gestures by mode, modes, shortcuts), so what
// it shows is what the view and the main window dispatch through. Closing
// it only hides it; the next choice of the command shows it again.
class KeysAndMouseDialog : public wxDialog {
 public:
  explicit KeysAndMouseDialog(wxWindow* parent);
};

}  // namespace brisel
