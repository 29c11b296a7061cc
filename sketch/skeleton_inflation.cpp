#include "sketch/skeleton_inflation.h"

#include <cstddef>
#include <vector>

#include "core/matrix.h"
#include "core/skeleton_segment.h"
#include "sketch/outline_triangulation.h"
#include "sketch/skeleton_extraction.h"
#include "sketch/skeleton_graph_ops.h"

namespace brisel {
namespace {

constexpr double kShortTerminalSegment = 0.01;
constexpr double kSketchLineRadius = 0.2;

// One past the last segment of the group before the last; where the last
// group's segments begin when nothing edited Segments in between.
std::size_t FirstSegmentOfLastGroup(const ModelObject& object) {
  const std::size_t g = object.Groups.size();
  if (g > 1 && !object.Groups[g - 2].SegmentIndices.empty()) {
    return static_cast<std::size_t>(object.Groups[g - 2].SegmentIndices.back() + 1);
  }
  return 0;
}

// Appends the segment and records the position it really got: an edit such
// as a cut may have left Segments with another length than the groups count.
void AppendToGroup(ModelObject& object, SkeletonGroup& group, const SkeletonSegment& segment) {
  group.SegmentIndices.push_back(static_cast<int>(object.Segments.size()));
  object.Segments.push_back(segment);
}

}  // namespace

void BuildSkeletonSegments(ModelObject& object, DocumentState& document) {
  const CameraState& camera = document.Camera;
  const SketchState& sketch = document.Sketch;
  std::vector<int>& edges = object.SkeletonGraph.EdgeList;
  if (!object.Groups.empty()) {
    const Point3D viewDirection = Transform(camera.InverseViewRotation, {0.0, 0.0, 1.0});
    // Components attached to a surface sit at the picked depth.
    Point3D offset;
    if (sketch.AttachComponents) {
      const double depth = Transform(camera.ViewRotation, sketch.HitPoint).z;
      offset = Transform(camera.InverseViewRotation, {0.0, 0.0, depth});
    }
    const std::size_t first = FirstSegmentOfLastGroup(object);
    document.Selection.SelectedGroup = static_cast<int>(object.Groups.size()) - 1;
    SkeletonGroup& group = object.Groups.back();
    if (sketch.SketchInnerPart) {
      // The outline was triangulated again with a new inner contour: its
      // earlier segments are replaced.
      object.Segments.resize(first);
      group.SegmentIndices.clear();
    }
    for (std::size_t e = 0; e + 1 < edges.size(); e += 2) {
      const ConvPoint* a = FindJoint(object, edges[e]);
      const ConvPoint* b = FindJoint(object, edges[e + 1]);
      if (a == nullptr || b == nullptr) continue;
      SkeletonSegment segment;
      segment.PointA = a->Position + offset;
      segment.PointB = b->Position + offset;
      segment.RadiusA = a->Radius;
      segment.RadiusB = b->Radius;
      segment.EndKindA = a->Kind;
      segment.EndKindB = b->Kind;
      segment.EndIdA = a->Id;
      segment.EndIdB = b->Id;
      segment.Orientation = viewDirection;
      segment.GroupIndex = document.Selection.SelectedGroup;
      segment.SegmentRotation = camera.ViewRotation;
      if (sketch.NegativeSketch) segment.Sign = -1.0;
      UpdateSegmentFrame(segment);
      UpdateNormalization(segment);
      // An ear circle next to a joint it almost coincides with adds nothing.
      const bool terminalEnd = segment.EndKindA == Terminal || segment.EndKindB == Terminal;
      if (terminalEnd && segment.SegmentLength < kShortTerminalSegment) continue;
      AppendToGroup(object, group, segment);
    }
  }
  edges.clear();
}

void ConvertSketchLine(ModelObject& object, DocumentState& document) {
  if (object.Groups.empty()) return;
  const CameraState& camera = document.Camera;
  const Point3D viewDirection = Normalized(Transform(camera.InverseViewRotation, {0.0, 0.0, 1.0}));
  document.Selection.SelectedGroup = static_cast<int>(object.Groups.size()) - 1;
  SkeletonGroup& group = object.Groups.back();
  const std::vector<GroupEdge>& strokes = document.Sketch.StrokeSegments;
  for (std::size_t i = 0; i < strokes.size(); ++i) {
    SkeletonSegment segment;
    segment.PointA = Transform(camera.InverseViewRotation, strokes[i].From);
    segment.PointB = Transform(camera.InverseViewRotation, strokes[i].To);
    // The line's two ends count as junctions, its inner joints as sleeves.
    segment.EndKindA = i == 0 ? Junction : Sleeve;
    segment.EndKindB = i + 1 == strokes.size() ? Junction : Sleeve;
    segment.RadiusA = kSketchLineRadius;
    segment.RadiusB = kSketchLineRadius;
    segment.Orientation = viewDirection;
    UpdateSegmentFrame(segment);
    UpdateNormalization(segment);
    AppendToGroup(object, group, segment);
  }
  ConvPoint joint;
  joint.Kind = Terminal;
  joint.Id = 0;
  joint.Radius = 1.0;
  object.Joints.push_back(joint);
  document.Sketch.OutlineDone = true;
}

bool TriangulateCommand(Scene& scene, DocumentState& document, Notices& notices) {
  const bool triangulated = TriangulateOutline(scene, document, notices);
  // Extracted whatever the outcome: after a failure the previous
  // triangulation is still there, and its walked graph yields no new edges.
  if (scene.CurrentObject != nullptr) ExtractSkeleton(*scene.CurrentObject, document);
  return triangulated;
}

void SmoothingCommand(Scene& scene, DocumentState& document) {
  if (scene.CurrentObject != nullptr) ExtractSkeleton(*scene.CurrentObject, document);
}

}  // namespace brisel
