/*
 * Maps a path's extension to a mesh format and passes a scene to that format's writer. The two
 * steps are separate, so a caller can settle or refuse the format before anything is written.
 */
#include "export/mesh_format.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "export/gltf_writer.h"
#include "export/obj_writer.h"
#include "export/ply_writer.h"
#include "export/stl_writer.h"

namespace brisel {
namespace {

struct FormatExtension {
  std::string_view Extension;
  MeshFormat Format;
};

constexpr std::array kExtensions{
    FormatExtension{"obj", MeshFormat::Obj},
    FormatExtension{"glb", MeshFormat::GltfBinary},
    FormatExtension{"stl", MeshFormat::Stl},
    FormatExtension{"ply", MeshFormat::Ply},
};

bool SameLetters(std::string_view a, std::string_view b) {
  // The form of std::equal with both ends also compares lengths, so "st" does not match "stl".
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

std::optional<MeshFormat> MeshFormatOfPath(std::string_view path,
                                           std::optional<MeshFormat> withoutExtension) {
  const std::size_t nameStart =
      path.find_last_of('/') == std::string_view::npos ? 0 : path.find_last_of('/') + 1;
  const std::size_t dot = path.find_last_of('.');
  // A dot in a directory name does not count. A name ending in a dot has an empty extension, which
  // matches no entry and gives nullopt rather than `withoutExtension`.
  if (dot == std::string_view::npos || dot < nameStart) return withoutExtension;
  const std::string_view extension = path.substr(dot + 1);
  for (const FormatExtension& entry : kExtensions)
    if (SameLetters(entry.Extension, extension)) return entry.Format;
  return std::nullopt;
}

int WriteMesh(const std::string& path, const Scene& scene, MeshFormat format) {
  switch (format) {
    case MeshFormat::Obj:
      return WriteObj(path, scene);
    case MeshFormat::GltfBinary:
      return WriteGltfBinary(path, scene);
    case MeshFormat::Stl:
      return WriteStl(path, scene);
    case MeshFormat::Ply:
      return WritePly(path, scene);
  }
  return 0;
}

}  // namespace brisel
