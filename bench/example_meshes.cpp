/*
 * Measures how long the example models take to polygonize, for combinations of model, cube size
 * and field kind. Load prepares a scene and its document, and PolygonizeLoaded runs the post-load
 * step on them and returns its figures. The printed table and the registered benchmark cases share
 * these two helpers, so they measure the same work. Reading the model stays outside the measured
 * part in both.
 */
#include "bench/example_meshes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/polygonize_cases.h"
#include "core/skeleton_text.h"
#include "implicit/polygonization_driver.h"

namespace brisel::bench {
namespace {

constexpr const char* kModels[] = {"capsule.skt", "stick_figure.skt", "two_objects.skt"};
constexpr double kSizes[] = {0.5, 0.25, 0.1};
constexpr FieldKind kFields[] = {FieldKind::Fast, FieldKind::Full};
// Odd, so that the sorted times have a true middle one.
constexpr int kRepeats = 5;

// The model as File Open leaves it before polygonizing, at one cube size.
bool Load(const char* model, double size, FieldKind field, Scene& scene, DocumentState& document) {
  if (ReadSkeletonText(std::string(BRISEL_EXAMPLES) + "/" + model, scene, document) != 0) {
    std::fprintf(stderr, "cannot read %s\n", model);
    return false;
  }
  // Set after reading, so these values stand whatever the reading left in the scene.
  scene.CubeSize = static_cast<float>(size);
  // Bounds shrink as cubes grow, keeping their product near 15: size 0.5 gives 30, 0.25 gives 60
  // and 0.1 gives 150.
  scene.CubeBounds = static_cast<int>(15.0 / size);  // the settings dialog's rule
  document.FastEvaluation = field == FieldKind::Fast;
  return true;
}

// Counts and timing only: the messages are dropped, no progress is shown.
PolygonizeFigures PolygonizeLoaded(Scene& scene, DocumentState& document) {
  Notices notices;
  ProgressSource noProgress;
  PolygonizeFigures figures;
  RunPostLoadStep(scene, document, notices, noProgress, kDefaultPolygonizeOptions, &figures);
  return figures;
}

// The body of one benchmark case. An unreadable model marks the case as failed and returns before
// the timing loop starts.
void ExampleMesh(benchmark::State& state, const char* model, double size, FieldKind field) {
  Scene scene;
  DocumentState document;
  if (!Load(model, size, field, scene, document)) {
    state.SkipWithError("cannot read the model");
    return;
  }
  PolygonizeFigures figures;
  // The same scene is polygonized again in each iteration, and the figures of the last one remain
  // for the counters.
  for (auto _ : state) figures = PolygonizeLoaded(scene, document);
  const auto evaluations = static_cast<double>(figures.Evaluations);
  state.counters["evaluations"] = evaluations;
  // The count belongs to a single iteration; this flag multiplies it by the number of iterations
  // before dividing by the time.
  state.counters["evaluations/s"] =
      benchmark::Counter(evaluations, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["triangles"] = static_cast<double>(figures.Triangles);
  state.counters["vertices"] = static_cast<double>(figures.Vertices);
}

}  // namespace

void PrintExampleMeshTable() {
  std::printf("\nexample meshes (every object, default engine; ms: median of %d runs)\n", kRepeats);
  std::printf("%-17s %5s %-4s %9s %9s %11s %9s\n", "model", "size", "fld", "triangles", "vertices",
              "evaluations", "ms");
  for (const char* model : kModels) {
    for (const double size : kSizes) {
      for (const FieldKind field : kFields) {
        Scene scene;
        DocumentState document;
        // One unreadable model ends the whole table; Load has already named it on standard error.
        if (!Load(model, size, field, scene, document)) return;
        std::vector<double> times;
        PolygonizeFigures figures;
        for (int r = 0; r < kRepeats; ++r) {
          figures = PolygonizeLoaded(scene, document);
          times.push_back(figures.Milliseconds);
        }
        std::sort(times.begin(), times.end());
        // Index 5 / 2 = 2 picks the third of the five sorted times. The counts come from the last
        // repeat.
        std::printf("%-17s %5.2f %-4s %9lld %9lld %11lld %9.2f\n", model, size, NameOf(field),
                    figures.Triangles, figures.Vertices, figures.Evaluations, times[kRepeats / 2]);
      }
    }
  }
}

void RegisterExampleMeshBenchmarks() {
  for (const char* model : kModels) {
    for (const double size : kSizes) {
      for (const FieldKind field : kFields) {
        char name[96];
        std::snprintf(name, sizeof name, "example/%s/%.2f/%s", model, size, NameOf(field));
        // The case runs later, after this function has returned. It keeps the model pointer, which
        // stays valid because it points to a string literal, whereas the name in the local buffer
        // is copied.
        benchmark::RegisterBenchmark(name, ExampleMesh, model, size, field)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
      }
    }
  }
}

}  // namespace brisel::bench
