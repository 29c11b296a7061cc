#pragma once

#include <wx/dialog.h>

namespace brisel {

// What the two profile dialogs lay out alike: positions and sizes in dialog
// units of their font, Tahoma 10 (the system's sans where there is none).
class ProfileDialogLayout {
 public:
  explicit ProfileDialogLayout(wxDialog& dialog);

  // A rectangle given in dialog units, in pixels.
  wxRect Rect(int x, int y, int width, int height) const;
  // The sunken frame `id` at the rectangle, and the rectangle one pixel
  // smaller that the curve control covers it with.
  wxRect CurveArea(wxWindowID id, int x, int y, int width, int height) const;
  // The client size in dialog units.
  void SetClientSize(int width, int height) const;
  // Buttons as small as the dialog's (9 units high, a character wide) show
  // their labels only without the toolkit's padding and minimum size.
  static void MakeCompact(wxWindow& button);

 private:
  wxDialog& dialog_;
};

}  // namespace brisel
