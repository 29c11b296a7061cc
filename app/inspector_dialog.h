#pragma once

#include <wx/dialog.h>

#include <string>

#include "app/object_inspector_ctrl.h"
#include "core/framework.h"

namespace brisel {

// A parameter dialog: a property grid over OK and Cancel, 135 × 164 dialog
// units as the resource it mirrors. OK first commits the open editor and
// keeps the dialog up while its value is refused.
class InspectorDialog : public wxDialog {
 public:
  InspectorDialog(wxWindow* parent, const std::string& caption, wxWindowID gridId, Framework& framework);

  ObjectInspectorCtrl& Grid() { return *grid_; }

 private:
  ObjectInspectorCtrl* grid_;
};

}  // namespace brisel
