#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

#include "cli/arguments.h"
#include "cli/console_framework.h"
#include "cli/subcommands.h"
#include "core/skeleton_text.h"
#include "core/text_lines.h"
#include "document/file_commands.h"
#include "export/hyperfun_export.h"
#include "export/obj_writer.h"
#include "implicit/polygonization_driver.h"
#include "sketch/outline_triangulation.h"
#include "sketch/poly_file.h"
#include "sketch/skeleton_extraction.h"
#include "sketch/stroke_capture.h"

namespace brisel::cli {
namespace {

// The view a stroke file is drawn in: 600 x 600 pixels showing 10 x 10 units.
constexpr int kClientSize = 600;

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One contour of pixel positions per block of "x y" lines.
bool ReadStrokeFile(const std::string& path, std::vector<std::vector<std::pair<int, int>>>& contours,
                    std::string& problem) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    problem = "cannot open " + path;
    return false;
  }
  const std::string contents{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string_view text = WithoutByteOrderMark(contents);
  contours.assign(1, {});
  int lineNumber = 0;
  while (!text.empty()) {
    const std::string_view line = TakeLine(text);
    ++lineNumber;
    if (line.find_first_not_of(" \t") == std::string_view::npos) {
      if (!contours.back().empty()) contours.emplace_back();
      continue;
    }
    std::istringstream fields{std::string(line)};
    double x = 0.0, y = 0.0;
    std::string rest;
    if (!(fields >> x >> y) || (fields >> rest) || !std::isfinite(x) || !std::isfinite(y) ||
        std::abs(x) > 1e6 || std::abs(y) > 1e6) {
      problem = path + ":" + std::to_string(lineNumber) + ": expected two pixel coordinates \"x y\"";
      return false;
    }
    contours.back().emplace_back(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
  }
  if (contours.back().empty()) contours.pop_back();
  if (contours.empty()) {
    problem = path + ": no stroke points";
    return false;
  }
  return true;
}

StrokeTracker DefaultTracker(const DocumentState& document) {
  StrokeTracker tracker;
  tracker.Metrics.ClientWidth = kClientSize;
  tracker.Metrics.ClientHeight = kClientSize;
  tracker.Metrics.PixelsPerUnitX = kClientSize / document.Camera.ViewWidth;
  tracker.Metrics.PixelsPerUnitY = kClientSize / document.Camera.ViewHeight;
  return tracker;
}

// Draws the contours as a person would: the first as a new object's outline,
// the others as inner parts of it, each sampled move by move and released at
// its last point.
void DrawStrokes(const std::vector<std::vector<std::pair<int, int>>>& contours, Scene& scene,
                 DocumentState& document, Framework& framework) {
  StrokeTracker tracker = DefaultTracker(document);
  NewObjectCommand(document);
  for (std::size_t c = 0; c < contours.size(); ++c) {
    if (c > 0) SketchInnerPartCommand(document);
    const auto& points = contours[c];
    for (std::size_t k = 0; k + 1 < points.size(); ++k)
      AddStrokeSample(tracker, document, points[k].first, points[k].second);
    Notices notices;
    FinishStroke(tracker, scene, document, notices, framework, points.back().first, points.back().second);
    framework.Tell(notices);
  }
}

// The road of a loaded outline: a new object and group, triangulation,
// extraction and inflation, polygonization, each stage timed.
bool SketchPolyOutline(Scene& scene, DocumentState& document, Framework& framework) {
  ModelObject& object = scene.AppendObject();
  object.Groups.emplace_back();
  document.Selection.SelectedGroup = 0;
  Clock::time_point start = Clock::now();
  Notices notices;
  const bool triangulated = TriangulateOutline(scene, document, notices);
  framework.Tell(notices);
  if (!triangulated) return false;
  std::fprintf(stderr, "triangulation: %.3f ms\n", MillisecondsSince(start));
  start = Clock::now();
  ExtractSkeleton(object, document);
  std::fprintf(stderr, "skeleton: %.3f ms\n", MillisecondsSince(start));
  start = Clock::now();
  PolygonizeCommand(scene, document, notices, framework);
  framework.Tell(notices);
  std::fprintf(stderr, "polygonization: %.3f ms\n", MillisecondsSince(start));
  return true;
}

}  // namespace

int RunSketch(const std::vector<std::string>& args) {
  const Subcommand& command = FindSubcommand("sketch");
  std::string error;
  const std::optional<Arguments> parsed =
      ParseArguments(args, {{"--stroke", "-o", "--obj", "--hf"}, {"--negative", "--line"}}, error);
  if (!parsed) return UsageError(command, error);
  const bool fromStroke = parsed->Values.count("--stroke") != 0;
  if (fromStroke == (parsed->Positional.size() == 1) || parsed->Positional.size() > 1)
    return UsageError(command, "give either OUTLINE.poly or --stroke POINTS.txt");
  if (parsed->Has("--line") && !fromStroke) return UsageError(command, "--line needs --stroke");

  Scene scene;
  DocumentState document;
  ConsoleFramework framework;
  if (parsed->Has("--negative")) ToggleNegativeSketch(document);
  if (parsed->Has("--line")) ToggleSketchLine(document);

  const Clock::time_point start = Clock::now();
  if (fromStroke) {
    std::vector<std::vector<std::pair<int, int>>> contours;
    if (!ReadStrokeFile(parsed->Values.at("--stroke"), contours, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return kExitFileError;
    }
    DrawStrokes(contours, scene, document, framework);
  } else {
    const std::string& path = parsed->Positional[0];
    if (const PolyFileOutcome read = ReadPolyFile(path, document.Triangulation.Input);
        read.Status != PolyFileStatus::Done) {
      framework.ShowMessage(PolyFileText(read, path));
      return kExitFileError;
    }
    if (!SketchPolyOutline(scene, document, framework)) return kExitFileError;
  }
  std::fprintf(stderr, "whole road: %.3f ms\n", MillisecondsSince(start));

  const ModelObject* object = scene.CurrentObject;
  std::printf("triangles %zu, joints %zu, segments %zu, mesh vertices %zu\n",
              document.Triangulation.OutlineTriangles.size(), object ? object->Joints.size() : 0,
              object ? object->Segments.size() : 0, object ? object->Mesh.Vertices.size() : 0);

  bool written = true;
  const auto report = [&](int failure, const std::string& path) {
    if (failure != 0)
      std::fprintf(stderr, "%s\n", SaveOutcomeText(SaveOutcome::WriteFailed, path, failure).c_str());
    written = written && failure == 0;
  };
  if (auto it = parsed->Values.find("-o"); it != parsed->Values.end())
    report(WriteSkeletonText(it->second, scene), it->second);
  if (auto it = parsed->Values.find("--obj"); it != parsed->Values.end())
    report(WriteObj(it->second, scene), it->second);
  if (auto it = parsed->Values.find("--hf"); it != parsed->Values.end())
    report(WriteSkeletonExport(it->second, document.Triangulation.OutlineTriangles), it->second);
  return written ? kExitOk : kExitFileError;
}

}  // namespace brisel::cli
