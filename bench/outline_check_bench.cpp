// How long the crossing and hole check of an outline takes, for outlines of
// N points: a circle (fine, every pair of nearby edges looked at) and a
// random scribble (crossing itself all over).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "sketch/outline_check.h"

namespace brisel::bench {
namespace {

TriangulationInput ClosedOutline(const std::vector<double>& xy) {
  TriangulationInput input;
  input.Points = xy;
  const int n = input.NumberOfPoints();
  for (int k = 0; k < n; ++k) input.Segments.insert(input.Segments.end(), {k, (k + 1) % n});
  return input;
}

TriangulationInput Circle(int n) {
  std::vector<double> xy;
  for (int k = 0; k < n; ++k) {
    const double angle = 2.0 * M_PI * k / n;
    xy.insert(xy.end(), {10.0 * std::cos(angle), 10.0 * std::sin(angle)});
  }
  return ClosedOutline(xy);
}

TriangulationInput Scribble(int n) {
  std::mt19937 random(3);
  std::uniform_real_distribution<double> step(-0.3, 0.3);
  std::vector<double> xy{0.0, 0.0};
  for (int k = 1; k < n; ++k)
    xy.insert(xy.end(), {std::clamp(xy[xy.size() - 2] + step(random), -5.0, 5.0),
                         std::clamp(xy[xy.size() - 1] + step(random), -5.0, 5.0)});
  return ClosedOutline(xy);
}

void CheckCircle(benchmark::State& state) {
  const TriangulationInput input = Circle(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(CheckOutlineInput(input));
}

void CheckScribble(benchmark::State& state) {
  const TriangulationInput input = Scribble(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(CheckOutlineInput(input));
}

BENCHMARK(CheckCircle)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(CheckScribble)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brisel::bench
