#pragma once

#include "core/document_state.h"
#include "core/scene.h"

namespace brisel {

// Mirror (32821): with group selection on, appends a new group holding the
// selected group's segments, outline edges and frame reflected in the
// coordinate plane through the object's origin that AxisSelector names
// (1 negates x, 2 negates y, any other value z). Clone (32825) appends the
// same copy unreflected, lying on its source until it is dragged.
//
// The copies' segments keep GroupIndex = the source group (they share its
// profile) and get indices at the end of Segments. They are attached to
// joints of their own: each joint the source segments name is copied once
// (reflected with them) under a fresh id, so a later bend or joint drag
// moves the copy by its own joints instead of pulling it back onto the
// source. A segment end whose id names no joint gets a new joint made from
// the end itself (one per end position, so the copy stays joined). The
// copy has a frame only when the source has one; the selection stays on
// the source group.
//
// Nothing happens without a current object, with group selection off or
// when the selected group does not exist. Nothing is polygonized.
void MirrorGroup(Scene& scene, const SelectionState& selection);
// The coordinate Mirror negates: 0 (x) for AxisSelector 1, 1 (y) for 2, else 2 (z).
int MirroredCoordinate(int axisSelector);
void CloneGroup(Scene& scene, const SelectionState& selection);

}  // namespace brisel
