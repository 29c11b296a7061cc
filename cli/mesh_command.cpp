/*
 * Loads one model, polygonizes it and writes the meshes in the format the output name asks for.
 * The options are checked before the model is read, and they land in three places: the scene holds
 * cube size and bounds, PolygonizeOptions the engine and its limits, the document the choice of
 * field. RunPostLoadStep then fills the meshes and the figures, which feed --stats and the exit
 * status.
 */
#include <sys/resource.h>

#include <cstdio>
#include <string>

#include "cli/arguments.h"
#include "cli/console_framework.h"
#include "cli/cube_size_option.h"
#include "cli/model_loading.h"
#include "cli/subcommands.h"
#include "document/file_commands.h"
#include "export/mesh_format.h"
#include "implicit/polygonization_driver.h"

namespace brisel::cli {

int RunMesh(const std::vector<std::string>& args) {
  const Subcommand& command = FindSubcommand("mesh");
  std::string error;
  const std::optional<Arguments> parsed =
      ParseArguments(args,
                     {{"-o", "--cube-size", "--cube-bounds", "--engine", "--threads", "--max-cubes"},
                      {"--full-field", "--stats"}},
                     error);
  if (!parsed) return UsageError(command, error);
  if (parsed->Positional.size() != 1) return UsageError(command, "expected one model file");
  if (parsed->Values.count("-o") == 0) return UsageError(command, "missing -o OUT.obj");
  const std::string& out = parsed->Values.at("-o");
  // Mesh files were OBJ before there were others: a name without extension still is.
  const std::optional<MeshFormat> format = MeshFormatOfPath(out, MeshFormat::Obj);
  if (!format) return UsageError(command, "-o needs a .obj, .glb, .stl or .ply name");

  Scene scene;
  // Must come before --cube-bounds, since it sets CubeBounds too: --cube-size 0.25 gives bounds of
  // 60, and --cube-bounds 10 then replaces them. In the other order the explicit bound would be
  // lost, wherever the two stand on the command line.
  if (auto size = parsed->Values.find("--cube-size");
      size != parsed->Values.end() && !ApplyCubeSizeOption(size->second, scene)) {
    return UsageError(command, "--cube-size needs a positive number");
  }
  if (auto bounds = parsed->Values.find("--cube-bounds"); bounds != parsed->Values.end()) {
    const std::optional<int> value = ParseInt(bounds->second);
    if (!value || *value < 0) return UsageError(command, "--cube-bounds needs a non-negative integer");
    scene.CubeBounds = *value;
  }

  PolygonizeFigures figures;
  PolygonizeOptions options = kDefaultPolygonizeOptions;
  if (auto engine = parsed->Values.find("--engine"); engine != parsed->Values.end()) {
    // The word fast only passes the check: the engine of the defaults stays in place.
    if (engine->second == "reference") {
      options.Engine = PolygonizerEngine::Reference;
    } else if (engine->second != "fast") {
      return UsageError(command, "--engine needs reference or fast");
    }
  }
  if (auto threads = parsed->Values.find("--threads"); threads != parsed->Values.end()) {
    const std::optional<int> value = ParseInt(threads->second);
    if (!value || *value < 1) return UsageError(command, "--threads needs a positive integer");
    options.Threads = *value;
  }
  if (auto limit = parsed->Values.find("--max-cubes"); limit != parsed->Values.end()) {
    const std::optional<long long> value = ParseLongLong(limit->second);
    if (!value || *value < 1) return UsageError(command, "--max-cubes needs a positive integer");
    options.MaxCubes = *value;
  }
  const bool stats = parsed->Has("--stats");

  DocumentState document;
  // Set before RunPostLoadStep, the step that makes the meshes.
  document.FastEvaluation = !parsed->Has("--full-field");
  if (!LoadModelOrReport(parsed->Positional[0], scene, document)) return kExitFileError;
  ConsoleFramework framework;
  Notices notices;
  RunPostLoadStep(scene, document, notices, framework, options, &figures);
  framework.Tell(notices);
  // Printed before the surface check, so a model that yields no triangles still reports its
  // figures.
  if (stats) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // The reference keeps no count of its cubes.
    const std::string cubes =
        options.Engine == PolygonizerEngine::Fast ? std::to_string(figures.Cubes) : std::string("-");
    // Linux gives ru_maxrss in KiB, so one division by 1024 makes MiB; PeakBytes counts bytes and
    // is divided by 1048576.
    std::printf(
        "evaluations %lld\ncubes %s\nvertices %lld\ntriangles %lld\nmilliseconds %.3f\n"
        "peak memory %.1f MiB (process), %.1f MiB (fast engine tables)\n",
        figures.Evaluations, cubes.c_str(), figures.Vertices, figures.Triangles, figures.Milliseconds,
        static_cast<double>(usage.ru_maxrss) / 1024.0, static_cast<double>(figures.PeakBytes) / 1048576.0);
  }

  if (TriangleCount(scene) == 0) {
    std::fprintf(stderr, "no object has a surface: %s not written\n", out.c_str());
    return kExitNoSurface;
  }
  // Zero means written; another value is the failure that SaveOutcomeText gets for its message.
  if (const int failure = WriteMesh(out, scene, *format); failure != 0) {
    std::fprintf(stderr, "%s\n", SaveOutcomeText(SaveOutcome::WriteFailed, out, failure).c_str());
    return kExitFileError;
  }
  std::fprintf(stderr, "wrote %s\n", out.c_str());
  // A mesh cut at the bounds is still written; the status alone tells it here.
  return figures.CutAtBounds ? kExitSurfaceCut : kExitOk;
}

}  // namespace brisel::cli
