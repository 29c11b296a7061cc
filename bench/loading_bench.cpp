// Loading speed as Google Benchmark cases, for generated model texts of
// N segments in chains whose ends meet at shared joints, as a sketched
// model's do:
//
//   loading/parse/N     the model text read into a scene with the checks of
//                       opening a file
//   loading/joints/N    the segment ends matched to the joints
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <string>

#include "core/document_state.h"
#include "core/scene.h"
#include "core/skeleton_text.h"
#include "sketch/joint_ids.h"

namespace brisel::bench {
namespace {

// Chains of 50 segments along x, side by side in y and z, with a joint at
// every end printed as a model file prints it.
std::string ChainsText(int segments) {
  std::string text = "Object \nMat <1.000000, 0.843137, 0.000000, 1.000000>\nGroup 0\nModel 0 \n";
  char line[256];
  const auto at = [](int k, int step) {
    return std::array<double, 3>{0.01 * (k % 50 + step), 0.1 * (k / 50 % 100), 0.1 * (k / 5000)};
  };
  for (int k = 0; k < segments; ++k) {
    const auto a = at(k, 0);
    const auto b = at(k, 1);
    std::snprintf(line, sizeof line,
                  "Skeleton (%lf, %lf, %lf) [0.050000 1] (%lf, %lf, %lf) [0.050000 1] <0.000000, 1.000000, "
                  "0.000000> [1.000000 1.000000] 1.000000\n",
                  a[0], a[1], a[2], b[0], b[1], b[2]);
    text += line;
  }
  for (int k = 0; k < segments; ++k) {
    const auto a = at(k, 0);
    std::snprintf(line, sizeof line, "ConvPoint %d 1 (%lf, %lf, %lf) 0.050000\n", k, a[0], a[1], a[2]);
    text += line;
  }
  return text;
}

void Parse(benchmark::State& state) {
  const std::string text = ChainsText(static_cast<int>(state.range(0)));
  Interrupter never;
  for (auto _ : state) {
    Scene scene;
    DocumentState document;
    if (ReadCheckedSkeletonText(text, scene, document, never).Status != TextReadStatus::Read) {
      state.SkipWithError("the generated text was refused");
      break;
    }
    benchmark::DoNotOptimize(scene.ObjectList.front().Segments.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void MatchJoints(benchmark::State& state) {
  Scene scene;
  DocumentState document;
  ParseSkeletonText(ChainsText(static_cast<int>(state.range(0))), scene, document);
  const ModelObject& loaded = scene.ObjectList.front();
  for (auto _ : state) {
    state.PauseTiming();
    ModelObject object = loaded;
    state.ResumeTiming();
    RebuildJointIds(object);
    benchmark::DoNotOptimize(object.Joints.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(Parse)->Name("loading/parse")->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(MatchJoints)->Name("loading/joints")->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brisel::bench
