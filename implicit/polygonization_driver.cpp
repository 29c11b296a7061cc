#include "implicit/polygonization_driver.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "implicit/convolution_field.h"
#include "implicit/polygonizer.h"

namespace brisel {
namespace {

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

void PolygonizeEachObject(Scene& scene, DocumentState& document, Framework& framework, bool firstOnly) {
  document.Sketch.OutlineDone = true;
  const Stopwatch stopwatch;
  for (ModelObject& object : scene.ObjectList) {
    scene.CurrentObject = &object;
    PolygonizeObject(scene, document.FastEvaluation, framework);
    if (firstOnly) break;
  }
  framework.ShowMessage(Format("Polygonize algorithm takes %lf seconds. ", stopwatch.Seconds()));
  document.Display.SurfaceShown = true;
  document.Display.RebuildDisplayLists = true;
  document.Edit.ClearBendStrokes();
}

}  // namespace

void PolygonizeObject(Scene& scene, bool fastEvaluation, Framework& framework) {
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
  auto fast = [object](double x, double y, double z) { return FastField(*object, x, y, z); };
  auto full = [object](double x, double y, double z) { return FullField(*object, x, y, z); };

  PolygonizeOptions options;
  options.Size = static_cast<double>(scene.CubeSize);
  options.Bounds = scene.CubeBounds;
  const Point3D& start = object->Segments.front().PointA;
  options.StartX = start.x;
  options.StartY = start.y;
  options.StartZ = start.z;

  const std::optional<std::string> error = fastEvaluation ? Polygonize(fast, options, meshSink)
                                                          : Polygonize(full, options, meshSink);
  if (error) {
    mesh.Clear();
    framework.Diagnostic(*error + "\n");
    framework.ShowMessage(*error);
  }
  framework.Diagnostic(Format("%d triangles, %d vertices\n", triangleCount,
                              static_cast<int>(mesh.Vertices.size())));
}

void PolygonizeCommand(Scene& scene, DocumentState& document, Framework& framework) {
  if (scene.CurrentObject == nullptr) return;
  PolygonizeObject(scene, document.FastEvaluation, framework);
  document.Display.SurfaceShown = true;
  document.Display.RebuildDisplayLists = true;
  document.Edit.ClearBendStrokes();
}

void PolygonizeAll(Scene& scene, DocumentState& document, Framework& framework) {
  if (scene.CurrentObject == nullptr) return;
  PolygonizeEachObject(scene, document, framework, document.FastEvaluation);
}

void RunPostLoadStep(Scene& scene, DocumentState& document, Framework& framework) {
  PolygonizeEachObject(scene, document, framework, false);
}

}  // namespace brisel
