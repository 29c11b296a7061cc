#include "sketch/stroke_capture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/matrix.h"
#include "core/point2d.h"
#include "implicit/polygonization_driver.h"
#include "sketch/outline_check.h"
#include "sketch/outline_cleanup.h"
#include "sketch/outline_crossings.h"
#include "sketch/skeleton_inflation.h"

namespace brisel {

namespace {

constexpr double kTurnAngle = 0.349;
constexpr double kTurnSpacing = 0.1;
constexpr double kStraightSpacing = 0.5;
constexpr double kFrameMargin = 0.6;  // half of 1.2 times the box
constexpr double kFarAway = 1e20;

Point3D StrokePoint(const StrokeTracker& tracker, const DocumentState& document, int x, int y) {
  return SketchPlanePoint(tracker.Metrics, x, y, document.Camera.ViewScale);
}

bool TurnsEnough(const Point3D& step, double distance, const Point3D& direction) {
  const double directionLength = Length(direction);
  if (directionLength == 0.0) return true;
  // Rounding can push the cosine of a straight or reversed step just past 1;
  // the zero step's 0/0 stays NaN and fails.
  const double cosine = std::clamp(Dot(step, direction) / (distance * directionLength), -1.0, 1.0);
  return std::acos(cosine) >= kTurnAngle;
}

// The segments the stroke being finished added: one per point, the closing
// one included, one fewer for a sketch line.
std::size_t OwnSegments(const SketchState& sketch) {
  return std::min(sketch.StrokePoints.size() - (sketch.SketchLine ? 1 : 0), sketch.StrokeSegments.size());
}

// Inner-part sketching with no group to join: the stroke starts a group of
// its own, so the earlier strokes' segments must not become part of it.
void KeepOnlyThisStroke(SketchState& sketch) {
  const std::size_t drop = sketch.StrokeSegments.size() - OwnSegments(sketch);
  sketch.StrokeSegments.erase(sketch.StrokeSegments.begin(),
                              sketch.StrokeSegments.begin() + static_cast<std::ptrdiff_t>(drop));
}

// Back to the state before the stroke.
void DropThisStroke(SketchState& sketch) {
  sketch.StrokeSegments.resize(sketch.StrokeSegments.size() - OwnSegments(sketch));
  sketch.StrokePoints.clear();
}

// The closed stroke replaced by its cleaned outline, in the points and in
// its own segments.
void CleanClosedStroke(SketchState& sketch) {
  std::vector<Point2D> drawn;
  drawn.reserve(sketch.StrokePoints.size());
  for (const Point3D& p : sketch.StrokePoints) drawn.push_back({p.x, p.y});
  const std::vector<Point2D> clean = CleanOutline(drawn);
  sketch.StrokeSegments.resize(sketch.StrokeSegments.size() - OwnSegments(sketch));
  sketch.StrokePoints.clear();
  for (std::size_t k = 0; k < clean.size(); ++k) {
    const Point2D& to = clean[(k + 1) % clean.size()];
    sketch.StrokePoints.push_back({clean[k].x, clean[k].y, 0.0});
    sketch.StrokeSegments.push_back({{clean[k].x, clean[k].y, 0.0}, {to.x, to.y, 0.0}});
  }
}

// The fault of the outline the stroke would give, before anything is made of it.
OutlineFault StrokeOutlineFault(const SketchState& sketch, const SkeletonGroup* joined) {
  TriangulationInput input;
  if (joined != nullptr) {
    SkeletonGroup group;  // a group's copy keeps only its segment indices
    group.ContourStarts = joined->ContourStarts;
    group.ContourStarts.push_back(static_cast<int>(joined->OutlineEdges.size()));
    BuildMultiContourInput(input, sketch.StrokeSegments, group);
  } else {
    BuildSingleContourInput(input, sketch.StrokePoints);
  }
  return CheckOutlineInput(input);
}

// The hole of an inner contour sits at the mean of its corners. The mean of
// a bent contour can lie outside it, where the hole would eat the solid
// around it instead: the hole then moves to a point inside the contour.
Point2D HolePoint(const std::vector<Point2D>& contour, const Point2D& mean) {
  if (contour.size() < 3 || InsidePolygon(mean, contour)) return mean;
  return InteriorPoint(contour).value_or(mean);
}

}  // namespace

bool AddStrokeSample(StrokeTracker& tracker, DocumentState& document, int x, int y) {
  const Point3D c = StrokePoint(tracker, document, x, y);
  const Point3D step = c - tracker.LastWorldPoint;
  const double distance = Length(step);
  const bool accepted =
      (TurnsEnough(step, distance, tracker.LastStrokeDirection) && distance >= kTurnSpacing) ||
      distance >= kStraightSpacing;
  if (!accepted) return false;
  SketchState& sketch = document.Sketch;
  if (!sketch.StrokePoints.empty()) sketch.StrokeSegments.push_back({tracker.LastWorldPoint, c});
  sketch.StrokePoints.push_back(c);
  tracker.LastStrokeDirection = step;
  tracker.LastWorldPoint = c;
  sketch.RedrawEnabled = true;
  return true;
}

StrokeOutcome FinishStroke(StrokeTracker& tracker, Scene& scene, DocumentState& document, Notices& notices,
                           ProgressSource& progress, int x, int y) {
  SketchState& sketch = document.Sketch;
  const Point3D release = StrokePoint(tracker, document, x, y);
  if (sketch.StrokePoints.empty()) return StrokeOutcome::NoStroke;
  sketch.StrokeSegments.push_back({tracker.LastWorldPoint, release});
  if (!sketch.SketchLine) sketch.StrokeSegments.push_back({release, sketch.StrokePoints.front()});
  sketch.StrokePoints.push_back(release);
  tracker.LastWorldPoint = release;
  if (sketch.StrokePoints.size() < 3) {
    sketch.StrokePoints.clear();
    return StrokeOutcome::Discarded;
  }

  // An object is made also when none is current (another window cleared the scene).
  const bool newObject = sketch.NewObjectPending || scene.CurrentObject == nullptr;
  int& selected = document.Selection.SelectedGroup;
  const bool innerContour = sketch.SketchInnerPart && !newObject && selected >= 0 &&
                            static_cast<std::size_t>(selected) < scene.CurrentObject->Groups.size();
  // An outline that is fine as drawn is left exactly as drawn; any other
  // is cleaned, and refused when that does not make it fine.
  const SkeletonGroup* joined =
      innerContour ? &scene.CurrentObject->Groups[static_cast<std::size_t>(selected)] : nullptr;
  if (!sketch.SketchLine && StrokeOutlineFault(sketch, joined) != OutlineFault::None) {
    CleanClosedStroke(sketch);
    if (sketch.StrokePoints.size() < 3) {
      DropThisStroke(sketch);
      return StrokeOutcome::Discarded;
    }
    if (const OutlineFault fault = StrokeOutlineFault(sketch, joined); fault != OutlineFault::None) {
      notices.Message(std::string(OutlineFaultText(fault)));
      DropThisStroke(sketch);
      return StrokeOutcome::Refused;
    }
  }

  if (newObject) {
    sketch.NewObjectPending = false;
    scene.AppendObject();
  }
  ModelObject& object = *scene.CurrentObject;
  TriangulationInput& input = document.Triangulation.Input;
  if (innerContour) {
    SkeletonGroup& group = object.Groups[static_cast<std::size_t>(selected)];
    group.ContourStarts.push_back(static_cast<int>(group.OutlineEdges.size()));
    BuildMultiContourInput(input, sketch.StrokeSegments, group);
    PlaceOutlineEdges(group, sketch, document.Camera);
  } else {
    if (sketch.SketchInnerPart) KeepOnlyThisStroke(sketch);
    SkeletonGroup& group = object.Groups.emplace_back();
    selected = static_cast<int>(object.Groups.size()) - 1;
    group.ContourStarts.push_back(0);
    CreateGroupFrame(group, sketch, document.Camera);
    BuildSingleContourInput(input, sketch.StrokePoints);
    PlaceOutlineEdges(group, sketch, document.Camera);
  }

  bool made = true;
  if (sketch.SketchLine) {
    ConvertSketchLine(object, document);
  } else {
    made = TriangulateCommand(scene, document, notices);
  }
  PolygonizeCommand(scene, document, notices, progress);
  sketch.AttachComponents = false;
  return made ? StrokeOutcome::Made : StrokeOutcome::Failed;
}

void ReleaseTriangulationInput(TriangulationInput& input) { input = TriangulationInput{}; }

void BuildSingleContourInput(TriangulationInput& input, const std::vector<Point3D>& points) {
  ReleaseTriangulationInput(input);
  const int n = static_cast<int>(points.size());
  input.Points.reserve(2 * points.size());
  input.Segments.reserve(2 * points.size());
  for (int i = 0; i < n; ++i) {
    input.Points.push_back(points[static_cast<std::size_t>(i)].x);
    input.Points.push_back(points[static_cast<std::size_t>(i)].y);
    input.Segments.push_back(i);
    input.Segments.push_back(i + 1 < n ? i + 1 : 0);
  }
}

void BuildMultiContourInput(TriangulationInput& input, const std::vector<GroupEdge>& strokeSegments,
                            const SkeletonGroup& group) {
  ReleaseTriangulationInput(input);
  const int m = static_cast<int>(strokeSegments.size());
  input.Points.reserve(2 * strokeSegments.size());
  for (const GroupEdge& segment : strokeSegments) {
    input.Points.push_back(segment.From.x);
    input.Points.push_back(segment.From.y);
  }
  // Contour c spans [bounds[c], bounds[c + 1]). Starts that run backwards or
  // past the segments (a group loaded from a file need not match the
  // strokes) are clamped, so every segment belongs to at most one contour.
  std::vector<int> bounds;
  for (const int start : group.ContourStarts)
    bounds.push_back(std::clamp(start, bounds.empty() ? 0 : bounds.back(), m));
  bounds.push_back(m);
  input.Segments.reserve(2 * strokeSegments.size());
  for (std::size_t c = 0; c + 1 < bounds.size(); ++c) {
    const int begin = bounds[c];
    const int end = bounds[c + 1];
    std::vector<Point2D> contour;
    Point2D sum;
    for (int j = begin; j < end; ++j) {
      input.Segments.push_back(j);
      input.Segments.push_back(j + 1 < end ? j + 1 : begin);
      const Point3D& from = strokeSegments[static_cast<std::size_t>(j)].From;
      contour.push_back({from.x, from.y});
      sum = sum + contour.back();
    }
    // An empty contour has no mean and so no hole.
    if (c > 0 && end > begin) {
      const Point2D hole = HolePoint(contour, (1.0 / (end - begin)) * sum);
      input.Holes.push_back(hole.x);
      input.Holes.push_back(hole.y);
    }
  }
}

double AttachmentDepth(const SketchState& sketch, const CameraState& camera) {
  return sketch.AttachComponents ? Transform(camera.ViewRotation, sketch.HitPoint).z : 0.0;
}

void PlaceOutlineEdges(SkeletonGroup& group, SketchState& sketch, const CameraState& camera) {
  group.OutlineEdges.clear();
  const Point3D pan{camera.PanOffset[0], camera.PanOffset[1], 0.0};
  const double depth = AttachmentDepth(sketch, camera);
  const Point3D lift{0.0, 0.0, depth};
  for (GroupEdge& segment : sketch.StrokeSegments) {
    const Point3D from = segment.From - pan + lift;
    const Point3D to = segment.To - pan + lift;
    if (sketch.AttachComponents) {
      segment.From.z += depth;
      segment.To.z += depth;
    }
    group.OutlineEdges.push_back(
        {Transform(camera.InverseViewRotation, from), Transform(camera.InverseViewRotation, to)});
  }
}

void CreateGroupFrame(SkeletonGroup& group, const SketchState& sketch, const CameraState& camera) {
  double xMin = kFarAway, yMin = kFarAway, xMax = -kFarAway, yMax = -kFarAway;
  for (const GroupEdge& segment : sketch.StrokeSegments) {
    for (const Point3D& p : {segment.From, segment.To}) {
      xMin = std::min(xMin, p.x);
      xMax = std::max(xMax, p.x);
      yMin = std::min(yMin, p.y);
      yMax = std::max(yMax, p.y);
    }
  }
  const double cx = (xMin + xMax) / 2.0;
  const double cy = (yMin + yMax) / 2.0;
  const double hx = kFrameMargin * (xMax - xMin);
  const double hy = kFrameMargin * (yMax - yMin);
  const double depth = AttachmentDepth(sketch, camera);
  for (std::size_t k = 0; k < 4; ++k) {
    const Point3D corner{(k & 1) != 0 ? cx + hx : cx - hx, (k & 2) != 0 ? cy + hy : cy - hy, depth};
    group.FrameCorners[k] = Transform(camera.InverseViewRotation, corner);
  }
  group.HasFrame = true;
}

void ClearWorkingStrokes(DocumentState& document) {
  document.Sketch.StrokePoints.clear();
  TriangulationState& triangulation = document.Triangulation;
  triangulation.OutlineTriangles.clear();
  triangulation.TerminalTriangles.clear();
  triangulation.SleeveTriangles.clear();
  triangulation.JunctionTriangles.clear();
  document.Edit.CutStroke.clear();
  document.Edit.ClearBendStrokes();
  document.Edit.FirstBendStroke = true;
  document.Sketch.RedrawEnabled = false;
  document.Display.SurfaceShown = false;
  document.Display.RebuildDisplayLists = false;
}

void SketchCommand(DocumentState& document) {
  ClearWorkingStrokes(document);
  document.Sketch.OutlineDone = false;
  if (!document.Sketch.SketchInnerPart) document.Sketch.StrokeSegments.clear();
}

void SketchInnerPartCommand(DocumentState& document) {
  ClearWorkingStrokes(document);
  document.Sketch.OutlineDone = false;
  document.Sketch.SketchInnerPart = true;
}

void NewObjectCommand(DocumentState& document) {
  document.Sketch.NewObjectPending = true;
  SketchCommand(document);
}

void ToggleSketchLine(DocumentState& document) { document.Sketch.SketchLine = !document.Sketch.SketchLine; }

void ToggleNegativeSketch(DocumentState& document) {
  document.Sketch.NegativeSketch = !document.Sketch.NegativeSketch;
}

bool UpdateSketchInnerPartCheck(bool sketchMode, SketchState& sketch) {
  const bool checked = sketchMode && sketch.SketchInnerPart;
  if (!checked) sketch.SketchInnerPart = false;
  return checked;
}

}  // namespace brisel
