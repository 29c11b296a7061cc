/*
 * Prints one row per case, comparing the reference polygonizer, the fast engine and the bare
 * batched field loop, the latter two at one thread and at all available cores, with a dense
 * lattice beside them. PrintPolygonizeTable fetches each model, Measure does all the timing and
 * returns a Row, and PrintRow derives the ratios from it. Some rows also enter the means printed
 * at the end.
 */
#include "bench/polygonize_table.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/polygonize_cases.h"
#include "implicit/fast/fast_worker_pool.h"

namespace brisel::bench {
namespace {

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// The repeats must be at least 1. With 1 it is a plain stopwatch, which is how Measure uses it to
// collect its interleaved times.
template <class Run>
double MedianMs(int repeats, Run run) {
  std::vector<double> times;
  for (int r = 0; r < repeats; ++r) {
    const auto start = std::chrono::steady_clock::now();
    run();
    times.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// Measure fills the first four fields by position, so their order must be kept. In the names, 1
// means one thread and All means every available core.
struct Row {
  std::string Model;
  std::size_t Segments = 0;
  double Size = 0;
  FieldKind Field = FieldKind::Fast;
  long long Evaluations = 0;
  double ReferenceMs = 0, Fast1Ms = 0, FastAllMs = 0;
  double Batch1Ms = 0, BatchAllMs = 0;
  long long DensePoints = 0;
  double DenseMs = 0;
};

void PrintRow(const Row& r) {
  // The columns must stay in step with the heads in PrintPolygonizeTable. Evaluations per
  // millisecond over 1e3 are millions per second: 2,000,000 in 10 ms make 200.
  std::printf(
      "%-17s %4zu %5.2f %-4s %9lld %9.2f %8.2f %8.2f %6.2f %6.2f %7.2f %8.2f %8.2f %5.2f %5.2f %10lld "
      "%9.2f\n",
      r.Model.c_str(), r.Segments, r.Size, NameOf(r.Field), r.Evaluations, r.ReferenceMs, r.Fast1Ms,
      r.FastAllMs, r.ReferenceMs / r.Fast1Ms, r.ReferenceMs / r.FastAllMs,
      static_cast<double>(r.Evaluations) / r.FastAllMs / 1e3, r.Batch1Ms, r.BatchAllMs,
      r.Fast1Ms / r.Batch1Ms, r.FastAllMs / r.BatchAllMs, r.DensePoints, r.DenseMs);
}

Row Measure(const PolygonizeCase& c, const ModelObject& object, int cores) {
  const fast::BatchedField field(object, c.Field);
  Row row{c.Model, field.SegmentCount(), c.Size, c.Field};
  const PolygonizeOptions options = OptionsFor(object, c.Size);
  std::vector<PolygonizerVertex> mesh;
  // This untimed run comes first because the mesh it collects supplies the sample points and the
  // dense lattice's box.
  row.Evaluations = ReferenceRun(object, c.Field, options, &mesh);
  auto referenceRun = [&] { ReferenceRun(object, c.Field, options); };
  auto fastRun = [&](int threads) { return FastRun(object, c.Field, options, threads); };

  // The same number of samples, at the mesh's vertices, in one batched loop.
  SamplePoints samples = SamplesAt(mesh, static_cast<std::size_t>(fastRun(1).Evaluations));
  auto batchRun = [&](int threads) { EvaluateSamples(field, threads, samples); };
  // The reference, the engine and the loop take turns, so that a change in
  // the machine's load touches all alike; the slow reference runs in fewer
  // of the rounds. Each timed run of the engine and of the loop follows an
  // untimed one of its own, as in a benchmark loop: its caches and the
  // pool's threads are warm, whatever ran before.
  constexpr int kRounds = 15;
  // Only an object of more than 50 segments at a size under 0.2 is cut to 3 rounds. Both counts
  // are odd, so the median is a measured middle value.
  const int referenceRounds = object.Segments.size() > 50 && c.Size < 0.2 ? 3 : kRounds;
  auto warm = [&](auto run) {
    run();
    return MedianMs(1, run);
  };
  // By index: 0 the reference, 1 and 2 the engine and the loop at one thread, 3 and 4 the same two
  // at all cores. The medians below rely on this order.
  std::vector<double> times[5];
  for (int r = 0; r < kRounds; ++r) {
    if (r < referenceRounds) times[0].push_back(MedianMs(1, referenceRun));
    times[1].push_back(warm([&] { fastRun(1); }));
    times[2].push_back(warm([&] { batchRun(1); }));
    times[3].push_back(warm([&] { fastRun(cores); }));
    times[4].push_back(warm([&] { batchRun(cores); }));
  }
  auto median = [](std::vector<double>& t) {
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
  };
  row.ReferenceMs = median(times[0]);
  row.Fast1Ms = median(times[1]);
  row.Batch1Ms = median(times[2]);
  row.FastAllMs = median(times[3]);
  row.BatchAllMs = median(times[4]);

  DenseLattice dense(mesh, c.Size);
  row.DensePoints = dense.Points();
  row.DenseMs = MedianMs(3, [&] { dense.Evaluate(field, cores); });
  // Makes the loop's results count as used, so that the compiler can't drop the work that was
  // timed.
  benchmark::DoNotOptimize(samples.Values.data());
  return row;
}

std::string CpuModel() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);) {
    // A match at position 0 means the line begins with the text. The value starts two characters
    // after the colon's position, past the colon and the space.
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  }
  return "unknown";
}

const char* LaneName(LaneKind lanes) {
  return lanes == LaneKind::Avx2 ? "AVX2" : lanes == LaneKind::Sse2 ? "SSE2" : "scalar";
}

}  // namespace

int PrintPolygonizeTable() {
  const int cores = fast::AvailableCores();
  std::printf("CPU: %s; cores available: %d; lanes: %s\n", CpuModel().c_str(), cores,
              LaneName(fast::BestLaneKind()));
  std::printf("%-17s %4s %5s %-4s %9s %9s %8s %8s %6s %6s %7s %8s %8s %5s %5s %10s %9s\n", "model", "segs",
              "size", "fld", "evals", "ref ms", "fast1 ms", "fastN ms", "x1", "xN", "Meval/s", "batch1",
              "batchN", "e/b1", "e/bN", "dense pts", "dense ms");
  double pairsPerSecond = 0, engineFraction = 0;
  int counted = 0;
  for (const PolygonizeCase& c : PolygonizeCases()) {
    const ModelObject* object = ExampleObject(c.Model);
    // The first model that can't be read ends the table, and the 1 becomes the program's exit
    // status.
    if (object == nullptr) return 1;
    const Row row = Measure(c, *object, cores);
    PrintRow(row);
    // Shows each row as soon as it is measured, even when the output goes to a pipe or a file.
    std::fflush(stdout);
    if (c.Field == FieldKind::Fast && row.Segments > 10) {
      // Pairs are evaluations times segments, and the milliseconds are turned into seconds:
      // 1,000,000 evaluations of 200 segments in 100 ms make 2e9 per second.
      pairsPerSecond +=
          static_cast<double>(row.Evaluations) * static_cast<double>(row.Segments) / (row.Batch1Ms * 1e-3);
      // The loop's time over the engine's at one thread: 80 ms against 100 ms adds 0.8, printed as
      // 80% if it were the only row.
      engineFraction += row.Batch1Ms / row.Fast1Ms;
      ++counted;
    }
  }
  std::printf("x1, xN: reference ms / fast ms at 1 and %d threads; e/b: fast engine ms / batched loop ms.\n",
              cores);
  std::printf(
      "batched loop, one core: %.3g segment-sample pairs per second; the engine reaches %.0f%% of it "
      "(mean over the fast-field rows of stick_figure and generated_200)\n",
      pairsPerSecond / counted, 100.0 * engineFraction / counted);
  return 0;
}

}  // namespace brisel::bench
