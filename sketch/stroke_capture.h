#pragma once

#include <vector>

#include "core/document_state.h"
#include "core/interrupter.h"
#include "core/notices.h"
#include "core/point3d.h"
#include "core/scene.h"
#include "core/view_metrics.h"

namespace brisel {

// The view's side of stroke capture, free of any window type: the pixel
// geometry, the last accepted sample and the direction the stroke took to
// reach it. Both points start at the origin and survive from one stroke to
// the next, so a new stroke's first sample is judged against the last one's end.
struct StrokeTracker {
  ViewMetrics Metrics;
  Point3D LastWorldPoint;
  Point3D LastStrokeDirection;
};

// A mouse move with the left button down in sketch mode. A sample is taken
// when it turns by 0.349 rad or more and lies 0.1 or more from the last one,
// or lies 0.5 or more from it. Returns whether it was taken (the view redraws).
bool AddStrokeSample(StrokeTracker& tracker, DocumentState& document, int x, int y);

// What became of a finished stroke.
enum class StrokeOutcome {
  NoStroke,   // no sample was taken
  Discarded,  // fewer than three points, before or after the cleanup
  Refused,    // the outline crosses itself or its hole is misplaced; told in the notices
  Failed,     // the triangulation failed; told in the notices
  Made,       // outline, skeleton and surface made
};

// The left button released in sketch mode: closes the stroke (unless it is a
// sketch line) and, for three points or more, makes it an outline of the
// current object: a new object when one is pending, a new group or an inner
// contour of the selected group, the triangulation input, the outline edges;
// then triangulates and extracts the skeleton (or turns the line into
// segments) and polygonizes. A closed outline is cleaned first (see
// CleanOutline); one that still crosses itself, or an inner contour that
// meets another contour or lies outside the outline, is refused with a
// message and leaves everything as before the stroke. The view redraws and
// shows the notices afterwards.
StrokeOutcome FinishStroke(StrokeTracker& tracker, Scene& scene, DocumentState& document, Notices& notices,
                           ProgressSource& progress, int x, int y);

// Empties the input record.
void ReleaseTriangulationInput(TriangulationInput& input);

// The input record of one closed contour through the points.
void BuildSingleContourInput(TriangulationInput& input, const std::vector<Point3D>& points);

// The input record of an outer contour with holes: one point per stroke
// segment (its start), segments closed per contour of the group's
// ContourStarts, a hole at the vertex mean of every inner contour.
void BuildMultiContourInput(TriangulationInput& input, const std::vector<GroupEdge>& strokeSegments,
                            const SkeletonGroup& group);

// The depth of the sketch plane: the picked surface point's depth in view
// space while components are attached, else 0.
double AttachmentDepth(const SketchState& sketch, const CameraState& camera);

// Rebuilds the group's outline edges from the stroke segments, in object
// space. While attaching, the stroke segments themselves are lifted to the
// attachment depth too.
void PlaceOutlineEdges(SkeletonGroup& group, SketchState& sketch, const CameraState& camera);

// The frame of a new group: 1.2 times the stroke segments' bounding box, at
// the attachment depth, in object space.
void CreateGroupFrame(SkeletonGroup& group, const SketchState& sketch, const CameraState& camera);

// The document's stroke reset: the stroke points, the triangle and class
// lists, the cut and bend strokes; the surface is hidden again. The stroke
// segments, the Voronoi points and the input record stay.
void ClearWorkingStrokes(DocumentState& document);

// The document side of the sketch commands; the view switches itself to
// sketch mode. "&Sketch" keeps the stroke segments only for inner contours.
void SketchCommand(DocumentState& document);
void SketchInnerPartCommand(DocumentState& document);
// "&New Object" and "New objects".
void NewObjectCommand(DocumentState& document);
void ToggleSketchLine(DocumentState& document);
void ToggleNegativeSketch(DocumentState& document);

// The check state of "Sketch inner part": on only in sketch mode with the
// flag set. Computing it in any other state also clears the flag, so leaving
// sketch mode ends inner-part sketching.
bool UpdateSketchInnerPartCheck(bool sketchMode, SketchState& sketch);

}  // namespace brisel
