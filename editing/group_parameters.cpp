/*
 * Carries shape parameters and material between a dialog's values and the selected group. Reading
 * and applying both find their segments through TargetSegments, so they do nothing under the same
 * conditions. Shape values go to the group's segments, while the colour belongs to the object as a
 * whole.
 */
#include "editing/group_parameters.h"

#include <cstddef>
#include <vector>

#include "core/skeleton_segment.h"
#include "editing/group_segments.h"

namespace brisel {
namespace {

constexpr double kByteToUnit = 0.00392156862745098;  // 1/255

// The range tests precede the cast because converting a float that does not fit the integer type
// is undefined. 0.5 gives 127.5 and is cut to 127.
std::uint32_t ColorByte(float component) {
  const float scaled = component * 255.0f;
  if (!(scaled > 0.0f)) return 0;  // NaN too
  if (scaled >= 255.0f) return 255;
  return static_cast<std::uint32_t>(scaled);
}

float UnitOf(std::uint32_t packed, int shift) {
  return static_cast<float>(static_cast<double>((packed >> shift) & 0xffu) * kByteToUnit);
}

// The segments command 32819 acts on; empty when it does nothing.
std::vector<std::size_t> TargetSegments(const Scene& scene, const SelectionState& selection) {
  const std::optional<std::size_t> groupIndex = SelectedGroupIndex(scene, selection);
  if (!groupIndex) return {};
  // A group index exists only with a current object, so the dereference needs no test.
  return GroupSegmentIndices(*scene.CurrentObject, scene.CurrentObject->Groups[*groupIndex]);
}

}  // namespace

// Alpha is left out and travels separately as MatAlpha. {1, 0.5, 0} packs to 0x007fff.
std::uint32_t PackColor(const Color4& color) {
  return ColorByte(color[0]) | (ColorByte(color[1]) << 8) | (ColorByte(color[2]) << 16);
}

Color4 UnpackColor(std::uint32_t packed, float alpha) {
  return {UnitOf(packed, 0), UnitOf(packed, 8), UnitOf(packed, 16), alpha};
}

std::optional<GroupParameterValues> GroupParameterDialogValues(const Scene& scene,
                                                               const SelectionState& selection) {
  const std::vector<std::size_t> members = TargetSegments(scene, selection);
  if (members.empty()) return std::nullopt;
  const ModelObject& object = *scene.CurrentObject;
  const SkeletonSegment& first = object.Segments[members.front()];
  GroupParameterValues values;
  values.AlphaX = first.AlphaX;
  values.AlphaY = first.AlphaY;
  values.Beta = first.Beta;
  values.Sign = first.Sign;
  values.S = first.S;
  values.Scale = false;
  values.Model = first.ModelType;
  values.MatAlpha = object.Color[3];
  values.MatColor = PackColor(object.Color);
  return values;
}

void ApplyGroupParameters(Scene& scene, const SelectionState& selection, const GroupParameterValues& values) {
  const std::vector<std::size_t> members = TargetSegments(scene, selection);
  // Leaves before the material is touched, so a group without valid segments does not recolour the
  // object.
  if (members.empty()) return;
  ModelObject& object = *scene.CurrentObject;
  for (const std::size_t index : members) {
    SkeletonSegment& segment = object.Segments[index];
    segment.AlphaX = values.AlphaX;
    segment.AlphaY = values.AlphaY;
    segment.S = values.S;
    segment.Beta = values.Beta;
    // Here Sign is a factor: radius 2 with Sign 1.5 becomes 3.
    if (values.Scale) {
      segment.RadiusA = segment.RadiusA * values.Sign;
      segment.RadiusB = segment.RadiusB * values.Sign;
    } else {
      segment.Sign = values.Sign;
    }
    segment.ModelType = values.Model;
    // Runs once the segment's new parameters and radii are all in place.
    UpdateNormalization(segment);
  }
  object.Color = UnpackColor(values.MatColor, values.MatAlpha);
}

}  // namespace brisel
