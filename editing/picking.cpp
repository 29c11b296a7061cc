/*
 * Finds the point of an object's mesh under a window position. The pick builds the object's full
 * modelview, unprojects the window position at two depths to get a ray in object space, and tests
 * that ray against the mesh triangles, keeping the nearest hit. Because the ray is brought to the
 * object, no vertex has to be transformed. The matrices are column-major and act on column
 * vectors, so the rightmost factor of a product applies first.
 */
#include "editing/picking.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "core/matrix.h"

namespace brisel {
namespace {

using Matrix4d = std::array<double, 16>;  // column-major: (row r, column c) at 4c + r

// Lower bound for the determinant in IntersectRayTriangle; anything smaller, including every
// negative value, counts as a miss.
constexpr double kCullEpsilon = 0.00001;
constexpr double kNearDepth = 0.0;
constexpr double kViewerDepth = -20.0;  // far in front of the near plane, toward the viewer

Matrix4d IdentityMatrix() {
  Matrix4d m{};
  m[0] = m[5] = m[10] = m[15] = 1.0;
  return m;
}

// Copies index for index, which relies on Matrix4 keeping the same column-major layout.
Matrix4d ToDouble(const Matrix4& m) {
  Matrix4d d{};
  for (std::size_t i = 0; i < d.size(); ++i) d[i] = m.m[i];
  return d;
}

Matrix4d Multiply(const Matrix4d& a, const Matrix4d& b) {
  Matrix4d p{};
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k)
        sum += a[static_cast<std::size_t>(4 * k + r)] * b[static_cast<std::size_t>(4 * c + k)];
      p[static_cast<std::size_t>(4 * c + r)] = sum;
    }
  }
  return p;
}

// The offsets fill column 3, which starts at index 4 * 3 = 12.
Matrix4d Translation(double x, double y, double z) {
  Matrix4d m = IdentityMatrix();
  m[12] = x;
  m[13] = y;
  m[14] = z;
  return m;
}

double Minor(const Matrix4d& m, int skipRow, int skipColumn) {
  std::array<double, 9> s{};
  std::size_t k = 0;
  for (int c = 0; c < 4; ++c) {
    if (c == skipColumn) continue;
    for (int r = 0; r < 4; ++r) {
      if (r == skipRow) continue;
      s[k++] = m[static_cast<std::size_t>(4 * c + r)];
    }
  }
  // s holds the 3 x 3 minor column by column; the determinant is the same.
  return s[0] * (s[4] * s[8] - s[7] * s[5]) - s[3] * (s[1] * s[8] - s[7] * s[2]) +
         s[6] * (s[1] * s[5] - s[4] * s[2]);
}

// Inverse through cofactors; false for a singular matrix.
bool Invert(const Matrix4d& m, Matrix4d& inverse) {
  Matrix4d cofactors{};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      const double sign = (r + c) % 2 == 0 ? 1.0 : -1.0;
      cofactors[static_cast<std::size_t>(4 * c + r)] = sign * Minor(m, r, c);
    }
  }
  double det = 0.0;
  // Expands along row 0, whose entry in column c sits at index 4c, so the cofactors already
  // computed are reused.
  for (int c = 0; c < 4; ++c)
    det += m[static_cast<std::size_t>(4 * c)] * cofactors[static_cast<std::size_t>(4 * c)];
  // On false, inverse has not been written, so the caller must not read a result from it.
  if (det == 0.0 || !std::isfinite(det)) return false;
  // The inverse is the transposed cofactor matrix over the determinant.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      inverse[static_cast<std::size_t>(4 * c + r)] = cofactors[static_cast<std::size_t>(4 * r + c)] / det;
  return true;
}

bool IsIdentity(const Matrix4& m) { return m == Matrix4::Identity(); }

// The object's drawing transform: pan first, then the view's modelview, the
// object's translation in screen-aligned axes and its own rotation. The
// renderer's InverseViewRotation x Translate x ViewRotation collapses to a
// translation by the inverse-rotated offset.
Matrix4d ObjectModelview(const Matrix4d& modelview, const CameraState& camera, const ModelObject& object) {
  const auto& pan = camera.PanOffset;
  Matrix4d m = Multiply(Translation(pan[0], pan[1], pan[2]), modelview);
  const auto& t = object.LocalTranslation;
  if (t[0] != 0.0f || t[1] != 0.0f || t[2] != 0.0f) {
    const Point3D offset = Transform(camera.InverseViewRotation, {t[0], t[1], t[2]});
    // Multiplied on the right, the offset applies before the view's modelview. With one from
    // PickModelview, the view rotation cancels the inverse rotation in the offset, which leaves a
    // move along the screen axes scaled by ViewScale.
    m = Multiply(m, Translation(offset.x, offset.y, offset.z));
  }
  // Rightmost factor, so the object turns about its own origin before it is moved.
  if (!IsIdentity(object.LocalRotation)) m = Multiply(m, ToDouble(object.LocalRotation));
  return m;
}

// Reads three indices from first on; the caller makes sure that they exist.
bool ValidTriangle(const std::vector<int>& indices, std::size_t first, std::size_t vertexCount) {
  for (std::size_t k = first; k < first + 3; ++k) {
    if (indices[k] < 0 || static_cast<std::size_t>(indices[k]) >= vertexCount) return false;
  }
  return true;
}

}  // namespace

// Points are rotated, then scaled, then moved 12 units down the negative z axis. With ViewScale 2,
// a point that the rotation brings to (1, 0, 0) ends at (2, 0, -12).
std::array<double, 16> PickModelview(const CameraState& camera) {
  Matrix4d scale = IdentityMatrix();
  scale[0] = scale[5] = scale[10] = camera.ViewScale;
  return Multiply(Multiply(Translation(0.0, 0.0, -12.0), scale), ToDouble(camera.ViewRotation));
}

Point3D UnprojectWindowPoint(double wx, double wy, double wz, const PickMatrices& matrices) {
  const auto& viewport = matrices.Viewport;
  if (viewport[2] == 0 || viewport[3] == 0) return {};
  Matrix4d inverse{};
  if (!Invert(Multiply(matrices.Projection, matrices.Modelview), inverse)) return {};
  // Maps the window position to -1 .. 1 across the viewport. In an 800 x 600 viewport at 0, 0, the
  // point (600, 150) becomes (0.5, -0.5); depth 0 becomes -1 and depth -20 becomes -41.
  const std::array<double, 4> ndc{(wx - viewport[0]) / viewport[2] * 2.0 - 1.0,
                                  (wy - viewport[1]) / viewport[3] * 2.0 - 1.0, wz * 2.0 - 1.0, 1.0};
  std::array<double, 4> p{};
  for (int r = 0; r < 4; ++r) {
    for (int k = 0; k < 4; ++k)
      p[static_cast<std::size_t>(r)] +=
          inverse[static_cast<std::size_t>(4 * k + r)] * ndc[static_cast<std::size_t>(k)];
  }
  if (p[3] == 0.0) return {};
  return {p[0] / p[3], p[1] / p[3], p[2] / p[3]};
}

// Solves for the distance and the two edge weights with cross products. Both weights stay
// multiplied by det until the end, so a miss costs no division. For corners (0,0,0), (1,0,0),
// (0,1,0) and a ray from (0.25, 0.5, 5) along (0,0,-1), det is 1, the distance 5 and the weights
// 0.25 and 0.5.
RayTriangleHit IntersectRayTriangle(const Point3D& origin, const Point3D& direction, const Point3D& t0,
                                    const Point3D& t1, const Point3D& t2) {
  const Point3D e1 = t1 - t0;
  const Point3D e2 = t2 - t0;
  const Point3D p = Cross(direction, e2);
  const double det = Dot(e1, p);
  // One-sided test: det is positive when the corners run counter-clockwise as seen from the ray's
  // origin, so triangles facing away or lying edge-on are missed.
  if (det < kCullEpsilon) return {};
  const Point3D s = origin - t0;
  const double u = Dot(s, p);
  if (u < 0.0 || u > det) return {};
  const Point3D q = Cross(s, e1);
  const double v = Dot(direction, q);
  if (v < 0.0 || u + v > det) return {};
  return {true, Dot(e2, q) / det, u / det, v / det};
}

int PickSurface(int x, int y, const ModelObject* object, Point3D* out, const PickMatrices& matrices,
                const CameraState& camera) {
  if (object == nullptr || out == nullptr) return kPickNoInput;
  PickMatrices objectMatrices = matrices;
  // matrices.Modelview must not yet contain the pan or the object's own placement, since both are
  // added here.
  objectMatrices.Modelview = ObjectModelview(matrices.Modelview, camera, *object);
  // Window coordinates count from the bottom-left corner.
  const double wy = matrices.Viewport[3] - y;
  const Point3D nearPoint = UnprojectWindowPoint(x, wy, kNearDepth, objectMatrices);
  const Point3D start = UnprojectWindowPoint(x, wy, kViewerDepth, objectMatrices);
  const Point3D along = nearPoint - start;
  const double length = Length(along);
  // With an empty viewport or a singular matrix both unprojections return the same default point,
  // so the length is 0 and the pick misses. The negated comparison also catches NaN.
  if (!(length > 0.0) || !std::isfinite(length)) return kPickMiss;
  // Unit length makes T a distance in object space.
  const Point3D direction = Normalized(along);

  const TriangleMesh& mesh = object->Mesh;
  double bestT = 1e20;
  int hits = 0;
  for (std::size_t i = 0; i + 2 < mesh.Indices.size(); i += 3) {
    if (mesh.Indices[i] == -1 || !ValidTriangle(mesh.Indices, i, mesh.Vertices.size())) continue;
    const auto vertex = [&](std::size_t k) {
      return mesh.Vertices[static_cast<std::size_t>(mesh.Indices[k])];
    };
    // The corner order of the drawing: first, third, second.
    const RayTriangleHit hit =
        IntersectRayTriangle(start, direction, vertex(i), vertex(i + 2), vertex(i + 1));
    // Hits counts how often a nearer triangle turned up, not how many the ray crosses: distances
    // 9, 7, 8 in mesh order give 2. At equal distance the earlier triangle stays.
    if (hit.Hit && hit.T < bestT) {
      bestT = hit.T;
      ++hits;
    }
  }
  if (hits == 0) return kPickMiss;
  // Already in object space, like the mesh vertices; out is written only on a hit.
  const Point3D point = start + bestT * direction;
  out->x = point.x;
  out->y = point.y;
  out->z = point.z;
  return hits;
}

}  // namespace brisel
