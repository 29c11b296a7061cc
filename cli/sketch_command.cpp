/*
 * Builds a model from a 2D outline and writes it in the formats asked for. A stroke file is read
 * as pixel positions and replayed through a StrokeTracker, as if drawn by hand; a polygon file
 * goes straight into the document's triangulation input and through the stages one by one. Both
 * roads work on the same Scene and DocumentState and meet again in RunSketch, which prints the
 * counts and tests whether anything usable came out. A non-empty notMade carries the reason why
 * not and keeps every output file from being written. Timings go to stderr and the counts to
 * stdout.
 */
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "cli/arguments.h"
#include "cli/console_framework.h"
#include "cli/subcommands.h"
#include "core/modelling_range.h"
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

StrokeTracker DefaultTracker(const DocumentState& document) {
  StrokeTracker tracker;
  tracker.Metrics.ClientWidth = kClientSize;
  tracker.Metrics.ClientHeight = kClientSize;
  // 600 pixels over a view 10 units wide give 60 pixels per unit. ReadPixel divides by the same
  // metrics, so its range test agrees with the view the stroke is replayed in.
  tracker.Metrics.PixelsPerUnitX = kClientSize / document.Camera.ViewWidth;
  tracker.Metrics.PixelsPerUnitY = kClientSize / document.Camera.ViewHeight;
  return tracker;
}

using PixelContours = std::vector<std::vector<std::pair<int, int>>>;

// A pixel coordinate of a stroke file: a whole number field, or why not.
std::optional<double> ReadNumber(std::string_view field, std::string& problem) {
  double value = 0.0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  // The whole field must be used up, so "12px" is refused here. An out-of-range number such as
  // 1e999 is let through to the next test, which has the fitting message; that test also catches
  // "inf" and "nan", which from_chars accepts.
  if (end != field.data() + field.size() ||
      (error != std::errc() && error != std::errc::result_out_of_range)) {
    problem = "expected two pixel coordinates \"x y\"";
    return std::nullopt;
  }
  if (error == std::errc::result_out_of_range || !std::isfinite(value)) {
    problem = std::string(field) + " is not a finite number";
    return std::nullopt;
  }
  // Halves round away from zero, so 2.5 becomes 3. The result stays a double because it may still
  // be too large for an int.
  return std::round(value);
}

// The pixel position of one "x y" line, refused when its scene point lies
// outside the modelling range.
std::optional<std::pair<int, int>> ReadPixel(std::string_view line, const StrokeTracker& tracker,
                                             const DocumentState& document, std::string& problem) {
  std::vector<std::string_view> fields;
  for (std::size_t at = line.find_first_not_of(" \t"); at != std::string_view::npos;
       at = line.find_first_not_of(" \t", at)) {
    // At the last field find_first_of returns npos, which the minimum turns into the line's
    // length. "  120 45" gives the ranges 2 to 5 and 6 to 8.
    const std::size_t end = std::min(line.find_first_of(" \t", at), line.size());
    fields.push_back(line.substr(at, end - at));
    at = end;
  }
  if (fields.size() != 2) {
    problem = "expected two pixel coordinates \"x y\"";
    return std::nullopt;
  }
  const std::optional<double> x = ReadNumber(fields[0], problem);
  if (!x) return std::nullopt;
  const std::optional<double> y = ReadNumber(fields[1], problem);
  if (!y) return std::nullopt;
  // The scene point as SketchPlanePoint gives it, worked out before the
  // pixel is made an int: far beyond the range it would not fit one.
  const ViewMetrics& view = tracker.Metrics;
  const double scale = document.Camera.ViewScale;
  // The view's centre is the origin, and y is turned round because pixels count downwards. At 60
  // pixels per unit and a scale of 1, x = 420 gives (420 - 300) / 60 = 2, and y = 180 gives (600 -
  // 300 - 180) / 60 = 2.
  const double sceneX = (*x - view.ClientWidth / 2) / view.PixelsPerUnitX / scale;
  const double sceneY = (view.ClientHeight - view.ClientHeight / 2 - *y) / view.PixelsPerUnitY / scale;
  for (const double value : {sceneX, sceneY}) {
    if (!WithinModellingRange(value)) {
      problem = ModellingRangeText(value);
      return std::nullopt;
    }
  }
  return std::pair<int, int>{static_cast<int>(*x), static_cast<int>(*y)};
}

// One contour of pixel positions per block of "x y" lines.
bool ReadStrokeFile(const std::string& path, const StrokeTracker& tracker, const DocumentState& document,
                    PixelContours& contours, std::string& problem) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    problem = "cannot open " + path;
    return false;
  }
  // The lines and fields below are views into this string, so it has to live until the last one is
  // parsed.
  const std::string contents{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string_view text = WithoutByteOrderMark(contents);
  // The last contour is the one being filled, so there must be one from the start. A blank line
  // opens another only when the last has points, so several blank lines in a row count as one; a
  // trailing blank line leaves an empty contour, which is removed after the loop.
  contours.assign(1, {});
  int lineNumber = 0;
  while (!text.empty()) {
    const std::string_view line = TakeLine(text);
    // Blank lines are counted too, so that the number in a message matches the file.
    ++lineNumber;
    if (line.find_first_not_of(" \t") == std::string_view::npos) {
      if (!contours.back().empty()) contours.emplace_back();
      continue;
    }
    const std::optional<std::pair<int, int>> pixel = ReadPixel(line, tracker, document, problem);
    if (!pixel) {
      problem = path + ":" + std::to_string(lineNumber) + ": " + problem;
      return false;
    }
    contours.back().push_back(*pixel);
  }
  if (contours.back().empty()) contours.pop_back();
  if (contours.empty()) {
    problem = path + ": no stroke points";
    return false;
  }
  return true;
}

// Why a finished stroke made nothing; empty when it made its part.
std::string StrokeFailure(StrokeOutcome outcome) {
  switch (outcome) {
    case StrokeOutcome::NoStroke:
    case StrokeOutcome::Discarded:
      return "the stroke has fewer than three points and was discarded";
    case StrokeOutcome::Refused:
      return "the outline was refused";
    case StrokeOutcome::Failed:
      return "the triangulation failed";
    case StrokeOutcome::Made:
      break;
  }
  return {};
}

// Draws the contours as a person would: the first as a new object's outline,
// the others as inner parts of it, each sampled move by move and released at
// its last point. Stops at the first contour that makes nothing and says why.
std::string DrawStrokes(const PixelContours& contours, StrokeTracker& tracker, Scene& scene,
                        DocumentState& document, Framework& framework) {
  // Relies on what ReadStrokeFile ensures: at least one contour, and no contour without points,
  // since back() is read untested.
  NewObjectCommand(document);
  for (std::size_t c = 0; c < contours.size(); ++c) {
    if (c > 0) SketchInnerPartCommand(document);
    const auto& points = contours[c];
    // The last point is left to FinishStroke. Four points give three samples and a release; a
    // single point gives only the release. Writing k + 1 on the left avoids subtracting from an
    // unsigned size.
    for (std::size_t k = 0; k + 1 < points.size(); ++k)
      AddStrokeSample(tracker, document, points[k].first, points[k].second);
    Notices notices;
    const StrokeOutcome outcome =
        FinishStroke(tracker, scene, document, notices, framework, points.back().first, points.back().second);
    // Told before the outcome is tested, so that the notices of a refused contour are shown as
    // well.
    framework.Tell(notices);
    if (const std::string failure = StrokeFailure(outcome); !failure.empty())
      return contours.size() > 1 ? "contour " + std::to_string(c + 1) + ": " + failure : failure;
  }
  return {};
}

// The road of a loaded outline: a new object and group, triangulation,
// extraction and inflation, polygonization, each stage timed.
bool SketchPolyOutline(Scene& scene, DocumentState& document, Framework& framework) {
  ModelObject& object = scene.AppendObject();
  // The group must exist before index 0 is selected as the current one.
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
  // Equality catches both sources and neither: a stroke with one positional is true == true, no
  // stroke and no positional is false == false. A stroke with two positionals gives true == false
  // and passes, so the second test is needed.
  if (fromStroke == (parsed->Positional.size() == 1) || parsed->Positional.size() > 1)
    return UsageError(command, "give either OUTLINE.poly or --stroke POINTS.txt");
  if (parsed->Has("--line") && !fromStroke) return UsageError(command, "--line needs --stroke");

  Scene scene;
  DocumentState document;
  ConsoleFramework framework;
  if (parsed->Has("--negative")) ToggleNegativeSketch(document);
  if (parsed->Has("--line")) ToggleSketchLine(document);

  const Clock::time_point start = Clock::now();
  std::string notMade;
  if (fromStroke) {
    StrokeTracker tracker = DefaultTracker(document);
    PixelContours contours;
    if (!ReadStrokeFile(parsed->Values.at("--stroke"), tracker, document, contours, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return kExitFileError;
    }
    notMade = DrawStrokes(contours, tracker, scene, document, framework);
  } else {
    const std::string& path = parsed->Positional[0];
    if (const PolyFileOutcome read = ReadPolyFile(path, document.Triangulation.Input);
        read.Status != PolyFileStatus::Done) {
      framework.ShowMessage(PolyFileText(read, path));
      return kExitFileError;
    }
    if (!SketchPolyOutline(scene, document, framework)) notMade = "the outline was not triangulated";
  }
  std::fprintf(stderr, "whole road: %.3f ms\n", MillisecondsSince(start));

  const ModelObject* object = scene.CurrentObject;
  std::printf("triangles %zu, joints %zu, segments %zu, mesh vertices %zu\n",
              document.Triangulation.OutlineTriangles.size(), object ? object->Joints.size() : 0,
              object ? object->Segments.size() : 0, object ? object->Mesh.Vertices.size() : 0);
  // Nothing is written when nothing was made: an empty model would replace
  // whatever the output path held.
  // Subtracting segments alone enclose no surface: a negative object is made
  // when it has its segments.
  if (notMade.empty() && object == nullptr) notMade = "no object was made";
  // The null test above comes first: without an object notMade is already filled, and the short
  // circuit keeps this line and the next from dereferencing it.
  if (notMade.empty() && parsed->Has("--negative") && object->Segments.empty())
    notMade = "no skeleton segments were made";
  if (notMade.empty() && !parsed->Has("--negative") && object->Mesh.Vertices.empty())
    notMade = "no mesh was made";
  if (!notMade.empty()) {
    std::fprintf(stderr, "sketch: %s; nothing written\n", notMade.c_str());
    return kExitFileError;
  }

  bool written = true;
  // Zero means success; another value is passed on to the message text. A failed write does not
  // stop the ones after it, but `written` stays false from then on, so the exit status still tells
  // of it.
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
