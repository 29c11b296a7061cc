/*
 * Prints a model's object count and, per object, the sizes of its lists and its colour, then a
 * line for each group. The model is loaded but not polygonized, so no mesh figures appear.
 */
#include <cstdio>

#include "cli/arguments.h"
#include "cli/model_loading.h"
#include "cli/subcommands.h"

namespace brisel::cli {

int RunInfo(const std::vector<std::string>& args) {
  const Subcommand& command = FindSubcommand("info");
  std::string error;
  // Empty rules make every option an unknown one.
  const std::optional<Arguments> parsed = ParseArguments(args, {}, error);
  if (!parsed) return UsageError(command, error);
  if (parsed->Positional.size() != 1) return UsageError(command, "expected one model file");

  Scene scene;
  DocumentState document;
  if (!LoadModelOrReport(parsed->Positional[0], scene, document)) return kExitFileError;
  std::printf("objects: %zu\n", scene.ObjectList.size());
  int number = 0;
  for (const ModelObject& object : scene.ObjectList) {
    // Objects and groups are numbered from 0 in list order; a model without objects prints
    // "objects: 0" and still succeeds.
    std::printf("object %d: groups %zu, segments %zu, joints %zu, colour (%g, %g, %g, %g)\n", number++,
                object.Groups.size(), object.Segments.size(), object.Joints.size(), object.Color[0],
                object.Color[1], object.Color[2], object.Color[3]);
    for (std::size_t g = 0; g < object.Groups.size(); ++g) {
      const SkeletonGroup& group = object.Groups[g];
      std::printf("  group %zu: segments %zu, outline edges %zu\n", g, group.SegmentIndices.size(),
                  group.OutlineEdges.size());
    }
  }
  return kExitOk;
}

}  // namespace brisel::cli
