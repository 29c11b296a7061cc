#pragma once

#include <string>

#include "core/scene.h"

namespace brisel {

// The 80-byte header's text, padded with spaces. It must not begin with
// "solid", which marks the text form of STL to readers.
inline constexpr const char* kStlHeaderText = "Brisel binary STL";

// Writes the meshes of all objects as one binary STL: the header, the
// triangle count, then each triangle's facet normal (from its outward
// winding; zero for a degenerate one) and corners as 32-bit floats, little
// endian. 0 on success, else the system's error number of what failed.
int WriteStl(const std::string& path, const Scene& scene);

}  // namespace brisel
