// Polygonization speed: the reference polygonizer against the fast engine at
// one thread and at every core, the same samples in one tight batched loop
// (what the evaluations alone cost), and the dense lattice of the mesh's
// bounding box (what a dense-grid mesher would evaluate before meshing).
// Prints one table; every time is the median of repeated runs.
//
//   brisel_bench                          the table, then the example meshes
//   brisel_bench --write-generated PATH   writes the generated 200-segment model
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/example_meshes.h"
#include "core/skeleton_text.h"
#include "implicit/convolution_field.h"
#include "implicit/fast/fast_field.h"
#include "implicit/fast/fast_worker_pool.h"
#include "implicit/fast_polygonizer.h"
#include "implicit/polygonizer.h"

namespace brisel {
namespace {

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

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

PolygonizeOptions OptionsFor(const ModelObject& object, double size) {
  PolygonizeOptions options;
  options.Size = size;
  options.Bounds = static_cast<int>(15.0 / size);  // the settings dialog's rule
  const Point3D& start = object.Segments.front().PointA;
  options.StartX = start.x;
  options.StartY = start.y;
  options.StartZ = start.z;
  return options;
}

struct Row {
  std::string Model;
  std::size_t Segments = 0;
  double Size = 0;
  bool Full = false;
  long long Evaluations = 0;
  double ReferenceMs = 0, Fast1Ms = 0, FastAllMs = 0;
  double Batch1Ms = 0, BatchAllMs = 0;
  long long DensePoints = 0;
  double DenseMs = 0;
};

void PrintRow(const Row& r) {
  std::printf(
      "%-17s %4zu %5.2f %-4s %9lld %9.2f %8.2f %8.2f %6.2f %6.2f %7.2f %8.2f %8.2f %5.2f %5.2f %10lld "
      "%9.2f\n",
      r.Model.c_str(), r.Segments, r.Size, r.Full ? "full" : "fast", r.Evaluations, r.ReferenceMs, r.Fast1Ms,
      r.FastAllMs, r.ReferenceMs / r.Fast1Ms, r.ReferenceMs / r.FastAllMs,
      static_cast<double>(r.Evaluations) / r.FastAllMs / 1e3, r.Batch1Ms, r.BatchAllMs,
      r.Fast1Ms / r.Batch1Ms, r.FastAllMs / r.BatchAllMs, r.DensePoints, r.DenseMs);
}

Row Measure(const std::string& model, const ModelObject& object, double size, bool full, int cores) {
  Row row{model, fast::BatchedField(object, full ? FieldKind::Full : FieldKind::Fast).SegmentCount(), size,
          full};
  const PolygonizeOptions options = OptionsFor(object, size);
  long long evaluations = 0;
  auto counted = [&](double x, double y, double z) {
    ++evaluations;
    return full ? FullField(object, x, y, z) : FastField(object, x, y, z);
  };
  std::vector<PolygonizerVertex> mesh;
  // Keeps the first run's vertices; later runs only compare a size.
  auto sink = [&](int, int, int, const VertexArray& vertices) {
    for (std::size_t v = mesh.size(); v < vertices.Items.size(); ++v) mesh.push_back(vertices.Items[v]);
    return 1;
  };
  auto referenceRun = [&] {
    evaluations = 0;
    Polygonize(counted, options, sink);
  };
  referenceRun();
  row.Evaluations = evaluations;

  PolygonizeFigures figures;
  auto fastRun = [&](int threads) {
    PolygonizeOptions run = options;
    run.Threads = threads;
    FastPolygonize(object, full ? FieldKind::Full : FieldKind::Fast, run, sink, nullptr, &figures);
  };
  fastRun(1);

  // The same number of samples, at the mesh's vertices, in one batched loop.
  const fast::BatchedField field(object, full ? FieldKind::Full : FieldKind::Fast);
  const std::size_t samples = static_cast<std::size_t>(figures.Evaluations);
  std::vector<double> x(samples), y(samples), z(samples), values(samples);
  for (std::size_t i = 0; i < samples && !mesh.empty(); ++i) {
    const PolygonizerVertex& v = mesh[i % mesh.size()];
    x[i] = v.X;
    y[i] = v.Y;
    z[i] = v.Z;
  }
  fast::WorkerPool& pool = fast::WorkerPool::Shared();
  auto batchRun = [&](int threads) {
    fast::EvaluateInParallel(field, pool, threads, x.data(), y.data(), z.data(), values.data(), samples);
  };
  // The reference, the engine and the loop take turns, so that a change in
  // the machine's load touches all alike; the slow reference runs in fewer
  // of the rounds. Each timed run of the engine and of the loop follows an
  // untimed one of its own, as in a benchmark loop: its caches and the
  // pool's threads are warm, whatever ran before.
  constexpr int kRounds = 15;
  const int referenceRounds = object.Segments.size() > 50 && size < 0.2 ? 3 : kRounds;
  auto warm = [&](auto run) {
    run();
    return MedianMs(1, run);
  };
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

  // The dense lattice over the mesh's bounding box, slab by slab.
  double low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300};
  for (const PolygonizerVertex& v : mesh) {
    const double p[3] = {v.X, v.Y, v.Z};
    for (int a = 0; a < 3; ++a) low[a] = std::min(low[a], p[a]), high[a] = std::max(high[a], p[a]);
  }
  long long counts[3];
  for (int a = 0; a < 3; ++a) counts[a] = static_cast<long long>(std::ceil((high[a] - low[a]) / size)) + 1;
  row.DensePoints = counts[0] * counts[1] * counts[2];
  const std::size_t slab = static_cast<std::size_t>(counts[0] * counts[1]);
  std::vector<double> sx(slab), sy(slab), sz(slab), sv(slab);
  row.DenseMs = MedianMs(3, [&] {
    for (long long k = 0; k < counts[2]; ++k) {
      std::size_t n = 0;
      for (long long j = 0; j < counts[1]; ++j) {
        for (long long i = 0; i < counts[0]; ++i, ++n) {
          sx[n] = low[0] + static_cast<double>(i) * size;
          sy[n] = low[1] + static_cast<double>(j) * size;
          sz[n] = low[2] + static_cast<double>(k) * size;
        }
      }
      fast::EvaluateInParallel(field, pool, cores, sx.data(), sy.data(), sz.data(), sv.data(), slab);
    }
  });
  benchmark::DoNotOptimize(values.data());
  benchmark::DoNotOptimize(sv.data());
  return row;
}

std::string CpuModel() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);) {
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  }
  return "unknown";
}

// A branching skeleton of 200 segments, like a coral: each segment grows from
// a joint that has room left, bending away from its parent.
int WriteGeneratedModel(const char* path) {
  std::mt19937 random(200);
  auto uniform = [&](double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
  };
  struct Joint {
    Point3D Position;
    Point3D Direction;
    double Radius;
    int Valence;
  };
  std::vector<Joint> joints{{{0, 0, 0}, {0, 1, 0}, 0.35, 0}};
  std::vector<std::pair<int, int>> segments;
  while (segments.size() < 200) {
    // Mostly from one of the newest joints, now and then from anywhere.
    const std::size_t back = std::min(joints.size() - 1, static_cast<std::size_t>(uniform(0, 3)));
    const std::size_t anywhere = static_cast<std::size_t>(uniform(0, static_cast<double>(joints.size())));
    const std::size_t from =
        std::min(joints.size() - 1, uniform(0, 1) < 0.7 ? joints.size() - 1 - back : anywhere);
    Joint& parent = joints[from];
    if (parent.Valence >= 3) continue;
    Point3D d = parent.Direction + Point3D{uniform(-0.7, 0.7), uniform(-0.4, 0.7), uniform(-0.7, 0.7)};
    d = Normalized(d);
    const double length = uniform(0.35, 0.6);
    const Joint child{parent.Position + length * d, d, std::max(0.12, parent.Radius * uniform(0.85, 1.0)), 1};
    ++parent.Valence;
    segments.emplace_back(static_cast<int>(from), static_cast<int>(joints.size()));
    joints.push_back(child);
  }
  std::FILE* out = std::fopen(path, "w");
  if (out == nullptr) return 1;
  std::fputs("Object \nMat <0.800000, 0.450000, 0.400000, 1.000000>\nGroup 0\n", out);
  std::fputs(
      "Frame (-6.000000, -1.000000, 0.000000) (6.000000, -1.000000, 0.000000) "
      "(-6.000000, 12.000000, 0.000000) (6.000000, 12.000000, 0.000000) \nModel 0 \n",
      out);
  auto kind = [&](int j) { return std::max(0, joints[static_cast<std::size_t>(j)].Valence - 1); };
  for (const auto& [a, b] : segments) {
    const Joint& ja = joints[static_cast<std::size_t>(a)];
    const Joint& jb = joints[static_cast<std::size_t>(b)];
    std::fprintf(out,
                 "Skeleton (%f, %f, %f) [%f %d] (%f, %f, %f) [%f %d] <1.000000, 0.000000, 0.000000> "
                 "[1.000000 1.000000] 1.000000\n",
                 ja.Position.x, ja.Position.y, ja.Position.z, ja.Radius, kind(a), jb.Position.x,
                 jb.Position.y, jb.Position.z, jb.Radius, kind(b));
  }
  for (std::size_t j = 0; j < joints.size(); ++j) {
    std::fprintf(out, "ConvPoint %d %d (%f, %f, %f) %f\n", static_cast<int>(j), kind(static_cast<int>(j)),
                 joints[j].Position.x, joints[j].Position.y, joints[j].Position.z, joints[j].Radius);
  }
  return std::fclose(out) == 0 ? 0 : 1;
}

int RunTable() {
  const int cores = fast::AvailableCores();
  std::printf("CPU: %s; cores available: %d; lanes: %s\n", CpuModel().c_str(), cores,
              fast::BestLaneKind() == LaneKind::Avx2   ? "AVX2"
              : fast::BestLaneKind() == LaneKind::Sse2 ? "SSE2"
                                                       : "scalar");
  std::printf("%-17s %4s %5s %-4s %9s %9s %8s %8s %6s %6s %7s %8s %8s %5s %5s %10s %9s\n", "model", "segs",
              "size", "fld", "evals", "ref ms", "fast1 ms", "fastN ms", "x1", "xN", "Meval/s", "batch1",
              "batchN", "e/b1", "e/bN", "dense pts", "dense ms");
  struct Case {
    const char* Model;
    double Size;
    bool Full;
  };
  const Case cases[] = {{"capsule.skt", 0.25, false},      {"capsule.skt", 0.1, false},
                        {"stick_figure.skt", 0.25, false}, {"stick_figure.skt", 0.1, false},
                        {"stick_figure.skt", 0.25, true},  {"generated_200.skt", 0.25, false},
                        {"generated_200.skt", 0.1, false}};
  double pairsPerSecond = 0, engineFraction = 0;
  int counted = 0;
  for (const Case& c : cases) {
    Scene scene;
    DocumentState document;
    if (ReadSkeletonText(std::string(BRISEL_EXAMPLES) + "/" + c.Model, scene, document) != 0 ||
        scene.ObjectList.empty() || scene.ObjectList.front().Segments.empty()) {
      std::fprintf(stderr, "cannot read %s\n", c.Model);
      return 1;
    }
    const Row row = Measure(c.Model, scene.ObjectList.front(), c.Size, c.Full, cores);
    PrintRow(row);
    std::fflush(stdout);
    if (!c.Full && row.Segments > 10) {
      pairsPerSecond +=
          static_cast<double>(row.Evaluations) * static_cast<double>(row.Segments) / (row.Batch1Ms * 1e-3);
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

}  // namespace
}  // namespace brisel

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--write-generated") == 0)
    return brisel::WriteGeneratedModel(argv[2]);
  const int status = brisel::RunTable();
  brisel::PrintExampleMeshTable();
  return status;
}
