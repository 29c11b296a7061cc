// Every mesh format written is read back by assimp, an importer of its own,
// and must give the scene's triangles: as many, the same corners, closed and
// turning outward.
#include <assimp/material.h>
#include <assimp/mesh.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <array>
#include <assimp/Importer.hpp>
#include <map>
#include <set>

#include "core/point3d.h"
#include "export/mesh_format.h"
#include "export/outward_triangles.h"
#include "support/example_scenes.h"
#include "support/mesh_checks.h"
#include "support/temp_folder.h"

namespace brisel {
namespace {

using FloatPoint = std::array<float, 3>;

FloatPoint AsFloats(double x, double y, double z) {
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

// Triangles over corners numbered by their position: files that repeat a
// vertex per face (STL) and those that share it compare alike.
struct WeldedMesh {
  std::map<FloatPoint, int> Numbers;
  std::vector<int> Indices;
  int NumberOf(const FloatPoint& p) {
    return Numbers.emplace(p, static_cast<int>(Numbers.size())).first->second;
  }
};

double SignedVolume(const WeldedMesh& mesh) {
  std::vector<FloatPoint> points(mesh.Numbers.size());
  for (const auto& [point, number] : mesh.Numbers) points[static_cast<std::size_t>(number)] = point;
  double volume = 0.0;
  for (std::size_t t = 0; t + 2 < mesh.Indices.size(); t += 3) {
    const FloatPoint& a = points[static_cast<std::size_t>(mesh.Indices[t])];
    const FloatPoint& b = points[static_cast<std::size_t>(mesh.Indices[t + 1])];
    const FloatPoint& c = points[static_cast<std::size_t>(mesh.Indices[t + 2])];
    volume += (double{a[0]} * (double{b[1]} * c[2] - double{b[2]} * c[1]) -
               double{a[1]} * (double{b[0]} * c[2] - double{b[2]} * c[0]) +
               double{a[2]} * (double{b[0]} * c[1] - double{b[1]} * c[0])) /
              6.0;
  }
  return volume;
}

// The scene's triangles as the writers mean them: outward, all objects one mesh.
WeldedMesh WeldScene(const Scene& scene) {
  WeldedMesh welded;
  for (const ModelObject& object : scene.ObjectList) {
    for (std::size_t t = 0; t < TriangleCountOf(object.Mesh); ++t) {
      for (const int corner : OutwardTriangle(object.Mesh, 3 * t)) {
        const Point3D& p = object.Mesh.Vertices[static_cast<std::size_t>(corner)];
        welded.Indices.push_back(welded.NumberOf(AsFloats(p.x, p.y, p.z)));
      }
    }
  }
  return welded;
}

// Faces whose outward winding disagrees with the sum of their corners'
// normals: a few where the surface creases sharply at the cube size.
std::size_t InwardFacesOf(const Scene& scene) {
  std::size_t inward = 0;
  for (const ModelObject& object : scene.ObjectList) {
    const TriangleMesh& mesh = object.Mesh;
    for (std::size_t t = 0; t < TriangleCountOf(mesh); ++t) {
      const std::array<int, 3> c = OutwardTriangle(mesh, 3 * t);
      const auto at = [&](int k) { return static_cast<std::size_t>(c[static_cast<std::size_t>(k)]); };
      const Point3D& a = mesh.Vertices[at(0)];
      const Point3D winding = Cross(mesh.Vertices[at(1)] - a, mesh.Vertices[at(2)] - a);
      if (Dot(winding, mesh.Normals[at(0)] + mesh.Normals[at(1)] + mesh.Normals[at(2)]) < 0.0) ++inward;
    }
  }
  return inward;
}

// What assimp read, every mesh of the file into one, and its faces whose
// winding disagrees with the normals read for their corners.
struct ReadBack {
  WeldedMesh Welded;
  std::size_t Vertices = 0;
  std::size_t InwardFaces = 0;
};

ReadBack Weld(const aiScene& file) {
  ReadBack read;
  for (unsigned m = 0; m < file.mNumMeshes; ++m) {
    const aiMesh& mesh = *file.mMeshes[m];
    read.Vertices += mesh.mNumVertices;
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
      const aiFace& face = mesh.mFaces[f];
      EXPECT_EQ(face.mNumIndices, 3u);
      for (unsigned k = 0; k < face.mNumIndices; ++k) {
        const aiVector3D& p = mesh.mVertices[face.mIndices[k]];
        read.Welded.Indices.push_back(read.Welded.NumberOf({p.x, p.y, p.z}));
      }
      if (mesh.mNormals == nullptr) continue;
      const aiVector3D& a = mesh.mVertices[face.mIndices[0]];
      const aiVector3D winding =
          (mesh.mVertices[face.mIndices[1]] - a) ^ (mesh.mVertices[face.mIndices[2]] - a);
      const aiVector3D normals =
          mesh.mNormals[face.mIndices[0]] + mesh.mNormals[face.mIndices[1]] + mesh.mNormals[face.mIndices[2]];
      if (winding * normals < 0.0f) ++read.InwardFaces;
    }
  }
  return read;
}

struct FormatCase {
  const char* Extension;
  MeshFormat Format;
  // Every vertex once with its normal, as in the scene; STL repeats the
  // vertices per face with the face's own normal.
  bool VertexNormals;
  // assimp gives every corner of an OBJ face a vertex of its own; joining
  // the equal ones gives back the file's vertices.
  unsigned ImportSteps = 0;
};

constexpr FormatCase kFormats[] = {
    {"obj", MeshFormat::Obj, true, aiProcess_JoinIdenticalVertices},
    {"glb", MeshFormat::GltfBinary, true},
    {"stl", MeshFormat::Stl, false},
    {"ply", MeshFormat::Ply, true},
};

class MeshReadbackTest : public ::testing::TestWithParam<FormatCase> {
 protected:
  testing::TempFolder folder;
  Assimp::Importer importer;

  const aiScene* WriteAndRead(const Scene& scene, const std::string& name) {
    const std::string path = folder.File(name + "." + GetParam().Extension);
    EXPECT_EQ(WriteMesh(path, scene, GetParam().Format), 0);
    const aiScene* file = importer.ReadFile(path, GetParam().ImportSteps);
    EXPECT_NE(file, nullptr) << importer.GetErrorString();
    return file;
  }
};

TEST_P(MeshReadbackTest, ExampleModelsReadBackClosedAndOutward) {
  for (const char* model : testing::kExampleModels) {
    SCOPED_TRACE(model);
    Scene scene;
    ASSERT_TRUE(testing::LoadExampleScene(model, scene));
    const aiScene* file = WriteAndRead(scene, model);
    ASSERT_NE(file, nullptr);

    const WeldedMesh expected = WeldScene(scene);
    const ReadBack read = Weld(*file);
    std::size_t vertices = 0;
    for (const ModelObject& object : scene.ObjectList) vertices += object.Mesh.Vertices.size();
    if (GetParam().VertexNormals) {
      EXPECT_EQ(read.Vertices, vertices);
    }
    EXPECT_EQ(read.Welded.Indices.size(), expected.Indices.size());
    EXPECT_EQ(read.Welded.Numbers.size(), expected.Numbers.size());
    EXPECT_TRUE(testing::IsClosedMesh(read.Welded.Indices));
    EXPECT_EQ(read.InwardFaces, GetParam().VertexNormals ? InwardFacesOf(scene) : 0u);
    // OBJ rounds the positions to six decimals.
    const double volume = SignedVolume(read.Welded);
    EXPECT_GT(volume, 0.0);
    EXPECT_NEAR(volume, SignedVolume(expected), 1e-6 * volume);
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, MeshReadbackTest, ::testing::ValuesIn(kFormats),
                         [](const auto& each) { return std::string(each.param.Extension); });

// glTF keeps the objects apart: a mesh each, its material the object's colour.
TEST(GltfReadbackTest, EveryObjectIsAMeshWithItsColour) {
  Scene scene;
  ASSERT_TRUE(testing::LoadExampleScene("two_objects.skt", scene));
  ASSERT_EQ(scene.ObjectList.size(), 2u);
  scene.ObjectList.front().Color = {0.25f, 0.5f, 0.75f, 1.0f};
  scene.ObjectList.back().Color = {1.0f, 0.0f, 0.5f, 0.375f};
  testing::TempFolder folder;
  const std::string path = folder.File("objects.glb");
  ASSERT_EQ(WriteMesh(path, scene, MeshFormat::GltfBinary), 0);
  Assimp::Importer importer;
  const aiScene* file = importer.ReadFile(path, 0);
  ASSERT_NE(file, nullptr) << importer.GetErrorString();

  ASSERT_EQ(file->mNumMeshes, 2u);
  unsigned m = 0;
  for (const ModelObject& object : scene.ObjectList) {
    SCOPED_TRACE(m);
    const aiMesh& mesh = *file->mMeshes[m++];
    EXPECT_EQ(mesh.mNumVertices, object.Mesh.Vertices.size());
    EXPECT_EQ(mesh.mNumFaces, TriangleCountOf(object.Mesh));
    const aiMaterial& material = *file->mMaterials[mesh.mMaterialIndex];
    aiColor4D color;
    ASSERT_EQ(material.Get(AI_MATKEY_BASE_COLOR, color), aiReturn_SUCCESS);
    EXPECT_EQ((std::array{color.r, color.g, color.b, color.a}), object.Color);
    aiString alphaMode;
    ASSERT_EQ(material.Get("$mat.gltf.alphaMode", 0, 0, alphaMode), aiReturn_SUCCESS);
    EXPECT_STREQ(alphaMode.C_Str(), object.Color[3] < 1.0f ? "BLEND" : "OPAQUE");
  }
  EXPECT_EQ(file->mRootNode->mNumChildren + file->mRootNode->mNumMeshes, 2u);
}

}  // namespace
}  // namespace brisel
