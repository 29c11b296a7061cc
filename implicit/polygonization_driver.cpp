/*
 * Turns an object's implicit field into a triangle mesh by running one of two polygonizer engines,
 * then marks the document so the new surface is displayed. Every entry point ends up in
 * PolygonizeObject, which works on scene.CurrentObject, so the loop over several objects moves
 * that pointer before each call. The engine hands triangles to a sink that fills the mesh while
 * the run is still going. A failed or refused run leaves the mesh empty and is told through the
 * notices, while figures add up from call to call.
 */
#include "implicit/polygonization_driver.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "implicit/fast_polygonizer.h"
#include "implicit/polygonizer.h"
#include "implicit/work_limit.h"

namespace brisel {
namespace {

constexpr const char* kProgressTitle = "Polygonizing";

// Text beyond 127 characters is cut off by snprintf. The values pass through C varargs, so each
// must have exactly the type its specifier names.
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

// Leaves CurrentObject at the last object handled; with an empty list it stays as it was, and the
// timing message and display flags still follow.
void PolygonizeEachObject(Scene& scene, DocumentState& document, Notices& notices, ProgressSource& progress,
                          bool firstOnly, const PolygonizeOptions& options, PolygonizeFigures* figures) {
  document.Sketch.OutlineDone = true;
  const Stopwatch stopwatch;
  for (ModelObject& object : scene.ObjectList) {
    scene.CurrentObject = &object;
    PolygonizeObject(scene, FieldOf(document), notices, progress, options, figures);
    if (firstOnly) break;
  }
  notices.Message(Format("Polygonize algorithm takes %lf seconds. ", stopwatch.Seconds()));
  document.Display.SurfaceShown = true;
  document.Display.RebuildDisplayLists = true;
  document.Edit.ClearBendStrokes();
}

}  // namespace

void PolygonizeObject(Scene& scene, FieldKind field, Notices& notices, ProgressSource& progress,
                      const PolygonizeOptions& options, PolygonizeFigures* figures) {
  ModelObject* object = scene.CurrentObject;
  if (object == nullptr) return;
  TriangleMesh& mesh = object->Mesh;
  // Clearing comes before the segment test, so an object without segments ends with an empty mesh.
  // The sink also relies on it: engine vertex numbers start at 0 and serve unchanged as mesh
  // indices.
  mesh.Clear();
  if (object->Segments.empty()) return;

  int triangleCount = 0;
  // Vertices are complete when created and never change, so each sink call
  // takes the ones made since the last; the last call has seen them all.
  auto meshSink = [&](int i1, int i2, int i3, const VertexArray& vertices) {
    mesh.Indices.insert(mesh.Indices.end(), {i1, i2, i3});
    ++triangleCount;
    // The mesh's own size marks how far the copying has got: with 3 vertices held and 4 in the
    // array, only number 3 is appended.
    for (std::size_t k = mesh.Vertices.size(); k < vertices.Items.size(); ++k) {
      const PolygonizerVertex& v = vertices.Items[k];
      mesh.Vertices.push_back({v.X, v.Y, v.Z});
      mesh.Normals.push_back({v.NX, v.NY, v.NZ});
    }
    // Any nonzero value lets the run continue; cancelling goes through the interrupter instead.
    return 1;
  };
  PolygonizeOptions run = options;
  run.Size = static_cast<double>(scene.CubeSize);
  run.Bounds = scene.CubeBounds;
  const Point3D& start = object->Segments.front().PointA;
  run.StartX = start.x;
  run.StartY = start.y;
  run.StartZ = start.z;
  // Parts of the object apart from the first segment's are reached from the
  // later segments' starts.
  std::vector<Point3D> laterStarts;
  for (std::size_t s = 1; s < object->Segments.size(); ++s) laterStarts.push_back(object->Segments[s].PointA);
  // LaterStarts is only a view, so the vector must be complete before this line and outlive the
  // engine call.
  run.LaterStarts = laterStarts;

  PolygonizeFigures counts;
  const Stopwatch stopwatch;
  std::optional<std::string> error;
  // Checked before the progress display opens or an engine starts; an estimate equal to MaxCubes
  // still runs.
  if (const long long estimate = EstimateCubes(*object, run.Size, run.Bounds); estimate > run.MaxCubes) {
    error = CubeEstimateText(estimate, run.MaxCubes);
  } else {
    // The progress display is gone before any message is shown.
    const std::unique_ptr<Interrupter> interrupter = progress.StartProgress(kProgressTitle);
    error = run.Engine == PolygonizerEngine::Reference
                ? ReferencePolygonize(*object, field, run, meshSink, interrupter.get(), &counts)
                : FastPolygonize(*object, field, run, meshSink, interrupter.get(), &counts);
  }
  // A failed run keeps no mesh, so its cut is not reported.
  const bool cut = !error && counts.CutAtBounds;
  if (figures != nullptr) {
    figures->Evaluations += counts.Evaluations;
    figures->Cubes += counts.Cubes;
    figures->PeakBytes = std::max(figures->PeakBytes, counts.PeakBytes);
    figures->Milliseconds += 1000.0 * stopwatch.Seconds();
    figures->Triangles += triangleCount;
    figures->Vertices += error ? 0 : static_cast<long long>(mesh.Vertices.size());
    figures->CutAtBounds = figures->CutAtBounds || cut;
  }
  if (error) {
    // Drops triangles the sink took before the run failed.
    mesh.Clear();
    notices.Diagnostic(std::string(*error) + "\n");
    notices.Message(*error);
  }
  notices.Diagnostic(
      Format("%d triangles, %d vertices\n", triangleCount, static_cast<int>(mesh.Vertices.size())));
  if (cut) notices.Status(kSurfaceCutText);
}

void PolygonizeCommand(Scene& scene, DocumentState& document, Notices& notices, ProgressSource& progress,
                       const PolygonizeOptions& options, PolygonizeFigures* figures) {
  if (scene.CurrentObject == nullptr) return;
  PolygonizeObject(scene, FieldOf(document), notices, progress, options, figures);
  // Set after a failure too, so the display follows the emptied mesh.
  document.Display.SurfaceShown = true;
  document.Display.RebuildDisplayLists = true;
  document.Edit.ClearBendStrokes();
}

void PolygonizeAll(Scene& scene, DocumentState& document, Notices& notices, ProgressSource& progress,
                   const PolygonizeOptions& options, PolygonizeFigures* figures) {
  if (scene.CurrentObject == nullptr) return;
  const bool firstOnly = FieldOf(document) == FieldKind::Fast;
  PolygonizeEachObject(scene, document, notices, progress, firstOnly, options, figures);
}

// Needs no current object beforehand, since the loop sets it.
void RunPostLoadStep(Scene& scene, DocumentState& document, Notices& notices, ProgressSource& progress,
                     const PolygonizeOptions& options, PolygonizeFigures* figures) {
  PolygonizeEachObject(scene, document, notices, progress, false, options, figures);
}

}  // namespace brisel
