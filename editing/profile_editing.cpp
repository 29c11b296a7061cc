/*
 * Carries profile settings between the selected group and two dialogs, with one reading and one
 * applying function for each. All four first resolve the selection to a group index and stop when
 * there is none. The curve pair exchanges control values kept on the group itself, while the X-Y
 * pair reads the group's first segment and writes to all of its segments, leaving the group's
 * stored curve as it was.
 */
#include "editing/profile_editing.h"

#include <cstddef>

#include "core/skeleton_segment.h"
#include "editing/group_segments.h"
#include "editing/profile_curve.h"

namespace brisel {

ProfileCurveValues CircleProfile(int pieceCount, bool cubic) {
  ProfileCurveValues curve;
  curve.Cubic = cubic;
  // Cubic has to be set first, because ResetCurve sizes Values by it: 8 pieces give 16 values when
  // quadratic and 24 when cubic.
  ResetCurve(curve, pieceCount);
  return curve;
}

std::optional<ProfileCurveValues> ProfileDialogValues(const Scene& scene, const SelectionState& selection) {
  const std::optional<std::size_t> groupIndex = SelectedGroupIndex(scene, selection);
  if (!groupIndex) return std::nullopt;
  const SkeletonGroup& group = scene.CurrentObject->Groups[*groupIndex];
  // The control reads three values per piece when cubic, two otherwise, so
  // the piece count follows the same stride (a stored stride is 2 or 3).
  const bool cubic = group.ProfileStride != 2;
  // The integer division drops an incomplete last piece: 17 values at stride 3 give 5 pieces, and
  // the two left over stay in Values without being drawn.
  const int pieces = static_cast<int>(group.Profile.size() / static_cast<std::size_t>(ProfileStride(cubic)));
  if (pieces == 0) return CircleProfile(kDefaultProfilePieces, false);
  ProfileCurveValues curve;
  curve.Values = group.Profile;
  curve.PieceCount = pieces;
  curve.Cubic = cubic;
  curve.Polyline = group.ProfilePoints;
  return curve;
}

void ApplyGroupProfile(Scene& scene, const SelectionState& selection, const ProfileCurveValues& curve) {
  const std::optional<std::size_t> groupIndex = SelectedGroupIndex(scene, selection);
  if (!groupIndex) return;
  ModelObject& object = *scene.CurrentObject;
  SkeletonGroup& group = object.Groups[*groupIndex];
  group.Profile = curve.Values;
  group.HasFrame = true;
  for (const std::size_t index : GroupSegmentIndices(object, group)) {
    SkeletonSegment& segment = object.Segments[index];
    segment.ModelType = curve.Cubic ? kModelProfileCubic : kModelProfileQuadratic;
    // Taken from the selection as it stands, not from the vector position in groupIndex.
    segment.GroupIndex = selection.SelectedGroup;
  }
  // Set even without segments, so the stored values are read back in pieces
  // of the right size.
  group.ProfileStride = ProfileStride(curve.Cubic);
  group.ProfilePoints = curve.Polyline;
}

std::optional<XYProfileValues> XYProfileDialogValues(const Scene& scene, const SelectionState& selection) {
  const std::optional<std::size_t> groupIndex = SelectedGroupIndex(scene, selection);
  if (!groupIndex) return std::nullopt;
  const ModelObject& object = *scene.CurrentObject;
  const std::vector<std::size_t> members = GroupSegmentIndices(object, object.Groups[*groupIndex]);
  if (members.empty()) return std::nullopt;
  const SkeletonSegment& first = object.Segments[members.front()];
  return XYProfileValues{first.Beta, 1.0 / first.AlphaY};
}

void ApplyXYProfile(Scene& scene, const SelectionState& selection, const XYProfileValues& values) {
  const std::optional<std::size_t> groupIndex = SelectedGroupIndex(scene, selection);
  if (!groupIndex) return;
  ModelObject& object = *scene.CurrentObject;
  for (const std::size_t index : GroupSegmentIndices(object, object.Groups[*groupIndex])) {
    SkeletonSegment& segment = object.Segments[index];
    if (segment.ModelType != kModelPower) segment.ModelType = kModelSuperelliptic;
    // The names cross over, mirroring XYProfileDialogValues: Alpha goes to Beta, and a height of 2
    // is stored as AlphaY 0.5, which reads back as 1 / 0.5 = 2.
    segment.Beta = values.Alpha;
    segment.AlphaY = 1.0 / values.Beta;
  }
}

}  // namespace brisel
