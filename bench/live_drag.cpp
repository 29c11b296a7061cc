#include "bench/live_drag.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "core/skeleton_text.h"
#include "editing/group_drag.h"
#include "implicit/polygonization_driver.h"

namespace brisel::bench {
namespace {

constexpr const char* kModels[] = {"capsule.skt", "generated_200.skt", "stick_figure.skt", "two_objects.skt"};
// The default cube size first, then finer ones to show where the rate goes.
constexpr double kSizes[] = {0.5, 0.25, 0.1};

// One step of the drag, in view units: back and forth so the group stays
// near where it was and every update is of the same kind of shape.
constexpr double kStep = 0.05;
constexpr int kStepsEachWay = 10;

void LiveDrag(benchmark::State& state, const char* model, double size) {
  Scene scene;
  DocumentState document;
  if (ReadSkeletonText(std::string(BRISEL_EXAMPLES) + "/" + model, scene, document) != 0) {
    state.SkipWithError("cannot read the model");
    return;
  }
  scene.CubeSize = static_cast<float>(size);
  scene.CubeBounds = static_cast<int>(15.0 / size);  // the settings dialog's rule
  Notices notices;
  ProgressSource noProgress;
  RunPostLoadStep(scene, document, notices, noProgress);
  scene.CurrentObject = &scene.ObjectList.front();
  const SelectionState selection;  // the first group, group selection on
  long long updates = 0;
  for (auto _ : state) {
    const double direction = (updates / kStepsEachWay) % 2 == 0 ? 1.0 : -1.0;
    DragInViewPlane(scene, selection, document.Camera, {direction * kStep, 0.0});
    Notices dropped;
    PolygonizeCommand(scene, document, dropped, noProgress);
    ++updates;
  }
  state.counters["updates/s"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["triangles"] = static_cast<double>(scene.CurrentObject->Mesh.Indices.size() / 3);
}

}  // namespace

void RegisterLiveDragBenchmarks() {
  for (const char* model : kModels) {
    for (const double size : kSizes) {
      char name[96];
      std::snprintf(name, sizeof name, "live_drag/%s/%.2f", model, size);
      benchmark::RegisterBenchmark(name, LiveDrag, model, size)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
  }
}

}  // namespace brisel::bench
