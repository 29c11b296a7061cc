#pragma once

#include "app/profile_curve_control.h"

namespace brisel {

// The X-Y profile dialog's picture: the superellipse
// x = sgn(cos θ)·|cos θ|^(1/alpha), y = beta·sgn(sin θ)·|sin θ|^(1/alpha)
// over the axes, drawn by the profile curve control in its value-editing
// mode (the mouse then picks nothing, there being no values).
class SuperellipsePreview : public ProfileCurveControl {
 public:
  SuperellipsePreview(wxWindow* parent, wxWindowID id, const wxRect& rect);

  double Alpha() const { return alpha_; }
  double Beta() const { return beta_; }
  void SetAlpha(double alpha);
  void SetBeta(double beta);

 protected:
  void DrawPicture() override;
  bool IsPreview() const override { return true; }

 private:
  double alpha_ = 1.0;
  double beta_ = 1.0;
};

}  // namespace brisel
