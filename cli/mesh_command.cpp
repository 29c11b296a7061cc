#include <cstdio>

#include "cli/arguments.h"
#include "cli/console_framework.h"
#include "cli/model_loading.h"
#include "cli/subcommands.h"
#include "export/obj_writer.h"
#include "implicit/polygonization_driver.h"

namespace brisel::cli {

int RunMesh(const std::vector<std::string>& args) {
  const Subcommand& command = FindSubcommand("mesh");
  std::string error;
  const std::optional<Arguments> parsed =
      ParseArguments(args, {{"-o", "--cube-size", "--cube-bounds"}, {"--full-field"}}, error);
  if (!parsed) return UsageError(command, error);
  if (parsed->Positional.size() != 1) return UsageError(command, "expected one model file");
  if (parsed->Values.count("-o") == 0) return UsageError(command, "missing -o OUT.obj");

  Scene scene;
  if (auto size = parsed->Values.find("--cube-size"); size != parsed->Values.end()) {
    const std::optional<double> value = ParseDouble(size->second);
    if (!value || *value <= 0.0) return UsageError(command, "--cube-size needs a positive number");
    scene.CubeSize = static_cast<float>(*value);
  }
  if (auto bounds = parsed->Values.find("--cube-bounds"); bounds != parsed->Values.end()) {
    const std::optional<int> value = ParseInt(bounds->second);
    if (!value || *value < 0) return UsageError(command, "--cube-bounds needs a non-negative integer");
    scene.CubeBounds = *value;
  }

  DocumentState document;
  document.FastEvaluation = !parsed->Has("--full-field");
  if (!LoadModelOrReport(parsed->Positional[0], scene, document)) return kExitFileError;
  ConsoleFramework framework;
  RunPostLoadStep(scene, document, framework);

  const std::string& out = parsed->Values.at("-o");
  if (WriteObj(out, scene) != 0) {
    std::fprintf(stderr, "Failed to save file! (%s)\n", out.c_str());
    return kExitFileError;
  }
  std::fprintf(stderr, "wrote %s\n", out.c_str());
  return kExitOk;
}

}  // namespace brisel::cli
