// The bytes of the binary STL and PLY files (and the writers' errors), checked on a tetrahedron small
// enough to spell out.
#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cstdint>

#include "export/gltf_writer.h"
#include "export/ply_writer.h"
#include "export/stl_writer.h"
#include "support/temp_folder.h"

namespace brisel {
namespace {

// A tetrahedron whose triples wind inward, as the polygonizer's do.
Scene Tetrahedron() {
  Scene scene;
  TriangleMesh& mesh = scene.AppendObject().Mesh;
  mesh.Vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // The first normal is left at a length other than 1; the PLY test expects its x back as -1, so
  // the writer must not normalize it.
  mesh.Normals = {{-1, -1, -1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // In the first triple the edges 0-1 and 0-2 have the cross product +z, which points at vertex 3
  // and so into the solid.
  mesh.Indices = {0, 1, 2, 0, 3, 1, 0, 2, 3, 1, 3, 2};
  return scene;
}

// Assembles four little-endian bytes from the highest down, whatever the byte order of the host:
// 04 00 00 00 gives 4. The cast to unsigned char keeps bytes from 0x80 up from being sign-extended
// over the others.
std::uint32_t U32At(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int k = 3; k >= 0; --k)
    value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)]);
  return value;
}

float FloatAt(const std::string& bytes, std::size_t at) { return std::bit_cast<float>(U32At(bytes, at)); }

TEST(BinaryMeshLayoutTest, StlHeaderCountAndFirstFacet) {
  testing::TempFolder folder;
  const std::string path = folder.File("t.stl");
  ASSERT_EQ(WriteStl(path, Tetrahedron()), 0);
  const std::string bytes = testing::ReadFile(path);
  // A facet takes 50 bytes: twelve floats and a two-byte attribute. The file is 284 bytes in all.
  ASSERT_EQ(bytes.size(), 80u + 4u + 4u * 50u);
  EXPECT_EQ(bytes.substr(0, 80), std::string("Brisel binary STL") + std::string(80 - 17, ' '));
  // The explicit length is needed because the literal would otherwise end at its first zero byte.
  EXPECT_EQ(bytes.substr(80, 4), std::string("\x04\0\0\0", 4));
  // The first triple 0 1 2 lies in z = 0 and is written 0 2 1: facing -z.
  const float facet[] = {0, 0, -1, 0, 0, 0, 0, 1, 0, 1, 0, 0};
  // The normal comes first, then three corners of 12 bytes each. The second corner starts at 84 +
  // 24 = 108 and is vertex 2.
  for (std::size_t k = 0; k < 12; ++k) EXPECT_EQ(FloatAt(bytes, 84 + 4 * k), facet[k]) << k;
  EXPECT_EQ(bytes.substr(84 + 48, 2), std::string("\0\0", 2));
}

TEST(BinaryMeshLayoutTest, PlyHeaderVerticesAndFaces) {
  testing::TempFolder folder;
  const std::string path = folder.File("t.ply");
  ASSERT_EQ(WritePly(path, Tetrahedron()), 0);
  const std::string bytes = testing::ReadFile(path);
  const std::string header =
      "ply\nformat binary_little_endian 1.0\ncomment written by Brisel\nelement vertex 4\n"
      "property float x\nproperty float y\nproperty float z\n"
      "property float nx\nproperty float ny\nproperty float nz\n"
      "element face 4\nproperty list uchar uint vertex_indices\nend_header\n";
  // A vertex is six floats, 24 bytes; a face is a one-byte count and three four-byte indices, 13
  // bytes.
  ASSERT_EQ(bytes.size(), header.size() + 4 * 24 + 4 * 13);
  EXPECT_EQ(bytes.substr(0, header.size()), header);
  // Held in a named variable because mesh refers into it.
  const Scene scene = Tetrahedron();
  const TriangleMesh& mesh = scene.ObjectList.front().Mesh;
  // Offset 4 is y and offset 12 is nx, so a wrong stride or swapped position and normal would
  // show.
  for (std::size_t v = 0; v < 4; ++v) {
    const std::size_t at = header.size() + 24 * v;
    EXPECT_EQ(FloatAt(bytes, at + 4), mesh.Vertices[v].y);
    EXPECT_EQ(FloatAt(bytes, at + 12), mesh.Normals[v].x);
  }
  const std::size_t faces = header.size() + 4 * 24;
  EXPECT_EQ(bytes[faces], 3);
  // The triple 0 1 2 is written as 0 2 1, turned outward just as in the STL file.
  EXPECT_EQ(U32At(bytes, faces + 1), 0u);
  EXPECT_EQ(U32At(bytes, faces + 5), 2u);
  EXPECT_EQ(U32At(bytes, faces + 9), 1u);
}

TEST(BinaryMeshLayoutTest, UnwritablePathGivesTheSystemsError) {
  testing::TempFolder folder;
  // The folder named missing is never created, so opening the file fails. The writers return the
  // errno value itself, with 0 for success.
  const std::string path = folder.File("missing/t");
  EXPECT_EQ(WriteStl(path + ".stl", Tetrahedron()), ENOENT);
  EXPECT_EQ(WritePly(path + ".ply", Tetrahedron()), ENOENT);
  EXPECT_EQ(WriteGltfBinary(path + ".glb", Tetrahedron()), ENOENT);
}

}  // namespace
}  // namespace brisel
