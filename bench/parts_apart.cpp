/*
 * Measures how polygonization time depends on whether an object's bars lie in separate pieces or
 * join into one. BuildZigzags lays the same number of bars either way and only the gap differs, so
 * the cases can be compared piece count by piece count. PartsApart builds the scene once and then
 * runs the driver on it in the timed loop.
 */
#include "bench/parts_apart.h"

#include <benchmark/benchmark.h>

#include <cstdio>

#include "core/scene.h"
#include "core/skeleton_segment.h"
#include "implicit/polygonization_driver.h"

namespace brisel::bench {
namespace {

constexpr int kPieceCounts[] = {4, 16};
constexpr int kBarsPerPiece = 3;
constexpr double kCubeSize = 0.1;

// The two updates run after the ends, radii and kinds are set, so that they see the final values.
SkeletonSegment Bar(const Point3D& a, const Point3D& b, int kindA, int kindB) {
  SkeletonSegment segment;
  segment.PointA = a;
  segment.PointB = b;
  segment.RadiusA = 0.4;
  segment.RadiusB = 0.3;
  segment.EndKindA = kindA;
  segment.EndKindB = kindB;
  UpdateSegmentFrame(segment);
  UpdateNormalization(segment);
  return segment;
}

// `pieces` zigzags of three bars on a square grid: 2 apart from each other,
// or 0 apart, so that the zigzags join into one.
void BuildZigzags(Scene& scene, int pieces, double gap) {
  ModelObject& object = scene.AppendObject();
  object.Groups.emplace_back();
  // The smallest square grid that holds all the pieces: 4 give a side of 2, 16 a side of 4.
  int side = 1;
  while (side * side < pieces) ++side;
  for (int p = 0; p < pieces; ++p) {
    // With gap 0 the second zigzag starts at x = 2, exactly on the third corner of the first. With
    // gap 2 it starts at x = 4, leaving 2 free.
    const double x = (p % side) * (2.0 + gap);
    const double y = (p / side) * (2.0 + gap);
    const Point3D corners[] = {{x, y, 0}, {x + 1, y + 1, 0}, {x + 2, y, 0}, {x + 2, y + 2, 0.5}};
    for (int b = 0; b < kBarsPerPiece; ++b) {
      // Kind 0 goes to the two free ends of a zigzag and kind 1 to its inner joints, so the bars
      // get (0, 1), (1, 1) and (1, 0).
      object.Segments.push_back(
          Bar(corners[b], corners[b + 1], b == 0 ? 0 : 1, b + 1 == kBarsPerPiece ? 0 : 1));
      object.Groups.front().SegmentIndices.push_back(static_cast<int>(object.Segments.size()) - 1);
    }
  }
}

void PartsApart(benchmark::State& state, int pieces, double gap, PolygonizerEngine engine) {
  Scene scene;
  DocumentState document;
  BuildZigzags(scene, pieces, gap);
  scene.CubeSize = static_cast<float>(kCubeSize);
  scene.CubeBounds = static_cast<int>(15.0 / kCubeSize);
  PolygonizeOptions options = kDefaultPolygonizeOptions;
  options.Engine = engine;
  PolygonizeFigures figures;
  for (auto _ : state) {
    Notices notices;
    ProgressSource noProgress;
    // Cleared for each iteration, so the counters below describe the last run alone and not a sum.
    figures = {};
    RunPostLoadStep(scene, document, notices, noProgress, options, &figures);
  }
  state.counters["evaluations"] = static_cast<double>(figures.Evaluations);
  state.counters["triangles"] = static_cast<double>(figures.Triangles);
}

}  // namespace

void RegisterPartsApartBenchmarks() {
  struct Layout {
    const char* Name;
    double Gap;
  };
  for (const Layout layout : {Layout{"apart", 2.0}, Layout{"joined", 0.0}}) {
    for (const int pieces : kPieceCounts) {
      for (const PolygonizerEngine engine : {PolygonizerEngine::Reference, PolygonizerEngine::Fast}) {
        char name[96];
        std::snprintf(name, sizeof name, "parts/%s/%d/%s", layout.Name, pieces,
                      engine == PolygonizerEngine::Fast ? "fast" : "reference");
        // The lambda captures by value because it runs after these loops, and their variables, are
        // gone.
        benchmark::RegisterBenchmark(
            name, [=](benchmark::State& state) { PartsApart(state, pieces, layout.Gap, engine); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
      }
    }
  }
}

}  // namespace brisel::bench
