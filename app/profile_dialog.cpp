/*
 * Builds the dialog from two tables of buttons and ties them to the curve and display settings
 * inside the curve control. The control works on its own copy of the caller's curve, which is
 * copied back only on OK, so Cancel leaves the original untouched. The control comes last in
 * construction, and when its context cannot be made control_ stays null, no handler is bound and
 * ShowProfileDialog returns false without showing the dialog. Each handler bound here changes the
 * data first and then redraws.
 */
#include "app/profile_dialog.h"

#include <wx/button.h>
#include <wx/slider.h>
#include <wx/tglbtn.h>

#include <functional>

#include "app/profile_curve_control.h"
#include "app/profile_dialog_layout.h"
#include "editing/profile_curve.h"

namespace brisel {
namespace {

// These ids link the tables below to the handlers in BindButtons and to the FindWindow look-ups,
// so each must stay unique within the dialog.
constexpr wxWindowID kResetId = 3;
constexpr wxWindowID kFitId = 4;
constexpr wxWindowID kSmoothSelectedId = 5;
constexpr wxWindowID kSmoothAllId = 6;
constexpr wxWindowID kNormalizeId = 7;
constexpr wxWindowID kPiecesId = 1004;
constexpr wxWindowID kCurveAreaId = 1005;
constexpr wxWindowID kEditModeId = 1009;
constexpr wxWindowID kShowValuesId = 1010;
constexpr wxWindowID kShowCurveId = 1011;
constexpr wxWindowID kShowPolylineId = 1012;
constexpr wxWindowID kCubicId = 1013;
constexpr wxWindowID kSaveEpsId = 1014;

// Position and size are in dialog units and become pixels through ProfileDialogLayout::Rect.
struct ButtonSpec {
  wxWindowID Id;
  const char* Label;
  int X, Y, Width, Height;
};

// OK and Cancel carry the stock ids, which wxDialog handles itself by ending the modal loop, so
// BindButtons has nothing for them.
constexpr ButtonSpec kButtons[] = {
    {kResetId, "Reset", 7, 159, 32, 9},        {kFitId, "P->C", 38, 159, 32, 9},
    {kSmoothSelectedId, "TC", 71, 159, 20, 9}, {kSmoothAllId, "TA", 91, 159, 20, 9},
    {kNormalizeId, "X", 126, 159, 12, 9},      {kSaveEpsId, "S", 243, 7, 13, 13},
    {wxID_OK, "OK", 206, 140, 50, 14},         {wxID_CANCEL, "Cancel", 206, 154, 50, 14},
};

// The push-like check boxes.
constexpr ButtonSpec kToggles[] = {
    {kCubicId, "3", 112, 159, 13, 9},        {kEditModeId, "CV", 138, 159, 18, 9},
    {kShowValuesId, "V", 157, 159, 13, 9},   {kShowCurveId, "C", 170, 159, 13, 9},
    {kShowPolylineId, "P", 184, 159, 13, 9},
};

}  // namespace

ProfileDialog::ProfileDialog(wxWindow* parent, Framework& framework, const ProfileCurveValues& curve)
    : wxDialog(parent, wxID_ANY, wxEmptyString), framework_(framework) {
  const ProfileDialogLayout layout(*this);
  const wxRect curveArea = layout.CurveArea(kCurveAreaId, 7, 7, 190, 152);
  const wxRect slider = layout.Rect(206, 7, 14, 126);
  // The dialog owns the slider as its parent; pieces_ only refers to it, for the caption and for
  // resets.
  pieces_ = new wxSlider(this, kPiecesId, curve.PieceCount, kMinProfilePieces, kMaxProfilePieces,
                         slider.GetPosition(), slider.GetSize(), wxSL_VERTICAL);
  for (const ButtonSpec& spec : kButtons) {
    const wxRect rect = layout.Rect(spec.X, spec.Y, spec.Width, spec.Height);
    ProfileDialogLayout::MakeCompact(
        *new wxButton(this, spec.Id, spec.Label, rect.GetPosition(), rect.GetSize(), wxBU_EXACTFIT));
  }
  for (const ButtonSpec& spec : kToggles) {
    const wxRect rect = layout.Rect(spec.X, spec.Y, spec.Width, spec.Height);
    ProfileDialogLayout::MakeCompact(
        *new wxToggleButton(this, spec.Id, spec.Label, rect.GetPosition(), rect.GetSize(), wxBU_EXACTFIT));
  }
  // The look-ups rely on the buttons made just above. SetValue sends no toggle event, so this sets
  // only how the buttons look and runs no handler.
  for (const wxWindowID shown : {kShowValuesId, kShowCurveId, kShowPolylineId})
    dynamic_cast<wxToggleButton*>(FindWindow(shown))->SetValue(true);
  dynamic_cast<wxToggleButton*>(FindWindow(kCubicId))->SetValue(curve.Cubic);
  dynamic_cast<wxButton*>(FindWindow(wxID_OK))->SetDefault();
  layout.SetClientSize(263, 175);
  ShowPieceCount();

  auto* control = new ProfileCurveControl(this, wxID_ANY, curveArea);
  if (!control->SetUp(framework_)) {
    // The control is already a child of the dialog, so it has to be destroyed here or it would
    // stay there as an unusable window.
    control->Destroy();
    return;
  }
  control_ = control;
  // BindButtons takes references into the control, so control_ must be set before it runs.
  control_->Curve() = curve;
  BindButtons();
}

void ProfileDialog::ShowPieceCount() {
  SetTitle(wxString::Format("Curve segments: %d", pieces_->GetValue()));
}

void ProfileDialog::BindButtons() {
  // The handlers capture these references, which point at members of the control and hold as long
  // as that child window lives.
  ProfileCurveValues& curve = control_->Curve();
  ProfileCurveDisplay& display = control_->Display();
  pieces_->Bind(wxEVT_SLIDER, [this, &curve](wxCommandEvent&) {
    ShowPieceCount();
    // The same call as the Reset button makes, so choosing another piece count also resets the
    // curve.
    ResetCurve(curve, pieces_->GetValue());
    control_->Redraw();
  });
  // Button events travel up from the button to its parent, so they are bound on the dialog and
  // told apart by id. The action is moved into the handler because it must outlive this call.
  const auto onButton = [this](wxWindowID id, std::function<void()> action) {
    Bind(
        wxEVT_BUTTON,
        [this, action = std::move(action)](wxCommandEvent&) {
          action();
          control_->Redraw();
        },
        id);
  };
  onButton(kResetId, [this, &curve] { ResetCurve(curve, pieces_->GetValue()); });
  onButton(kFitId, [&curve] { FitCurveToPolyline(curve); });
  onButton(kSmoothSelectedId, [&curve, &display] { SmoothSelected(curve, display.SelectedValue); });
  onButton(kSmoothAllId, [&curve] { SmoothAll(curve); });
  onButton(kNormalizeId, [&curve] { NormalizePolyline(curve.Polyline); });
  onButton(kSaveEpsId, [this] { control_->SaveEps(framework_); });

  // Works as onButton does, but passes the button's new state on to the action.
  const auto onToggle = [this](wxWindowID id, std::function<void(bool)> action) {
    Bind(
        wxEVT_TOGGLEBUTTON,
        [this, action = std::move(action)](wxCommandEvent& event) {
          action(event.IsChecked());
          control_->Redraw();
        },
        id);
  };
  onToggle(kShowValuesId, [&display](bool on) { display.ShowValues = on; });
  onToggle(kShowCurveId, [&display](bool on) { display.ShowCurve = on; });
  onToggle(kShowPolylineId, [&display](bool on) { display.ShowPolyline = on; });
  onToggle(kCubicId, [&curve](bool on) { SetCubic(curve, on); });
  // Flips the control's mode and does not look at the button's state. The flip comes first because
  // the test below reads the new mode. The vertex count then stays in the caption until the slider
  // next moves.
  onToggle(kEditModeId, [this, &curve, &display](bool) {
    control_->ToggleEditMode();
    if (!display.EditingValues)
      SetTitle(wxString::Format("Curve vertices: %d", static_cast<int>(curve.Polyline.size())));
  });
}

bool ShowProfileDialog(wxWindow* parent, Framework& framework, ProfileCurveValues& curve) {
  ProfileDialog dialog(parent, framework, curve);
  if (dialog.Control() == nullptr || dialog.ShowModal() != wxID_OK) return false;
  // Copied while the dialog still exists, since the control is destroyed together with it on
  // return.
  curve = dialog.Control()->Curve();
  return true;
}

}  // namespace brisel
