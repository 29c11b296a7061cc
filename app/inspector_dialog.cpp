/*
 * Lays out a resizable dialog with a property grid above OK and Cancel; callers fill the grid
 * through Grid() before showing it. OK is handled here so that a pending edit is committed first,
 * while Cancel keeps wxDialog's own handling.
 */
#include "app/inspector_dialog.h"

#include <wx/button.h>
#include <wx/sizer.h>

namespace brisel {
namespace {

const wxSize kDialogUnits(135, 164);

}  // namespace

InspectorDialog::InspectorDialog(wxWindow* parent, const std::string& caption, wxWindowID gridId,
                                 Framework& framework)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(caption), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      grid_(new ObjectInspectorCtrl(this, gridId, framework)) {
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALL, 4);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 4);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  // Proportion 1 gives the grid the extra height when the dialog grows.
  sizer->Add(grid_, 1, wxEXPAND | wxALL, 4);
  sizer->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL);
  SetSizer(sizer);
  SetSize(ConvertDialogToPixels(kDialogUnits));
  // The grid's notifications need nothing of the dialog.
  Bind(EVT_OBJECT_INSPECTOR, [](wxCommandEvent&) {});
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        // On a refused value the event is not skipped, so wxDialog's own OK handling does not end
        // the dialog either.
        if (grid_->CommitItem()) EndModal(wxID_OK);
      },
      wxID_OK);
}

}  // namespace brisel
