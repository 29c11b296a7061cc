/*
 * Holds the list of timed cases and the building blocks that run them: cached example models, the
 * lattice options, and one run each of the reference polygonizer, the fast engine, the batched
 * field and a dense grid. The reference run can also collect the mesh's vertices, which then feed
 * SamplesAt and DenseLattice, so it comes before them. Evaluation counts are returned with the
 * runs, letting callers turn times into rates.
 */
#include "bench/polygonize_cases.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "core/document_state.h"
#include "core/scene.h"
#include "core/skeleton_text.h"
#include "implicit/convolution_field.h"
#include "implicit/fast/fast_worker_pool.h"
#include "implicit/fast_polygonizer.h"

namespace brisel::bench {
namespace {

constexpr PolygonizeCase kCases[] = {
    {"capsule.skt", 0.25, FieldKind::Fast},      {"capsule.skt", 0.1, FieldKind::Fast},
    {"stick_figure.skt", 0.25, FieldKind::Fast}, {"stick_figure.skt", 0.1, FieldKind::Fast},
    {"stick_figure.skt", 0.25, FieldKind::Full}, {"generated_200.skt", 0.25, FieldKind::Fast},
    {"generated_200.skt", 0.1, FieldKind::Fast},
};

}  // namespace

// The span refers to a static array, so the address of a case stays the same for the whole program
// and can serve as a key.
std::span<const PolygonizeCase> PolygonizeCases() { return kCases; }

const char* NameOf(FieldKind field) { return field == FieldKind::Full ? "full" : "fast"; }

const ModelObject* ExampleObject(const std::string& model) {
  static std::map<std::string, std::unique_ptr<Scene>> scenes;
  // A new name gets a null entry here, which is filled below. Each scene sits behind its own
  // pointer and is kept until the program ends, so the object returned stays valid while other
  // models are added.
  std::unique_ptr<Scene>& scene = scenes[model];
  if (!scene) {
    scene = std::make_unique<Scene>();
    DocumentState document;
    if (ReadSkeletonText(std::string(BRISEL_EXAMPLES) + "/" + model, *scene, document) != 0) {
      // Drops whatever was read before the failure. The emptied scene stays cached, so later calls
      // return null without reading the file again.
      scene->ObjectList.clear();
    }
  }
  if (scene->ObjectList.empty() || scene->ObjectList.front().Segments.empty()) {
    std::fprintf(stderr, "cannot read %s\n", model.c_str());
    return nullptr;
  }
  return &scene->ObjectList.front();
}

// The object needs at least one segment, as its first end point becomes the start; ExampleObject
// has already checked this. The bounds follow from the size: 0.25 gives 60 cubes, 0.1 gives 150.
PolygonizeOptions OptionsFor(const ModelObject& object, double size) {
  PolygonizeOptions options = kDefaultPolygonizeOptions;
  options.Size = size;
  options.Bounds = static_cast<int>(15.0 / size);  // the settings dialog's rule
  const Point3D& start = object.Segments.front().PointA;
  options.StartX = start.x;
  options.StartY = start.y;
  options.StartZ = start.z;
  return options;
}

long long ReferenceRun(const ModelObject& object, FieldKind field, const PolygonizeOptions& options,
                       std::vector<PolygonizerVertex>* vertices) {
  long long evaluations = 0;
  // Wraps the field so that each call the polygonizer makes is counted.
  auto counted = [&](double x, double y, double z) {
    ++evaluations;
    return field == FieldKind::Full ? FullField(object, x, y, z) : FastField(object, x, y, z);
  };
  auto sink = [&](int, int, int, const VertexArray& made) {
    if (vertices != nullptr) {
      // The vertex array grows as the mesh is made, so only its new tail is copied: with 3 kept
      // and 5 made, items 3 and 4 are added. The caller's vector must therefore start out empty.
      for (std::size_t v = vertices->size(); v < made.Items.size(); ++v) vertices->push_back(made.Items[v]);
    }
    return 1;
  };
  Polygonize(counted, options, sink);
  return evaluations;
}

PolygonizeFigures FastRun(const ModelObject& object, FieldKind field, const PolygonizeOptions& options,
                          int threads) {
  // A copy, so that one set of options can serve runs at different thread counts.
  PolygonizeOptions run = options;
  run.Threads = threads;
  PolygonizeFigures figures;
  FastPolygonize(
      object, field, run, [](int, int, int, const VertexArray&) { return 1; }, nullptr, &figures);
  return figures;
}

SamplePoints SamplesAt(const std::vector<PolygonizerVertex>& vertices, std::size_t count) {
  SamplePoints samples;
  samples.X.resize(count);
  samples.Y.resize(count);
  samples.Z.resize(count);
  samples.Values.resize(count);
  // The index wraps round: five samples from three vertices take 0, 1, 2, 0, 1. Without vertices
  // the points stay zero, which DenseLattice uses just to get a buffer of the right size.
  for (std::size_t i = 0; i < count && !vertices.empty(); ++i) {
    const PolygonizerVertex& v = vertices[i % vertices.size()];
    samples.X[i] = v.X;
    samples.Y[i] = v.Y;
    samples.Z[i] = v.Z;
  }
  return samples;
}

void EvaluateSamples(const fast::BatchedField& field, int threads, SamplePoints& samples) {
  fast::EvaluateInParallel(field, fast::WorkerPool::Shared(), threads, samples.X.data(), samples.Y.data(),
                           samples.Z.data(), samples.Values.data(), samples.Values.size());
}

DenseLattice::DenseLattice(const std::vector<PolygonizerVertex>& vertices, double size) : size_(size) {
  double high[3] = {-1e300, -1e300, -1e300};
  for (const PolygonizerVertex& v : vertices) {
    const double p[3] = {v.X, v.Y, v.Z};
    for (int a = 0; a < 3; ++a) low_[a] = std::min(low_[a], p[a]), high[a] = std::max(high[a], p[a]);
  }
  // One more point than cubes along each axis: an extent of 1.0 at size 0.25 has 4 cubes and 5
  // points.
  for (int a = 0; a < 3; ++a) counts_[a] = static_cast<long long>(std::ceil((high[a] - low_[a]) / size)) + 1;
  slab_ = SamplesAt({}, static_cast<std::size_t>(counts_[0] * counts_[1]));
}

void DenseLattice::Evaluate(const fast::BatchedField& field, int threads) {
  // One slab is refilled for each z layer, so memory stays at a single layer whatever the height.
  // Filling it is part of the time a caller measures.
  for (long long k = 0; k < counts_[2]; ++k) {
    std::size_t n = 0;
    for (long long j = 0; j < counts_[1]; ++j) {
      for (long long i = 0; i < counts_[0]; ++i, ++n) {
        slab_.X[n] = low_[0] + static_cast<double>(i) * size_;
        slab_.Y[n] = low_[1] + static_cast<double>(j) * size_;
        slab_.Z[n] = low_[2] + static_cast<double>(k) * size_;
      }
    }
    EvaluateSamples(field, threads, slab_);
  }
}

}  // namespace brisel::bench
