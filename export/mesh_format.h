#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/scene.h"

namespace brisel {

// The mesh files the program writes.
enum class MeshFormat { Obj, GltfBinary, Stl, Ply };

// The format a file name's extension names, case ignored (".glb", ".STL");
// none for another extension. A name without extension ("/dev/stdout") has
// the format given for it, if any.
std::optional<MeshFormat> MeshFormatOfPath(std::string_view path,
                                           std::optional<MeshFormat> withoutExtension = std::nullopt);

// Writes all objects' meshes in the format, with the OBJ header's defaults.
// 0 on success, else the system's error number of what failed.
int WriteMesh(const std::string& path, const Scene& scene, MeshFormat format);

}  // namespace brisel
