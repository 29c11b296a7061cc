#pragma once

#include <optional>
#include <vector>

#include "core/document_state.h"
#include "core/point2d.h"
#include "core/scene.h"

namespace brisel {

// What the profile dialog and its curve control exchange with a group: the
// closed polar curve as control values (piece k starts at value stride·k, the
// radius at angle 2πk/n, followed by its inner values; stride 3 when cubic,
// else 2) and the polyline last sketched in the control.
struct ProfileCurveValues {
  std::vector<double> Values;
  int PieceCount = 8;
  bool Cubic = false;
  std::vector<Point2D> Polyline;
};

inline constexpr int kDefaultProfilePieces = 8;

inline constexpr int kMinProfilePieces = 3;
inline constexpr int kMaxProfilePieces = 20;

// The unit circle of pieceCount pieces (clamped to 3 … 20): stride·n values
// of 1.0, no polyline. What the curve control's reset shows.
ProfileCurveValues CircleProfile(int pieceCount, bool cubic);

// What "Profile editing" (32838) opens with for the selected group: its
// stored profile, or the circle of eight quadratic pieces when it has none
// (or too few values for one piece). None without a current object or when
// the selected group does not exist: the command then shows nothing.
std::optional<ProfileCurveValues> ProfileDialogValues(const Scene& scene, const SelectionState& selection);

// OK of "Profile editing": the curve becomes the selected group's profile
// and every segment of the group takes the profile model (20 cubic, 2
// quadratic) with this group as its GroupIndex. The normalization is not
// recomputed (it does not depend on the section). A group without segments
// still stores the curve with its stride.
void ApplyGroupProfile(Scene& scene, const SelectionState& selection, const ProfileCurveValues& curve);

// What the X-Y profile dialog edits: the superellipse exponent and height.
struct XYProfileValues {
  double Alpha = 1.0;  // becomes Beta
  double Beta = 1.0;   // becomes 1 / AlphaY
};

// What "X-Y Profile editing" (32843) opens with: Beta and 1 / AlphaY of the
// selected group's first segment. None without a current object, for a group
// that does not exist or one without a valid first segment.
std::optional<XYProfileValues> XYProfileDialogValues(const Scene& scene, const SelectionState& selection);

// OK of "X-Y Profile editing": every segment of the selected group takes the
// superelliptic model (a block shape, model 3, keeps its model) with the
// chosen exponent and aspect. Changes nothing where XYProfileDialogValues
// has no values.
void ApplyXYProfile(Scene& scene, const SelectionState& selection, const XYProfileValues& values);

}  // namespace brisel
