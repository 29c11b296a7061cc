/*
 * Holds the two shape values of the curve picture and redraws after each change, even to an equal
 * value; PaintSuperellipsePreview does the drawing from both.
 */
#include "app/superellipse_preview.h"

namespace brisel {

SuperellipsePreview::SuperellipsePreview(wxWindow* parent, wxWindowID id, const wxRect& rect)
    : ProfileCurveControl(parent, id, rect) {
  Display().EditingValues = true;
}

void SuperellipsePreview::SetAlpha(double alpha) {
  alpha_ = alpha;
  Redraw();
}

void SuperellipsePreview::SetBeta(double beta) {
  beta_ = beta;
  Redraw();
}

void SuperellipsePreview::DrawPicture() { PaintSuperellipsePreview(alpha_, beta_, Display()); }

}  // namespace brisel
