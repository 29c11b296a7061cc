/*
 * Lets the user shape a superellipse with two sliders and hands the chosen exponent and height
 * back to the caller. The sliders' handlers write straight into the preview, which holds the
 * current values; ShowXYProfileDialog reads them from there after OK. If the preview cannot be set
 * up, the constructor leaves preview_ null and binds no handlers, so Preview() has to be checked
 * before the dialog is shown.
 */
#include "app/xy_profile_dialog.h"

#include <wx/button.h>
#include <wx/slider.h>

#include <cmath>

#include "app/profile_dialog_layout.h"
#include "app/superellipse_preview.h"

namespace brisel {
namespace {

constexpr wxWindowID kCurveAreaId = 1005;
constexpr wxWindowID kAlphaId = 1010;
constexpr wxWindowID kBetaId = 1011;
constexpr wxWindowID kSaveEpsId = 1012;
// With the handlers' factors, alpha spans 10^-2.5 to 10^2.5 (about 0.0032 to 316) and beta 10^-5
// to 10^5.
constexpr int kSliderMin = -500;
constexpr int kSliderMax = 500;

// Starts at position 0, which stands for the value 1. The dialog, as parent window, owns the
// slider and deletes it.
wxSlider* AddSlider(wxDialog& dialog, wxWindowID id, const wxRect& rect, long style) {
  return new wxSlider(&dialog, id, 0, kSliderMin, kSliderMax, rect.GetPosition(), rect.GetSize(), style);
}

}  // namespace

XYProfileDialog::XYProfileDialog(wxWindow* parent, Framework& framework, const XYProfileValues& values)
    : wxDialog(parent, wxID_ANY, wxEmptyString), framework_(framework) {
  const ProfileDialogLayout layout(*this);
  const wxRect curveArea = layout.CurveArea(kCurveAreaId, 30, 7, 184, 135);
  wxSlider* alpha = AddSlider(*this, kAlphaId, layout.Rect(7, 7, 19, 135), wxSL_VERTICAL);
  wxSlider* beta = AddSlider(*this, kBetaId, layout.Rect(7, 142, 206, 15), wxSL_HORIZONTAL);
  const wxRect save = layout.Rect(89, 163, 13, 13);
  ProfileDialogLayout::MakeCompact(
      *new wxButton(this, kSaveEpsId, "S", save.GetPosition(), save.GetSize(), wxBU_EXACTFIT));
  const wxRect ok = layout.Rect(105, 162, 50, 14);
  new wxButton(this, wxID_OK, "OK", ok.GetPosition(), ok.GetSize());
  const wxRect cancel = layout.Rect(163, 162, 50, 14);
  new wxButton(this, wxID_CANCEL, "Cancel", cancel.GetPosition(), cancel.GetSize());
  dynamic_cast<wxButton*>(FindWindow(wxID_OK))->SetDefault();
  layout.SetClientSize(227, 183);

  auto* preview = new SuperellipsePreview(this, wxID_ANY, curveArea);
  if (!preview->SetUp(framework_)) {
    // preview_ is still null here, which is how the caller learns of the failure.
    preview->Destroy();
    return;
  }
  preview_ = preview;
  preview_->SetAlpha(values.Alpha);
  preview_->SetBeta(values.Beta);
  // Bound only once preview_ is set, since the handlers use it unchecked.
  BindControls(*alpha, *beta);
}

void XYProfileDialog::BindControls(wxSlider& alpha, wxSlider& beta) {
  alpha.Bind(wxEVT_SLIDER, [this, &alpha](wxCommandEvent&) {
    // Position 100 gives 10^0.5, about 3.16; the same position on the beta slider gives 10.
    const double value = std::pow(10.0, 0.005 * alpha.GetValue());
    SetTitle(wxString::Format("Alpha: %lf", value));
    preview_->SetAlpha(value);
  });
  beta.Bind(wxEVT_SLIDER, [this, &beta](wxCommandEvent&) {
    const double value = std::pow(10.0, 0.01 * beta.GetValue());
    SetTitle(wxString::Format("Beta: %lf", value));
    preview_->SetBeta(value);
  });
  // The button's event travels up to the dialog, and the id keeps this handler from taking OK and
  // Cancel as well.
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { preview_->SaveEps(framework_); }, kSaveEpsId);
}

bool ShowXYProfileDialog(wxWindow* parent, Framework& framework, XYProfileValues& values) {
  XYProfileDialog dialog(parent, framework, values);
  // The null test comes first, so a dialog without a preview is never shown. On any false return
  // `values` stays untouched.
  if (dialog.Preview() == nullptr || dialog.ShowModal() != wxID_OK) return false;
  values = {dialog.Preview()->Alpha(), dialog.Preview()->Beta()};
  return true;
}

}  // namespace brisel
