#pragma once

#include <vector>

#include "core/point2d.h"
#include "editing/profile_editing.h"

namespace brisel {

// The closed polar curve r(θ) of a cross-section profile: n pieces of equal
// angle Δ = 2π/n, piece k a quadratic (2 values) or cubic (3 values) Bézier
// in t = (θ − θk)/Δ from its start value to the next piece's start value.
// Everything the curve control computes; the window only draws and picks.

// Values per piece: 3 for cubic pieces, 2 for quadratic ones.
int ProfileStride(bool cubic);

// r(t) of piece `piece` at t (0 … 1), ending at the next piece's start
// value (value 0 for the last piece).
double PieceRadius(const ProfileCurveValues& curve, int piece, double t);

// "Reset": n clamped to 3 … 20, stride·n values of 1.0 (the unit circle).
// The polyline is kept.
void ResetCurve(ProfileCurveValues& curve, int pieceCount);

// "3": the form, then ResetCurve with the current piece count.
void SetCubic(ProfileCurveValues& curve, bool cubic);

// The points of the drawn curve, one closed loop: 20 per piece, at
// φ = (1 − 0.05j)·θk + 0.05j·θk+1 for j = 0 … 19.
std::vector<Point2D> CurveLoopPoints(const ProfileCurveValues& curve);

// Where each value is drawn, in value order: for piece k at θk, then
// θk + Δ/3 and θk + 2Δ/3 (cubic) or θk + Δ/2 (quadratic), at the radius the
// value gives.
struct ValuePoint {
  Point2D Position;
  bool PieceStart = false;
};
std::vector<ValuePoint> ValuePoints(const ProfileCurveValues& curve);

// "P->C": fits the values to the polyline, quadratic or cubic by the
// curve's form. A piece that receives no polyline point keeps its values; a
// point at the origin (no angle) is left out.
void FitCurveToPolyline(ProfileCurveValues& curve);

// "TC": with a piece start selected (1-based value index, 0 for none),
// moves its two neighbours so that the start value is their mean. Any other
// selection changes nothing.
void SmoothSelected(ProfileCurveValues& curve, int selectedValue);

// "TA": SmoothSelected at every piece start in turn, each seeing the
// results of the earlier ones.
void SmoothAll(ProfileCurveValues& curve);

// "X": centres the polyline and scales it so that its x-range becomes
// −1 … 1, keeping the aspect ratio.
void NormalizePolyline(std::vector<Point2D>& polyline);

// The change a radial drag of `selectedValue` (1-based) makes to it for a
// mouse travel (dx, dy) in control units (y up): the component that points
// outwards in the value's octant.
double ValueDragChange(const ProfileCurveValues& curve, int selectedValue, double dx, double dy);

// The superellipse preview: for i = 0 … 256 and θ = i·2π/256,
// (sgn(cos θ)·|cos θ|^(1/alpha), beta·sgn(sin θ)·|sin θ|^(1/alpha)) with
// sgn(0) = 1, then (1, 0).
std::vector<Point2D> SuperellipsePoints(double alpha, double beta);

}  // namespace brisel
