#pragma once

#include <wx/dialog.h>

#include "core/framework.h"
#include "editing/profile_editing.h"

class wxSlider;

namespace brisel {

class SuperellipsePreview;

// The X-Y profile dialog of command 32843: the superellipse preview, a
// vertical slider for its exponent (alpha = 10^(0.005·position)) and a
// horizontal one for its height (beta = 10^(0.01·position)), both over
// −500 … 500 and starting in the middle, and "S", which writes the preview
// as EPS. The caption tells the value last moved.
class XYProfileDialog : public wxDialog {
 public:
  XYProfileDialog(wxWindow* parent, Framework& framework, const XYProfileValues& values);

  // Null when its OpenGL context could not be made (the user has been told).
  SuperellipsePreview* Preview() { return preview_; }

 private:
  void BindControls(wxSlider& alpha, wxSlider& beta);

  Framework& framework_;
  SuperellipsePreview* preview_ = nullptr;
};

// Shows the dialog on `values`; true on OK, with `values` as chosen.
bool ShowXYProfileDialog(wxWindow* parent, Framework& framework, XYProfileValues& values);

}  // namespace brisel
