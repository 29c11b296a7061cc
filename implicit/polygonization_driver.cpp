#include "implicit/polygonization_driver.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "implicit/convolution_field.h"
#include "implicit/fast_polygonizer.h"
#include "implicit/polygonizer.h"

namespace brisel {
namespace {

constexpr const char* kProgressTitle = "Polygonizing";

std::string Format(const char* format, auto... values) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

// Measures wall-clock time for the timing message.
class Stopwatch {
 public:
  double Seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// The reference engine with the monitor's cancel flag: the sink stops the run.
std::optional<std::string> RunReference(const ModelObject& object, bool fastEvaluation,
                                        const PolygonizeOptions& options, TriangleSink sink,
                                        const PolygonizeSettings& settings) {
  long long evaluations = 0;
  auto fast = [&](double x, double y, double z) {
    ++evaluations;
    return FastField(object, x, y, z);
  };
  auto full = [&](double x, double y, double z) {
    ++evaluations;
    return FullField(object, x, y, z);
  };
  auto cancellable = [&](int i1, int i2, int i3, const VertexArray& vertices) {
    if (settings.Monitor != nullptr && settings.Monitor->Cancelled()) return 0;
    return sink(i1, i2, i3, vertices);
  };
  std::optional<std::string> error =
      fastEvaluation ? Polygonize(fast, options, cancellable) : Polygonize(full, options, cancellable);
  if (settings.Totals != nullptr) settings.Totals->Evaluations += evaluations;
  return error;
}

std::optional<std::string> RunFast(const ModelObject& object, bool fastEvaluation,
                                   const PolygonizeOptions& options, TriangleSink sink,
                                   const PolygonizeSettings& settings) {
  FastPolygonizeStats stats;
  FastPolygonizeSettings fast;
  fast.Threads = settings.Threads;
  fast.Monitor = settings.Monitor;
  fast.Stats = &stats;
  std::optional<std::string> error = FastPolygonize(object, !fastEvaluation, options, sink, fast);
  if (PolygonizeTotals* totals = settings.Totals) {
    totals->Evaluations += stats.Evaluations;
    totals->Cubes += stats.Cubes;
    totals->PeakBytes = std::max(totals->PeakBytes, stats.PeakBytes);
  }
  return error;
}

void PolygonizeEachObject(Scene& scene, DocumentState& document, Notices& notices, ProgressSource& progress,
                          bool firstOnly, const PolygonizeSettings& settings) {
  document.Sketch.OutlineDone = true;
  const Stopwatch stopwatch;
  for (ModelObject& object : scene.ObjectList) {
    scene.CurrentObject = &object;
    PolygonizeObject(scene, document.FastEvaluation, notices, progress, settings);
    if (firstOnly) break;
  }
  notices.Message(Format("Polygonize algorithm takes %lf seconds. ", stopwatch.Seconds()));
  document.Display.SurfaceShown = true;
  document.Display.RebuildDisplayLists = true;
  document.Edit.ClearBendStrokes();
}

}  // namespace

void PolygonizeObject(Scene& scene, bool fastEvaluation, Notices& notices, ProgressSource& progress,
                      const PolygonizeSettings& settings) {
  ModelObject* object = scene.CurrentObject;
  if (object == nullptr) return;
  TriangleMesh& mesh = object->Mesh;
  mesh.Clear();
  if (object->Segments.empty()) return;

  int triangleCount = 0;
  // Vertices are complete when created and never change, so each sink call
  // takes the ones made since the last; the last call has seen them all.
  auto meshSink = [&](int i1, int i2, int i3, const VertexArray& vertices) {
    mesh.Indices.insert(mesh.Indices.end(), {i1, i2, i3});
    ++triangleCount;
    for (std::size_t k = mesh.Vertices.size(); k < vertices.Items.size(); ++k) {
      const PolygonizerVertex& v = vertices.Items[k];
      mesh.Vertices.push_back({v.X, v.Y, v.Z});
      mesh.Normals.push_back({v.NX, v.NY, v.NZ});
    }
    return 1;
  };
  PolygonizeOptions options;
  options.Size = static_cast<double>(scene.CubeSize);
  options.Bounds = scene.CubeBounds;
  const Point3D& start = object->Segments.front().PointA;
  options.StartX = start.x;
  options.StartY = start.y;
  options.StartZ = start.z;

  // Without a monitor of the caller's, progress goes to the caller's progress
  // display, whose cancel ends the run as "aborted".
  PolygonizeMonitor displayMonitor;
  std::unique_ptr<Interrupter> display;
  PolygonizeSettings run = settings;
  if (run.Monitor == nullptr) {
    display = progress.StartProgress(kProgressTitle);
    displayMonitor.Progress = [&](double fraction) {
      display->Progress(fraction);
      if (display->Cancelled()) displayMonitor.Cancel = true;
    };
    run.Monitor = &displayMonitor;
  }
  const Stopwatch stopwatch;
  const std::optional<std::string> error = run.Engine == PolygonizerEngine::Reference
                                               ? RunReference(*object, fastEvaluation, options, meshSink, run)
                                               : RunFast(*object, fastEvaluation, options, meshSink, run);
  display.reset();
  if (PolygonizeTotals* totals = settings.Totals) {
    totals->Milliseconds += 1000.0 * stopwatch.Seconds();
    totals->Triangles += triangleCount;
    totals->Vertices += error ? 0 : static_cast<long long>(mesh.Vertices.size());
  }
  if (error) {
    mesh.Clear();
    notices.Diagnostic(std::string(*error) + "\n");
    notices.Message(*error);
  }
  notices.Diagnostic(
      Format("%d triangles, %d vertices\n", triangleCount, static_cast<int>(mesh.Vertices.size())));
}

void PolygonizeCommand(Scene& scene, DocumentState& document, Notices& notices, ProgressSource& progress,
                       const PolygonizeSettings& settings) {
  if (scene.CurrentObject == nullptr) return;
  PolygonizeObject(scene, document.FastEvaluation, notices, progress, settings);
  document.Display.SurfaceShown = true;
  document.Display.RebuildDisplayLists = true;
  document.Edit.ClearBendStrokes();
}

void PolygonizeAll(Scene& scene, DocumentState& document, Notices& notices, ProgressSource& progress,
                   const PolygonizeSettings& settings) {
  if (scene.CurrentObject == nullptr) return;
  PolygonizeEachObject(scene, document, notices, progress, document.FastEvaluation, settings);
}

void RunPostLoadStep(Scene& scene, DocumentState& document, Notices& notices, ProgressSource& progress,
                     const PolygonizeSettings& settings) {
  PolygonizeEachObject(scene, document, notices, progress, false, settings);
}

}  // namespace brisel
