/*
 * Builds a glTF model of the scene in memory, serializes it to a string, and only then opens the
 * output file and commits it. All geometry goes into buffer 0: each function that adds data notes
 * the buffer's size as its offset, appends its bytes and then has AddAccessor cover everything
 * from that offset to the end, so nothing else may be appended in between. The indices these
 * functions return tie primitives to accessors and materials, nodes to meshes and the scene to its
 * nodes.
 */
#include "export/gltf_writer.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>

#include "core/atomic_file.h"
#include "export/outward_triangles.h"

namespace brisel {
namespace {

constexpr int kComponentFloat = TINYGLTF_COMPONENT_TYPE_FLOAT;
constexpr int kComponentUnsignedInt = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;

// Copies the value's bytes as they lie in memory, so T has to be trivially copyable.
template <typename T>
void AppendRaw(std::vector<unsigned char>& buffer, T value) {
  unsigned char raw[sizeof(T)];
  std::memcpy(raw, &value, sizeof(T));
  buffer.insert(buffer.end(), raw, raw + sizeof(T));
}

// Appends a view over bytes just added to the buffer and an accessor over
// the view; returns the accessor's index.
int AddAccessor(tinygltf::Model& model, std::size_t offset, int target, int componentType, int type,
                std::size_t count) {
  tinygltf::BufferView view;
  view.buffer = 0;
  view.byteOffset = offset;
  // The length is what the buffer has grown by since `offset`: four points of three floats
  // appended at offset 0 make a view of 48 bytes, and the next one starts at 48. Floats and
  // indices both take four bytes, so each offset is a multiple of four, as glTF requires for these
  // component types.
  view.byteLength = model.buffers[0].data.size() - offset;
  view.target = target;
  model.bufferViews.push_back(view);

  tinygltf::Accessor accessor;
  accessor.bufferView = static_cast<int>(model.bufferViews.size()) - 1;
  accessor.componentType = componentType;
  accessor.type = type;
  accessor.count = count;
  model.accessors.push_back(accessor);
  return static_cast<int>(model.accessors.size()) - 1;
}

// The points as 32-bit floats; the accessor's bounds are those of the floats
// written, as readers check them against the data.
int AddVectors(tinygltf::Model& model, const std::vector<Point3D>& points, bool withBounds) {
  std::vector<unsigned char>& buffer = model.buffers[0].data;
  const std::size_t offset = buffer.size();
  // The bounds start at the opposite extremes, so the first point replaces both.
  std::vector<double> low(3, std::numeric_limits<double>::max());
  std::vector<double> high(3, std::numeric_limits<double>::lowest());
  for (const Point3D& p : points) {
    // Narrowed once, for both the data and the bounds: a coordinate of 0.1 is stored as about
    // 0.10000000149, and that value, not 0.1, enters low and high.
    const float xyz[] = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
    for (int axis = 0; axis < 3; ++axis) {
      AppendRaw(buffer, xyz[axis]);
      low[static_cast<std::size_t>(axis)] = std::min(low[static_cast<std::size_t>(axis)], double{xyz[axis]});
      high[static_cast<std::size_t>(axis)] =
          std::max(high[static_cast<std::size_t>(axis)], double{xyz[axis]});
    }
  }
  const int accessor = AddAccessor(model, offset, TINYGLTF_TARGET_ARRAY_BUFFER, kComponentFloat,
                                   TINYGLTF_TYPE_VEC3, points.size());
  // glTF demands bounds of the POSITION accessor, not of the normals.
  if (withBounds) {
    model.accessors.back().minValues = low;
    model.accessors.back().maxValues = high;
  }
  return accessor;
}

int AddTriangles(tinygltf::Model& model, const TriangleMesh& mesh) {
  std::vector<unsigned char>& buffer = model.buffers[0].data;
  const std::size_t offset = buffer.size();
  // Triangle t starts at index 3 * t, so the indices 4, 5, 6 are written as 4, 6, 5. The
  // accessor's count comes from the same TriangleCountOf, so it matches what is written even when
  // a mesh ends in an incomplete triple.
  for (std::size_t t = 0; t < TriangleCountOf(mesh); ++t)
    for (const int corner : OutwardTriangle(mesh, 3 * t))
      AppendRaw(buffer, static_cast<std::uint32_t>(corner));
  return AddAccessor(model, offset, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER, kComponentUnsignedInt,
                     TINYGLTF_TYPE_SCALAR, 3 * TriangleCountOf(mesh));
}

int AddMaterial(tinygltf::Model& model, const Color4& color) {
  tinygltf::Material material;
  material.pbrMetallicRoughness.baseColorFactor.assign(color.begin(), color.end());
  // A plain painted surface, not a metal.
  material.pbrMetallicRoughness.metallicFactor = 0.0;
  // Without this the mode would be glTF's default, OPAQUE, in which alpha is ignored and a half
  // transparent object shows solid.
  if (color[3] < 1.0f) material.alphaMode = "BLEND";
  model.materials.push_back(material);
  return static_cast<int>(model.materials.size()) - 1;
}

tinygltf::Model ModelOf(const Scene& scene) {
  tinygltf::Model model;
  model.asset.version = "2.0";
  model.asset.generator = "Brisel";
  // The functions that add data write to buffers[0], so it has to exist before the first object.
  model.buffers.emplace_back();
  tinygltf::Scene nodes;
  std::size_t number = 0;
  for (const ModelObject& object : scene.ObjectList) {
    // Counted before the skip, so names keep the object's place in the scene: if the second of
    // three objects has no triangles, the meshes 0 and 1 are called "object 1" and "object 3".
    ++number;
    if (TriangleCountOf(object.Mesh) == 0) continue;
    tinygltf::Primitive primitive;
    primitive.mode = TINYGLTF_MODE_TRIANGLES;
    primitive.attributes["POSITION"] = AddVectors(model, object.Mesh.Vertices, true);
    primitive.attributes["NORMAL"] = AddVectors(model, object.Mesh.Normals, false);
    primitive.indices = AddTriangles(model, object.Mesh);
    primitive.material = AddMaterial(model, object.Color);

    const std::string name = "object " + std::to_string(number);
    tinygltf::Mesh mesh;
    mesh.name = name;
    mesh.primitives.push_back(primitive);
    model.meshes.push_back(mesh);
    tinygltf::Node node;
    node.name = name;
    node.mesh = static_cast<int>(model.meshes.size()) - 1;
    model.nodes.push_back(node);
    nodes.nodes.push_back(static_cast<int>(model.nodes.size()) - 1);
  }
  // glTF allows no empty buffer.
  if (model.buffers[0].data.empty()) model.buffers.clear();
  model.scenes.push_back(nodes);
  model.defaultScene = 0;
  return model;
}

}  // namespace

int WriteGltfBinary(const std::string& path, const Scene& scene) {
  const tinygltf::Model model = ModelOf(scene);
  std::ostringstream bytes;
  tinygltf::TinyGLTF gltf;
  // The last two arguments turn off pretty printing and ask for the binary form. The call returns
  // just a bool, so a failure is given as EIO; the output has not been opened yet.
  if (!gltf.WriteGltfSceneToStream(&model, bytes, false, true)) return EIO;

  AtomicFileWriter writer(path);
  if (writer.Stream() == nullptr) return writer.Error();
  const std::string content = bytes.str();
  std::fwrite(content.data(), 1, content.size(), writer.Stream());
  return writer.Commit();
}

}  // namespace brisel
