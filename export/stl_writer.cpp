/*
 * Builds the complete binary STL in one string, then passes it to an atomic writer. The triangle
 * count precedes the records, so a first pass counts and a second must append exactly that many.
 * Normals come from the corners, not from the mesh's own normals.
 */
#include "export/stl_writer.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/atomic_file.h"
#include "export/little_endian.h"
#include "export/outward_triangles.h"

namespace brisel {
namespace {

constexpr std::size_t kHeaderSize = 80;
constexpr std::size_t kTriangleSize = 50;  // 12 floats and an attribute word

void AppendPoint(std::string& bytes, const Point3D& p) {
  AppendLittleEndian(bytes, static_cast<float>(p.x));
  AppendLittleEndian(bytes, static_cast<float>(p.y));
  AppendLittleEndian(bytes, static_cast<float>(p.z));
}

// Normalized cross product of two edges, so swapping two corners flips it. Corners (0,0,0),
// (2,0,0), (0,2,0) give (0,0,4), then (0,0,1).
Point3D FacetNormal(const Point3D& a, const Point3D& b, const Point3D& c) {
  const Point3D u = b - a;
  const Point3D v = c - a;
  const Point3D n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
  const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  // Coincident or collinear corners would otherwise divide zero by zero.
  if (length == 0.0) return {};
  return {n.x / length, n.y / length, n.z / length};
}

}  // namespace

int WriteStl(const std::string& path, const Scene& scene) {
  std::size_t triangles = 0;
  for (const ModelObject& object : scene.ObjectList) triangles += TriangleCountOf(object.Mesh);

  std::string bytes(kHeaderSize, ' ');
  // Copies the text without its terminator over the spaces; it must fit in kHeaderSize.
  std::memcpy(bytes.data(), kStlHeaderText, std::strlen(kStlHeaderText));
  AppendLittleEndian(bytes, static_cast<std::uint32_t>(triangles));
  bytes.reserve(bytes.size() + triangles * kTriangleSize);
  for (const ModelObject& object : scene.ObjectList) {
    const TriangleMesh& mesh = object.Mesh;
    for (std::size_t t = 0; t < TriangleCountOf(mesh); ++t) {
      const std::array<int, 3> corners = OutwardTriangle(mesh, 3 * t);
      // STL shares no vertices, so corner numbers are resolved to positions here.
      const Point3D& a = mesh.Vertices[static_cast<std::size_t>(corners[0])];
      const Point3D& b = mesh.Vertices[static_cast<std::size_t>(corners[1])];
      const Point3D& c = mesh.Vertices[static_cast<std::size_t>(corners[2])];
      AppendPoint(bytes, FacetNormal(a, b, c));
      AppendPoint(bytes, a);
      AppendPoint(bytes, b);
      AppendPoint(bytes, c);
      // The attribute word completes the record: 12 * 4 + 2 = 50 bytes.
      AppendLittleEndian(bytes, std::uint16_t{0});
    }
  }

  AtomicFileWriter writer(path);
  if (writer.Stream() == nullptr) return writer.Error();
  std::fwrite(bytes.data(), 1, bytes.size(), writer.Stream());
  return writer.Commit();
}

}  // namespace brisel
