/*
 * Times mesh export in two ways. The table loads and polygonizes each example model several times,
 * then writes the last scene in each format; the registered cases write one figure's mesh over and
 * over. Both get their mesh through LoadPolygonized, which must succeed before WriteMesh is given
 * the scene. The table closes by running the command-line program as a child process and setting
 * its full time against the engine time it reports.
 */
#include "bench/mesh_writing.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/skeleton_text.h"
#include "export/mesh_format.h"
#include "implicit/polygonization_driver.h"

namespace brisel::bench {
namespace {

struct FormatName {
  MeshFormat Format;
  const char* Extension;
};

// The order must match the obj, glb, stl and ply heads that PrintMeshWritingTable prints. An entry
// added here also registers one more benchmark case.
constexpr FormatName kFormats[] = {
    {MeshFormat::Obj, "obj"},
    {MeshFormat::GltfBinary, "glb"},
    {MeshFormat::Stl, "stl"},
    {MeshFormat::Ply, "ply"},
};

struct ModelSize {
  const char* Model;
  double Size;
};

// The stick figure at this cube size has 13,962 vertices.
constexpr ModelSize kLargeFigure{"stick_figure.skt", 0.08};
constexpr ModelSize kModels[] = {
    {"capsule.skt", 0.1}, {"two_objects.skt", 0.1}, {"stick_figure.skt", 0.1}, kLargeFigure};
// Odd, so that Median picks a true middle value: 7 / 2 is 3, the fourth smallest of seven.
constexpr int kRepeats = 7;

std::string Example(const char* model) { return std::string(BRISEL_EXAMPLES) + "/" + model; }

// The process id keeps two benchmark runs at the same time off each other's files. Within one
// process the same extension gives the same path again.
std::string TargetPath(const char* extension) {
  return (std::filesystem::temp_directory_path() /
          ("brisel_bench_" + std::to_string(getpid()) + "." + extension))
      .string();
}

double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Takes a copy, so the caller's order survives the sort. The list must not be empty; with an even
// count the upper of the two middle values is returned.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The model polygonized as File Open does; the engine's milliseconds.
bool LoadPolygonized(const ModelSize& model, Scene& scene, PolygonizeFigures& figures) {
  DocumentState document;
  if (ReadSkeletonText(Example(model.Model), scene, document) != 0) {
    std::fprintf(stderr, "cannot read %s\n", model.Model);
    return false;
  }
  scene.CubeSize = static_cast<float>(model.Size);
  // The cast cuts downwards: 15.0 / 0.08 is 187.5 and gives 187.
  scene.CubeBounds = static_cast<int>(15.0 / model.Size);  // the settings dialog's rule
  Notices notices;
  ProgressSource noProgress;
  RunPostLoadStep(scene, document, notices, noProgress, kDefaultPolygonizeOptions, &figures);
  return true;
}

void WriteMeshCase(benchmark::State& state, FormatName format) {
  // Loading and polygonizing happen once, ahead of the loop, so that only the writing is timed.
  Scene scene;
  PolygonizeFigures figures;
  if (!LoadPolygonized(kLargeFigure, scene, figures)) {
    state.SkipWithError("cannot read the model");
    return;
  }
  const std::string path = TargetPath(format.Extension);
  for (auto _ : state) {
    if (WriteMesh(path, scene, format.Format) != 0) {
      // SkipWithError does not leave the loop by itself, hence the break.
      state.SkipWithError("cannot write the file");
      break;
    }
  }
  state.counters["vertices"] = static_cast<double>(figures.Vertices);
  // One iteration writes the whole file, so the total is its size times the iterations. The size
  // has to be read before the file is removed.
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(std::filesystem::file_size(path)));
  std::filesystem::remove(path);
}

// The whole command, process start to exit, and the engine time it prints.
void PrintProcessRatio(const ModelSize& model) {
  const std::string obj = TargetPath("obj");
  // The order of the redirections matters: stderr is first pointed at the pipe, then stdout alone
  // is discarded, so only stderr arrives here.
  const std::string command = std::string(BRISEL_CLI) + " mesh " + Example(model.Model) + " -o " + obj +
                              " --cube-size " + std::to_string(model.Size) + " 2>&1 >/dev/null";
  std::vector<double> whole, engine;
  for (int r = 0; r < kRepeats; ++r) {
    const double start = NowMs();
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return;
    double seconds = 0.0;
    char line[256];
    // Reading to the end lets the child finish its output. Lines that don't match leave seconds as
    // it was.
    while (std::fgets(line, sizeof line, pipe) != nullptr)
      std::sscanf(line, "Polygonize algorithm takes %lf", &seconds);
    // pclose waits for the child to exit, so the time taken after it covers the whole process, the
    // shell's start included.
    if (pclose(pipe) != 0) {
      std::fprintf(stderr, "brisel-cli mesh failed\n");
      return;
    }
    whole.push_back(NowMs() - start);
    engine.push_back(seconds * 1000.0);
  }
  std::filesystem::remove(obj);
  std::printf("\nbrisel-cli mesh %s --cube-size %.2f -o OUT.obj (median of %d runs)\n", model.Model,
              model.Size, kRepeats);
  std::printf("whole process %.2f ms, engine %.2f ms, ratio %.2f\n", Median(whole), Median(engine),
              Median(whole) / Median(engine));
}

}  // namespace

void PrintMeshWritingTable() {
  std::printf("\nmesh writing (every object, default engine; ms: median of %d runs)\n", kRepeats);
  std::printf("%-17s %5s %9s %9s %7s %7s %7s %7s\n", "model", "size", "vertices", "polygon.", "obj", "glb",
              "stl", "ply");
  for (const ModelSize& model : kModels) {
    Scene scene;
    std::vector<double> polygonize;
    PolygonizeFigures figures;
    for (int r = 0; r < kRepeats; ++r) {
      // Each repeat starts from an empty scene and cleared figures. The scene of the last repeat
      // is the one the writers below are given.
      scene = Scene();
      figures = PolygonizeFigures();
      if (!LoadPolygonized(model, scene, figures)) return;
      polygonize.push_back(figures.Milliseconds);
    }
    std::printf("%-17s %5.2f %9lld %9.2f", model.Model, model.Size, figures.Vertices, Median(polygonize));
    for (const FormatName& format : kFormats) {
      const std::string path = TargetPath(format.Extension);
      std::vector<double> times;
      for (int r = 0; r < kRepeats; ++r) {
        const double start = NowMs();
        if (WriteMesh(path, scene, format.Format) != 0) return;
        times.push_back(NowMs() - start);
      }
      std::filesystem::remove(path);
      std::printf(" %7.2f", Median(times));
    }
    std::printf("\n");
  }
  PrintProcessRatio(kLargeFigure);
}

void RegisterMeshWritingBenchmarks() {
  for (const FormatName& format : kFormats)
    benchmark::RegisterBenchmark((std::string("write/") + format.Extension + "/stick_figure").c_str(),
                                 WriteMeshCase, format)
        ->Unit(benchmark::kMillisecond);
}

}  // namespace brisel::bench
