// Polygonization of the example models at three levels of detail, with the
// fast and the full field: triangles, vertices, field evaluations and time.
#include <benchmark/benchmark.h>

#include <string>

#include "core/skeleton_text.h"
#include "implicit/convolution_field.h"
#include "implicit/polygonizer.h"

namespace brisel {
namespace {

struct MeshCounts {
  long Triangles = 0;
  long Vertices = 0;
  long Evaluations = 0;
};

// Every object of the scene, as the post-load step polygonizes them.
MeshCounts PolygonizeScene(const Scene& scene, double cubeSize, bool fastField) {
  MeshCounts counts;
  for (const ModelObject& object : scene.ObjectList) {
    if (object.Segments.empty()) continue;
    auto field = [&](double x, double y, double z) {
      ++counts.Evaluations;
      return fastField ? FastField(object, x, y, z) : FullField(object, x, y, z);
    };
    std::size_t vertices = 0;
    auto sink = [&](int, int, int, const VertexArray& array) {
      ++counts.Triangles;
      vertices = array.Items.size();
      return 1;
    };
    PolygonizeOptions options;
    options.Size = cubeSize;
    options.Bounds = static_cast<int>(15.0 / cubeSize);  // the settings dialog's rule
    const Point3D& start = object.Segments.front().PointA;
    options.StartX = start.x;
    options.StartY = start.y;
    options.StartZ = start.z;
    Polygonize(field, options, sink);
    counts.Vertices += static_cast<long>(vertices);
  }
  return counts;
}

void BenchPolygonize(benchmark::State& state, const std::string& model, double cubeSize, bool fastField) {
  Scene scene;
  DocumentState document;
  if (ReadSkeletonText(std::string(BRISEL_EXAMPLES) + "/" + model, scene, document) != 0) {
    state.SkipWithError("cannot read the example model");
    return;
  }
  MeshCounts counts;
  for (auto _ : state) {
    counts = PolygonizeScene(scene, cubeSize, fastField);
    benchmark::DoNotOptimize(counts);
  }
  state.counters["triangles"] = static_cast<double>(counts.Triangles);
  state.counters["vertices"] = static_cast<double>(counts.Vertices);
  state.counters["evaluations"] = static_cast<double>(counts.Evaluations);
}

const bool kRegistered = [] {
  for (const char* model : {"capsule.skt", "stick_figure.skt", "two_objects.skt"}) {
    for (double size : {0.5, 0.25, 0.1}) {
      for (bool fast : {true, false}) {
        const std::string name = std::string(model) + "/size:" + std::to_string(size).substr(0, 4) +
                                 (fast ? "/fast" : "/full");
        benchmark::RegisterBenchmark(name.c_str(), BenchPolygonize, model, size, fast)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.2);
      }
    }
  }
  return true;
}();

}  // namespace
}  // namespace brisel

BENCHMARK_MAIN();
