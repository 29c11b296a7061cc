#pragma once

#include <array>

#include "core/document_state.h"
#include "core/point3d.h"
#include "core/scene_records.h"

namespace brisel {

// The matrices and viewport a pick unprojects through, as OpenGL reports
// them: column-major doubles, viewport x, y, width, height.
struct PickMatrices {
  std::array<double, 16> Modelview{};
  std::array<double, 16> Projection{};
  std::array<int, 4> Viewport{};
};

// The modelview the view sets up for a pick over an identity frame matrix:
// translate (0, 0, -12), scale by ViewScale, times ViewRotation.
std::array<double, 16> PickModelview(const CameraState& camera);

// The standard unprojection of window point (wx, wy, wz) through the
// modelview and projection; (0, 0, 0) when the combined matrix is singular
// or the point maps to infinity.
Point3D UnprojectWindowPoint(double wx, double wy, double wz, const PickMatrices& matrices);

struct RayTriangleHit {
  bool Hit = false;
  double T = 0.0;  // distance along the direction, in direction lengths
  double U = 0.0;  // barycentric weight of t1
  double V = 0.0;  // barycentric weight of t2
};

// Moller-Trumbore with back faces culled (epsilon 0.00001): a triangle is hit
// only when its corners t0, t1, t2 run counter-clockwise seen from the
// origin. No test on the sign of T.
RayTriangleHit IntersectRayTriangle(const Point3D& origin, const Point3D& direction, const Point3D& t0,
                                    const Point3D& t1, const Point3D& t2);

inline constexpr int kPickNoInput = -1;
inline constexpr int kPickMiss = 0;

// The point of the object's mesh under window pixel (x, y) (origin top left,
// y down), in the mesh's own coordinates; its normal triple is not touched.
// The pick goes through the object's full drawing transform: the given
// modelview preceded by PanOffset and followed by the object's translation
// (screen-aligned) and rotation, so the point under the cursor is the point
// picked whatever the pan and the object's own transform. Returns the number
// of times the nearest hit improved (> 0 for a hit, out then set), 0 for no
// hit (out untouched), -1 without object or out.
int PickSurface(int x, int y, const ModelObject* object, Point3D* out, const PickMatrices& matrices,
                const CameraState& camera);

}  // namespace brisel
