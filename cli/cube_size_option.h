#pragma once

#include <string>

#include "core/scene.h"

namespace brisel::cli {

// --cube-size S of the subcommands that polygonize: the cube edge length,
// and the bounds set to 15 / S to the nearest whole number, as the settings
// dialog does. False, and the scene untouched, for anything but a positive
// number.
bool ApplyCubeSizeOption(const std::string& text, Scene& scene);

// Triangles of every object's mesh.
std::size_t TriangleCount(const Scene& scene);

}  // namespace brisel::cli
