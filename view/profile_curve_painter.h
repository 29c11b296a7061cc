#pragma once

#include "core/point2d.h"
#include "editing/profile_editing.h"

namespace brisel {

// What the profile curve control shows and how: its display switches, mode
// and selection, and the zoom and pan its picture is drawn with.
struct ProfileCurveDisplay {
  bool ShowValues = true;
  bool ShowCurve = true;
  bool ShowPolyline = true;
  bool EditingValues = false;  // false: sketching the polyline
  int SelectedValue = 0;       // 1-based value index; 0 for none
  double Zoom = 1.0;
  Point2D Pan;
};

// OpenGL 1.1 drawing of the profile curve control and the superellipse
// preview, in the current context. Control coordinates: the square −2 … 2
// fills the window (the preview's is shifted left by 0.5 after the scale).

// The context's fixed state: white clear colour, depth test, lighting with
// light 0 as the control uses it, line width 1, point size 3.
void SetUpProfileGl();

// Viewport (0, 0, width, height) and the control's projection.
void SetProfileProjection(int width, int height, bool preview);

// Clears and draws the picture: axes with arrowheads, then the values, the
// curve and the polyline as the switches say. No buffer swap.
void PaintProfileCurve(const ProfileCurveValues& curve, const ProfileCurveDisplay& display);

// Clears and draws the superellipse preview. No buffer swap.
void PaintSuperellipsePreview(double alpha, double beta, const ProfileCurveDisplay& display);

// The 1-based index of the value drawn under window pixel (x, y) (origin at
// the top left) through the GL selection buffer (64 entries, a 5 × 5 pixel
// region), or 0 when none is there. Leaves the projection as it was.
int PickProfileValue(const ProfileCurveValues& curve, const ProfileCurveDisplay& display, int x, int y);

// Window pixel (x, y) (origin at the top left) in control coordinates,
// through the current matrices and viewport at depth 0.
Point2D UnprojectProfilePoint(const ProfileCurveDisplay& display, int x, int y);

}  // namespace brisel
