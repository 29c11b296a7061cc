#pragma once

#include <wx/dialog.h>

#include "core/framework.h"
#include "editing/profile_editing.h"

class wxSlider;

namespace brisel {

class ProfileCurveControl;

// The profile dialog of command 32838: the curve control with its piece
// count slider, the buttons that reset, fit, smooth and normalise, the
// switches of what it shows, and "S", which writes the picture as EPS. Its
// caption tells the piece count, or the polyline's point count on going
// back to sketching.
class ProfileDialog : public wxDialog {
 public:
  ProfileDialog(wxWindow* parent, Framework& framework, const ProfileCurveValues& curve);

  // Null when its OpenGL context could not be made (the user has been told).
  ProfileCurveControl* Control() { return control_; }

 private:
  void ShowPieceCount();
  void BindButtons();

  Framework& framework_;
  wxSlider* pieces_ = nullptr;
  ProfileCurveControl* control_ = nullptr;
};

// Shows the dialog on `curve`; true on OK, with `curve` as edited.
bool ShowProfileDialog(wxWindow* parent, Framework& framework, ProfileCurveValues& curve);

}  // namespace brisel
