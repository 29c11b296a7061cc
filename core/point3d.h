#pragma once

#include <cmath>

namespace brisel {

// The vector carried along with every Point3D. Nothing computes with it;
// file images and mesh vertices store it beside the position.
struct NormalTriple {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

// A spatial point or vector with an attached normal triple.
struct Point3D {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  NormalTriple Normal{};
};

inline Point3D operator+(const Point3D& a, const Point3D& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Point3D operator-(const Point3D& a, const Point3D& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Point3D operator*(double s, const Point3D& a) { return {s * a.x, s * a.y, s * a.z}; }
inline double Dot(const Point3D& a, const Point3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Point3D Cross(const Point3D& a, const Point3D& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(const Point3D& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
// A zero vector is not guarded; callers that can meet one check first.
inline Point3D Normalized(const Point3D& a) { return (1.0 / Length(a)) * a; }

}  // namespace brisel
