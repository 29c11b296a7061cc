/*
 * Evaluates the current object's field at one point of a loaded model and prints the value. The
 * arguments are checked in full before the file is read, so a bad coordinate ends as a usage error
 * even when the model cannot be loaded either.
 */
#include <cstdio>

#include "cli/arguments.h"
#include "cli/model_loading.h"
#include "cli/subcommands.h"
#include "implicit/convolution_field.h"

namespace brisel::cli {

int RunField(const std::vector<std::string>& args) {
  const Subcommand& command = FindSubcommand("field");
  std::string error;
  const std::optional<Arguments> parsed = ParseArguments(args, {{}, {"--full-field"}}, error);
  if (!parsed) return UsageError(command, error);
  if (parsed->Positional.size() != 4) return UsageError(command, "expected MODEL X Y Z");
  double point[3];
  for (int i = 0; i < 3; ++i) {
    // Positional 0 is the model, so X, Y and Z sit at 1 to 3.
    const std::optional<double> value = ParseDouble(parsed->Positional[static_cast<std::size_t>(i) + 1]);
    if (!value) return UsageError(command, "X, Y and Z must be finite numbers");
    point[i] = *value;
  }

  Scene scene;
  DocumentState document;
  if (!LoadModelOrReport(parsed->Positional[0], scene, document)) return kExitFileError;
  if (scene.CurrentObject == nullptr) {
    std::fprintf(stderr, "the model has no object\n");
    return kExitFileError;
  }
  const ModelObject& object = *scene.CurrentObject;
  const double value = parsed->Has("--full-field") ? FullField(object, point[0], point[1], point[2])
                                                   : FastField(object, point[0], point[1], point[2]);
  // 17 significant digits are enough to read the same double back.
  std::printf("%.17g\n", value);
  return kExitOk;
}

}  // namespace brisel::cli
