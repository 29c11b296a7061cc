#pragma once

#include "core/matrix.h"
#include "core/scene_records.h"

namespace brisel {

// Radius of the virtual trackball in normalised window coordinates (-1..1).
inline constexpr float kTrackballRadius = 0.8f;

// The rotation that takes the trackball point under p1 to the one under p2.
Quaternion TrackballDrag(float p1x, float p1y, float p2x, float p2y);

// q1 applied after q2. Every composition of the process counts; each 98th
// result is renormalised so accumulated rounding cannot shrink or grow it.
Quaternion ComposeRotations(const Quaternion& q1, const Quaternion& q2);

// The rotation matrix of a unit quaternion, in OpenGL column order.
Matrix4 QuatToMatrix(const Quaternion& q);

}  // namespace brisel
