#pragma once

#include <string>

#include "core/scene.h"

namespace brisel {

// The texts of the OBJ header's author, affiliation and contact lines.
struct ObjHeaderSettings {
  std::string Author = "Brisel user";
  std::string Affiliation = "Made with Brisel";
  std::string Contact = "not given";
};

// Writes the meshes of all objects into one OBJ vertex pool with shared
// 1-based numbering. 0 on success, else the system's error number of what
// failed in creating or writing the file.
int WriteObj(const std::string& path, const Scene& scene, const ObjHeaderSettings& header = {});

}  // namespace brisel
