// Weight fitting speed for large groups as Google Benchmark cases:
//
//   fit/SEGMENTS/TARGETS   one group, a chain of SEGMENTS segments along x,
//                          fitted to TARGETS points around it
//
// Each reports the normal matrix's bytes, the products that build it
// (targets × half the matrix) and the sweeps (each reads the whole matrix):
// the figures the size limit of a fit is chosen by.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "core/scene.h"
#include "editing/mesh_fitting.h"
#include "support/model_builders.h"

namespace brisel::bench {
namespace {

constexpr double kPi = 3.141592653589793;

// Points on a tube of radius 0.6 round the chain, evenly along it.
std::vector<Point3D> TubeTargets(int segments, int count) {
  std::vector<Point3D> targets;
  for (int k = 0; k < count; ++k) {
    const double x = segments * (k + 0.5) / count;
    const double angle = 2.0 * kPi * 0.618 * k;
    targets.push_back({x, 0.6 * std::cos(angle), 0.6 * std::sin(angle)});
  }
  return targets;
}

// Counts the polls: one per target, then one per sweep.
class PollCounter : public Interrupter {
 public:
  bool Cancelled() override {
    ++Polls;
    return false;
  }
  long long Polls = 0;
};

void Fit(benchmark::State& state) {
  const int segments = static_cast<int>(state.range(0));
  const std::vector<Point3D> targets = TubeTargets(segments, static_cast<int>(state.range(1)));
  Scene scene;
  ModelObject& chain = scene.AppendObject();
  testing::AppendChainGroup(chain, segments);
  PollCounter counter;
  for (auto _ : state) {
    ModelObject object = chain;
    counter.Polls = 0;
    benchmark::DoNotOptimize(FitGroupWeights(object, 0, targets, &counter).Status);
  }
  const double n = 2.0 * segments;
  state.counters["matrix_bytes"] = n * n * sizeof(double);
  state.counters["build_products"] = static_cast<double>(targets.size()) * n * (n + 1) / 2;
  state.counters["sweeps"] = static_cast<double>(counter.Polls) - static_cast<double>(targets.size());
}

BENCHMARK(Fit)
    ->Name("fit")
    ->Args({100, 400})
    ->Args({500, 100})
    ->Args({1000, 100})
    ->Args({250, 1000})
    ->Args({500, 2000})
    ->Args({static_cast<long>(kMaxFitSegments), 4 * static_cast<long>(kMaxFitSegments)})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brisel::bench
