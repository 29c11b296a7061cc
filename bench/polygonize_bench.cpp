// Polygonization speed as Google Benchmark cases, for the first object of
// each case's example model:
//
//   reference/MODEL/SIZE/FIELD             the plain reference polygonizer
//   fast/MODEL/SIZE/FIELD/threads:N        the fast engine at N threads
//   batched/MODEL/SIZE/FIELD/threads:N     the engine's samples in one tight batched loop
//   dense/MODEL/SIZE/FIELD/threads:N       the dense lattice of the mesh's bounding box
//   example/MODEL/SIZE/FIELD               every object, as File Open polygonizes them
//   parts/LAYOUT/PIECES/ENGINE             an object in pieces apart, or joined (later walks)
//   write/FORMAT/stick_figure              the figure's 13,962-vertex mesh written as OBJ, glTF, STL, PLY
//   live_drag/MODEL/SIZE                   a group dragged, its object polygonized at every step
//
// Each reports the field evaluations of one run, evaluations per second and
// segment-sample pairs per second; --benchmark_format=json gives a file to
// keep and compare.
//
//   brisel_bench [Google Benchmark flags]  the cases
//   brisel_bench --table                   the table of `make bench`, then the example meshes
//                                          and their writing
//   brisel_bench --write-generated PATH    writes the generated 200-segment model
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench/example_meshes.h"
#include "bench/generated_model.h"
#include "bench/live_drag.h"
#include "bench/mesh_writing.h"
#include "bench/parts_apart.h"
#include "bench/polygonize_cases.h"
#include "bench/polygonize_table.h"
#include "implicit/fast/fast_worker_pool.h"

namespace brisel::bench {
namespace {

// What the cases of one polygonization share, worked out once.
struct CaseData {
  const ModelObject* Object = nullptr;
  PolygonizeOptions Options;
  std::size_t Segments = 0;
  long long ReferenceEvaluations = 0;
  long long FastEvaluations = 0;
  std::vector<PolygonizerVertex> Mesh;
};

const CaseData* DataFor(const PolygonizeCase& c) {
  static std::map<const PolygonizeCase*, CaseData> cache;
  auto [found, added] = cache.try_emplace(&c);
  CaseData& data = found->second;
  if (added) {
    data.Object = ExampleObject(c.Model);
    if (data.Object == nullptr) return nullptr;
    data.Options = OptionsFor(*data.Object, c.Size);
    data.Segments = fast::BatchedField(*data.Object, c.Field).SegmentCount();
    data.ReferenceEvaluations = ReferenceRun(*data.Object, c.Field, data.Options, &data.Mesh);
    data.FastEvaluations = FastRun(*data.Object, c.Field, data.Options, 1).Evaluations;
  }
  return data.Object == nullptr ? nullptr : &data;
}

// Evaluations (or lattice points) of one run, per second, and the same
// times the segments: the pairs the field sums over.
void Count(benchmark::State& state, long long evaluations, std::size_t segments) {
  const auto perRun = static_cast<double>(evaluations);
  state.counters["evaluations"] = perRun;
  state.counters["segments"] = static_cast<double>(segments);
  state.counters["evaluations/s"] = benchmark::Counter(perRun, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["pairs/s"] = benchmark::Counter(perRun * static_cast<double>(segments),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}

using CaseRun = void (*)(benchmark::State&, const PolygonizeCase&, const CaseData&);

void Reference(benchmark::State& state, const PolygonizeCase& c, const CaseData& data) {
  long long evaluations = 0;
  for (auto _ : state) evaluations = ReferenceRun(*data.Object, c.Field, data.Options);
  Count(state, evaluations, data.Segments);
}

void Fast(benchmark::State& state, const PolygonizeCase& c, const CaseData& data) {
  const int threads = static_cast<int>(state.range(0));
  long long evaluations = 0;
  for (auto _ : state) evaluations = FastRun(*data.Object, c.Field, data.Options, threads).Evaluations;
  Count(state, evaluations, data.Segments);
}

void Batched(benchmark::State& state, const PolygonizeCase& c, const CaseData& data) {
  const int threads = static_cast<int>(state.range(0));
  const fast::BatchedField field(*data.Object, c.Field);
  SamplePoints samples = SamplesAt(data.Mesh, static_cast<std::size_t>(data.FastEvaluations));
  for (auto _ : state) {
    EvaluateSamples(field, threads, samples);
    benchmark::DoNotOptimize(samples.Values.data());
  }
  Count(state, data.FastEvaluations, data.Segments);
}

void Dense(benchmark::State& state, const PolygonizeCase& c, const CaseData& data) {
  const int threads = static_cast<int>(state.range(0));
  const fast::BatchedField field(*data.Object, c.Field);
  DenseLattice dense(data.Mesh, c.Size);
  for (auto _ : state) dense.Evaluate(field, threads);
  Count(state, dense.Points(), data.Segments);
}

void Register(const char* kind, CaseRun run, bool threaded) {
  const std::set<int> threadCounts{1, fast::AvailableCores()};
  for (const PolygonizeCase& c : PolygonizeCases()) {
    char name[96];
    std::snprintf(name, sizeof name, "%s/%s/%.2f/%s", kind, c.Model, c.Size, NameOf(c.Field));
    benchmark::internal::Benchmark* registered =
        benchmark::RegisterBenchmark(name, [&c, run](benchmark::State& state) {
          const CaseData* data = DataFor(c);
          if (data == nullptr) {
            state.SkipWithError("cannot read the model");
            return;
          }
          run(state, c, *data);
        });
    registered->Unit(benchmark::kMillisecond)->UseRealTime();
    if (threaded) {
      registered->ArgName("threads");
      for (const int threads : threadCounts) registered->Arg(threads);
    }
  }
}

}  // namespace
}  // namespace brisel::bench

int main(int argc, char** argv) {
  using namespace brisel::bench;
  if (argc == 3 && std::strcmp(argv[1], "--write-generated") == 0) return WriteGeneratedModel(argv[2]);
  if (argc == 2 && std::strcmp(argv[1], "--table") == 0) {
    const int status = PrintPolygonizeTable();
    PrintExampleMeshTable();
    PrintMeshWritingTable();
    return status;
  }
  Register("reference", Reference, false);
  Register("fast", Fast, true);
  Register("batched", Batched, true);
  Register("dense", Dense, true);
  RegisterExampleMeshBenchmarks();
  RegisterPartsApartBenchmarks();
  RegisterMeshWritingBenchmarks();
  RegisterLiveDragBenchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
