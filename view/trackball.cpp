#include "view/trackball.h"

#include <algorithm>
#include <cmath>

namespace brisel {
namespace {

struct Vec3f {
  float x, y, z;
};

Vec3f Cross(const Vec3f& a, const Vec3f& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Length(const Vec3f& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

// Height of the trackball surface over (x, y): a sphere near the centre,
// a hyperbolic sheet outside, so points off the ball still turn it.
float LiftOntoTrackball(float x, float y) {
  const float r = kTrackballRadius;
  const float d = std::sqrt(x * x + y * y);
  if (d < r * 0.7071067811865476) return std::sqrt(r * r - d * d);
  const float t = static_cast<float>(r * 0.7071067811865475);
  return t * t / d;
}

// Shared by the view and object trackballs of the whole process.
int compositionCount = 0;

}  // namespace

Quaternion TrackballDrag(float p1x, float p1y, float p2x, float p2y) {
  if (p1x == p2x && p1y == p2y) return kIdentityQuaternion;
  const Vec3f p1{p1x, p1y, LiftOntoTrackball(p1x, p1y)};
  const Vec3f p2{p2x, p2y, LiftOntoTrackball(p2x, p2y)};
  const Vec3f axis = Cross(p2, p1);
  const Vec3f d{p1.x - p2.x, p1.y - p2.y, p1.z - p2.z};
  const float t = std::clamp(static_cast<float>(Length(d) / (2.0 * kTrackballRadius)), -1.0f, 1.0f);
  const float phi = static_cast<float>(2.0 * std::asin(t));
  const float length = Length(axis);
  // Points a rounding step apart can give a zero axis: no turn then.
  if (length == 0.0f) return kIdentityQuaternion;
  const float inverse = static_cast<float>(1.0 / length);
  const float s = std::sin(phi / 2.0f);
  return {axis.x * inverse * s, axis.y * inverse * s, axis.z * inverse * s, std::cos(phi / 2.0f)};
}

Quaternion ComposeRotations(const Quaternion& q1, const Quaternion& q2) {
  const Vec3f v1{q1[0], q1[1], q1[2]};
  const Vec3f v2{q2[0], q2[1], q2[2]};
  const float w1 = q1[3];
  const float w2 = q2[3];
  const Vec3f c = Cross(v2, v1);
  Quaternion q{v1.x * w2 + v2.x * w1 + c.x, v1.y * w2 + v2.y * w1 + c.y, v1.z * w2 + v2.z * w1 + c.z,
               w1 * w2 - (v1.x * v2.x + v1.y * v2.y + v1.z * v2.z)};
  if (++compositionCount > 97) {
    compositionCount = 0;
    // The squared length, not its root: enough to pull a drifting
    // quaternion back towards unit length.
    const float squared = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
    for (float& component : q) component /= squared;
  }
  return q;
}

Matrix4 QuatToMatrix(const Quaternion& q) {
  const float x = q[0];
  const float y = q[1];
  const float z = q[2];
  const float w = q[3];
  Matrix4 m;
  m.m = {1.0f - 2.0f * (y * y + z * z),
         2.0f * (x * y - z * w),
         2.0f * (z * x + y * w),
         0.0f,
         2.0f * (x * y + z * w),
         1.0f - 2.0f * (z * z + x * x),
         2.0f * (y * z - x * w),
         0.0f,
         2.0f * (z * x - y * w),
         2.0f * (y * z + x * w),
         1.0f - 2.0f * (y * y + x * x),
         0.0f,
         0.0f,
         0.0f,
         0.0f,
         1.0f};
  return m;
}

}  // namespace brisel
