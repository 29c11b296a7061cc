/*
 * Passes the load on to LoadModelFile and turns its optional reason into a bool, where no reason
 * means success.
 */
#include "cli/model_loading.h"

#include <cstdio>
#include <optional>

#include "document/file_commands.h"

namespace brisel::cli {

bool LoadModelOrReport(const std::string& path, Scene& scene, DocumentState& document) {
  const std::optional<std::string> failure = LoadModelFile(path, scene, document);
  if (!failure) return true;
  std::fprintf(stderr, "%s\n", LoadFailureText(path, *failure).c_str());
  return false;
}

}  // namespace brisel::cli
