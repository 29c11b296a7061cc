/*
 * Builds the complete PLY in one string, then passes it to an atomic writer. The header states
 * both totals, so one pass over the objects counts before two more append all vertices and then
 * all faces. Those passes must visit objects in the same order, since faces refer to vertices by
 * position in the pool.
 */
#include "export/ply_writer.h"

#include <cstdint>

#include "core/atomic_file.h"
#include "export/little_endian.h"
#include "export/outward_triangles.h"

namespace brisel {
namespace {

constexpr std::size_t kVertexSize = 6 * sizeof(float);
constexpr std::size_t kFaceSize = 1 + 3 * sizeof(std::uint32_t);

// Property order here must match the order WritePly appends values in; binary data begins right
// after the newline of end_header.
std::string Header(std::size_t vertices, std::size_t faces) {
  return "ply\n"
         "format binary_little_endian 1.0\n"
         "comment written by Brisel\n"
         "element vertex " +
         std::to_string(vertices) +
         "\n"
         "property float x\n"
         "property float y\n"
         "property float z\n"
         "property float nx\n"
         "property float ny\n"
         "property float nz\n"
         "element face " +
         std::to_string(faces) +
         "\n"
         "property list uchar uint vertex_indices\n"
         "end_header\n";
}

}  // namespace

int WritePly(const std::string& path, const Scene& scene) {
  std::size_t vertices = 0;
  std::size_t faces = 0;
  for (const ModelObject& object : scene.ObjectList) {
    vertices += object.Mesh.Vertices.size();
    faces += TriangleCountOf(object.Mesh);
  }

  std::string bytes = Header(vertices, faces);
  bytes.reserve(bytes.size() + vertices * kVertexSize + faces * kFaceSize);
  for (const ModelObject& object : scene.ObjectList) {
    for (std::size_t k = 0; k < object.Mesh.Vertices.size(); ++k) {
      const Point3D& v = object.Mesh.Vertices[k];
      // Normals is indexed in step with Vertices, so it must hold at least as many entries.
      const Point3D& n = object.Mesh.Normals[k];
      for (const double value : {v.x, v.y, v.z, n.x, n.y, n.z})
        AppendLittleEndian(bytes, static_cast<float>(value));
    }
  }
  // One vertex pool: each object's numbers continue after the previous one's.
  std::uint32_t base = 0;
  for (const ModelObject& object : scene.ObjectList) {
    for (std::size_t t = 0; t < TriangleCountOf(object.Mesh); ++t) {
      // The list's uchar length, needed before each face's corners.
      bytes.push_back(3);
      for (const int corner : OutwardTriangle(object.Mesh, 3 * t))
        AppendLittleEndian(bytes, base + static_cast<std::uint32_t>(corner));
    }
    // After a first object of 4 vertices, base is 4, so corner 2 of the second is written as 6.
    base += static_cast<std::uint32_t>(object.Mesh.Vertices.size());
  }

  AtomicFileWriter writer(path);
  if (writer.Stream() == nullptr) return writer.Error();
  std::fwrite(bytes.data(), 1, bytes.size(), writer.Stream());
  return writer.Commit();
}

}  // namespace brisel
