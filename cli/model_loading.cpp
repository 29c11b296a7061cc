#include "cli/model_loading.h"

#include <cstdio>

#include "document/file_commands.h"

namespace brisel::cli {

bool LoadModelOrReport(const std::string& path, Scene& scene, DocumentState& document) {
  if (LoadModelFile(path, scene, document)) return true;
  std::fprintf(stderr, "Failed to load file! (%s)\n", path.c_str());
  return false;
}

}  // namespace brisel::cli
