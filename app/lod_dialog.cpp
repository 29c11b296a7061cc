/*
 * Builds a fixed-layout dialog once and runs it modally on each ShowAt call, passing the slider's
 * position in and, on OK, out again. While the user drags, the slider handler turns each new
 * position into the window title through LodDialogTitle.
 */
#include "app/lod_dialog.h"

#include <wx/button.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include "document/lod.h"

namespace brisel {
namespace {

constexpr const char* kLodCaption = "Level of Details";
constexpr int kTrackbarId = 1000;

}  // namespace

LodDialog::LodDialog(wxWindow* parent) : wxDialog(parent, wxID_ANY, kLodCaption) {
  // Both helpers take dialog units, which scale with the dialog's font, so the layout keeps its
  // proportions when the font changes.
  const auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
  const auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };

  new wxStaticText(this, wxID_ANY, "0.0", at(18, 7), size(14, 8));
  new wxStaticText(this, wxID_ANY, "1.0", at(118, 7), size(14, 8), wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
  trackbar_ = new wxSlider(this, kTrackbarId, kLodPositionMin, kLodPositionMin, kLodPositionMax, at(18, 18),
                           size(115, 14));
  auto* ok = new wxButton(this, wxID_OK, "OK", at(18, 38), size(50, 14));
  new wxButton(this, wxID_CANCEL, "Cancel", at(84, 38), size(50, 14));
  ok->SetDefault();
  SetClientSize(size(148, 59));
  trackbar_->Bind(wxEVT_SLIDER, [this](wxCommandEvent& event) {
    SetTitle(LodDialogTitle(trackbar_->GetValue()));
    event.Skip();
  });
}

std::optional<int> LodDialog::ShowAt(int position) {
  // The dialog is reused, so the title left by an earlier run is reset here. SetValue raises no
  // slider event, so the plain caption stays until the user moves the trackbar.
  SetTitle(kLodCaption);
  trackbar_->SetValue(position);
  CentreOnParent();
  // The keyboard moves the trackbar from the start.
  trackbar_->SetFocus();
  if (ShowModal() != wxID_OK) return std::nullopt;
  return trackbar_->GetValue();
}

}  // namespace brisel
