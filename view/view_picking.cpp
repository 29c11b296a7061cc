/*
 * Rebuilds on the CPU the projection chosen at a resize and bundles it with the viewport and the
 * pick modelview, so a pick sees the same projection as the picture.
 */
#include "view/view_picking.h"

#include <cmath>
#include <numbers>

namespace brisel {

std::array<double, 16> ProjectionMatrix(const ProjectionSetup& projection) {
  std::array<double, 16> m{};
  const double n = projection.Near;
  const double f = projection.Far;
  if (projection.Perspective) {
    // Dividing by 360 halves the angle while converting to radians: 40 degrees gives the cotangent
    // of 20, about 2.75.
    const double cotangent = 1.0 / std::tan(projection.FieldOfViewY * std::numbers::pi / 360.0);
    m[0] = cotangent / projection.Aspect;
    m[5] = cotangent;
    m[10] = (f + n) / (n - f);
    m[11] = -1.0;
    m[14] = 2.0 * f * n / (n - f);
    return m;
  }
  const double l = projection.Left;
  const double r = projection.Right;
  const double b = projection.Bottom;
  const double t = projection.Top;
  // The default box from -5 to 5 gives a scale of 0.2 and no offset.
  m[0] = 2.0 / (r - l);
  m[5] = 2.0 / (t - b);
  m[10] = -2.0 / (f - n);
  m[12] = -(r + l) / (r - l);
  m[13] = -(t + b) / (t - b);
  m[14] = -(f + n) / (f - n);
  m[15] = 1.0;
  return m;
}

PickMatrices ViewPickMatrices(const ProjectionSetup& projection, const CameraState& camera) {
  PickMatrices matrices;
  matrices.Modelview = PickModelview(camera);
  matrices.Projection = ProjectionMatrix(projection);
  matrices.Viewport = {0, 0, projection.ViewportWidth, projection.ViewportHeight};
  return matrices;
}

}  // namespace brisel
