/*
 * Turns the document's outline input into triangle records, Voronoi points and a skeleton graph
 * with one node per triangle. The input passes a check of its lists, then one of its geometry,
 * before the library runs; stored results are replaced only after the library has returned points.
 * Triangle k, node k and the entries in the three class lists share one numbering. OutlineDone
 * records the outcome on each path out.
 */
#include "sketch/outline_triangulation.h"

#include <cmath>
#include <string>
#include <utility>

#include "sketch/outline_check.h"
#include "sketch/triangle_runner.h"
#include "sketch/triangulation_input_cleanup.h"

namespace brisel {

namespace {

constexpr char kTriangulationFailed[] = "triangulate(\"pzenv\", &in, &out, &vorout) failed!!!";

bool AllFinite(const std::vector<double>& values) {
  for (const double value : values) {
    if (!std::isfinite(value)) return false;
  }
  return true;
}

// Why the record cannot be handed to the library, or empty when it can.
std::string InputProblem(const TriangulationInput& input) {
  // The order matters: the attribute count is tested for being negative before it is cast to an
  // unsigned size, where it would become huge. Four points with one attribute need 8 coordinates
  // and 4 attribute values.
  if (input.NumberOfPoints() < 3) return "fewer than three points";
  if (input.Points.size() % 2 != 0 || input.Segments.size() % 2 != 0 || input.Holes.size() % 2 != 0 ||
      input.NumberOfPointAttributes < 0 ||
      input.PointAttributes.size() !=
          input.Points.size() / 2 * static_cast<std::size_t>(input.NumberOfPointAttributes)) {
    return "inconsistent list sizes";
  }
  if (!AllFinite(input.Points) || !AllFinite(input.Holes) || !AllFinite(input.PointAttributes)) {
    return "a coordinate is not a finite number";
  }
  return {};
}

void ReportFailure(DocumentState& document, Notices& notices, const std::string& why,
                   const std::string& libraryText) {
  notices.Diagnostic("triangulation failed: " + why + "\n");
  if (!libraryText.empty()) notices.Diagnostic(libraryText);
  notices.Message(kTriangulationFailed);
  // Clearing this marks the outline as not done although the earlier triangle records stay in
  // place.
  document.Sketch.OutlineDone = false;
}

// Coordinates lie flat as x, y pairs, so point 3 is read from entries 6 and 7.
Vec2 OutputPoint(const TriangleOutput& output, int index) {
  const auto at = static_cast<std::size_t>(index) * 2;
  return {output.Points[at], output.Points[at + 1]};
}

// Must run before the triangle records are built, because that loop writes links into the nodes
// made here. With the counter at 40, three triangles get Ids 40 to 42, the base becomes 40 and the
// counter 43.
void RebuildGraph(ModelObject& object, int triangleCount) {
  SkeletonGraph graph;
  graph.Nodes.resize(static_cast<std::size_t>(triangleCount));
  for (int k = 0; k < triangleCount; ++k)
    graph.Nodes[static_cast<std::size_t>(k)].Id = object.JointIdCounter + k;
  graph.NodeCount = triangleCount;
  // Root is an index into Nodes, not an Id; -1 stands for an empty graph.
  graph.Root = triangleCount > 0 ? 0 : -1;
  graph.Auxiliary = graph.Root;
  object.SkeletonGraph = std::move(graph);
  // Taken before the counter moves on, so that base plus node index equals the node's Id.
  object.GraphBaseId = object.JointIdCounter;
  object.JointIdCounter += triangleCount;
}

}  // namespace

bool TriangulateOutline(Scene& scene, DocumentState& document, Notices& notices) {
  TriangulationState& triangulation = document.Triangulation;
  // Comes before the geometric check, so that check receives paired lists of finite numbers.
  if (const std::string problem = InputProblem(triangulation.Input); !problem.empty()) {
    ReportFailure(document, notices, problem, {});
    return false;
  }
  // An outline that crosses itself, or a hole that is no hole, gives the
  // library nothing it can make one solid of: refused with what to do instead.
  if (const OutlineFault fault = CheckOutlineInput(triangulation.Input); fault != OutlineFault::None) {
    notices.Message(std::string(OutlineFaultText(fault)));
    document.Sketch.OutlineDone = false;
    return false;
  }
  TriangleRun run = RunTriangle(WithoutDuplicatePoints(triangulation.Input), triangulation.Settings);
  if (!run.Output) {
    ReportFailure(document, notices, run.Failure, run.LibraryText);
    return false;
  }
  // Refers into run, which therefore has to live until the records are built.
  const TriangleOutput& output = *run.Output;
  if (output.NumberOfPoints() == 0) {
    ReportFailure(document, notices, "the library returned no points", run.LibraryText);
    return false;
  }

  // The earlier results are given up from here on; a failure return added below this point would
  // leave them partly replaced.
  triangulation.VoronoiPoints.clear();
  for (int v = 0; v < output.NumberOfVoronoiPoints(); ++v) {
    const auto at = static_cast<std::size_t>(v) * 2;
    triangulation.VoronoiPoints.push_back({output.VoronoiPoints[at], output.VoronoiPoints[at + 1], 0.0});
  }
  triangulation.TerminalTriangles.clear();
  triangulation.SleeveTriangles.clear();
  triangulation.JunctionTriangles.clear();

  const int triangleCount = output.NumberOfTriangles();
  // Without an object there is no graph to rebuild; the triangles still describe the outline.
  ModelObject* object = scene.CurrentObject;
  if (object != nullptr) RebuildGraph(*object, triangleCount);

  triangulation.OutlineTriangles.clear();
  triangulation.OutlineTriangles.reserve(static_cast<std::size_t>(triangleCount));
  for (int k = 0; k < triangleCount; ++k) {
    TriangleRecord record;
    const auto base = static_cast<std::size_t>(k) * 3;
    for (std::size_t i = 0; i < 3; ++i) record.Vertices[i] = OutputPoint(output, output.Triangles[base + i]);
    record.Index = k;
    int neighbourCount = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      // Triangle lists the neighbour opposite corner i at place i, and -1 where there is none.
      // Links uses the same places, and the neighbour's number serves directly as its node index.
      const int neighbour = output.Neighbours[base + i];
      record.Neighbours[i] = neighbour;
      record.BoundaryFlags[i] = neighbour == -1 ? 1 : 0;
      if (neighbour == -1) continue;
      ++neighbourCount;
      if (object != nullptr) object->SkeletonGraph.Nodes[static_cast<std::size_t>(k)].Links[i] = neighbour;
    }
    for (std::size_t i = 0; i < 3; ++i) {
      // The two corners other than i, so EdgePoints[i] is the middle of the edge shared with
      // Neighbours[i]: for i = 0, corners 1 and 2.
      const Vec2& a = record.Vertices[(i + 1) % 3];
      const Vec2& b = record.Vertices[(i + 2) % 3];
      record.EdgePoints[i] = {(a.x + b.x) * 0.5, (a.y + b.y) * 0.5};
    }
    // The number of neighbours decides the class: a triangle with two boundary edges has one
    // neighbour and is Terminal.
    switch (neighbourCount) {
      case 1:
        record.Kind = Terminal;
        triangulation.TerminalTriangles.push_back(k);
        break;
      case 2:
        record.Kind = Sleeve;
        triangulation.SleeveTriangles.push_back(k);
        break;
      case 3:
        record.Kind = Junction;
        triangulation.JunctionTriangles.push_back(k);
        break;
      // A lone triangle has no neighbour; it enters none of the class lists and keeps the record's
      // initial Kind.
      default:
        break;
    }
    triangulation.OutlineTriangles.push_back(record);
  }
  document.Sketch.OutlineDone = true;
  return true;
}

}  // namespace brisel
