#pragma once

#include <cstdint>
#include <optional>

#include "core/document_state.h"
#include "core/scene.h"

namespace brisel {

// The members of the "Skeleton Paramerters" dialog, in row order.
struct GroupParameterValues {
  double AlphaX = 1.0;
  double AlphaY = 1.0;
  double Beta = 1.0;
  double Sign = 1.0;  // a radius factor instead when Scale is set
  double S = 500.0;
  bool Scale = false;
  int Model = 0;
  float MatAlpha = 1.0f;
  std::uint32_t MatColor = 0;  // packed RGB: red in bits 0-7, green 8-15, blue 16-23
};

// Colour components to the dialog's packed RGB: each truncated(component ×
// 255), clamped to a byte so an out-of-range colour cannot spill into its
// neighbour; and back, each byte × 1/255.
std::uint32_t PackColor(const Color4& color);
Color4 UnpackColor(std::uint32_t packed, float alpha);

// What command 32819 opens with: the parameters of the selected group's
// first segment and the current object's material, "Scale" unset. None
// without a current object, for a group that does not exist or one without a
// valid segment index: the command then shows nothing.
std::optional<GroupParameterValues> GroupParameterDialogValues(const Scene& scene,
                                                               const SelectionState& selection);

// OK of command 32819: every segment of the selected group takes the
// dialog's shape parameters (with Scale, its radii are multiplied by Sign and
// its Sign kept) and is normalized again; then the object takes the
// material. Changes nothing where GroupParameterDialogValues has no values.
void ApplyGroupParameters(Scene& scene, const SelectionState& selection, const GroupParameterValues& values);

}  // namespace brisel
