/*
 * Moves or turns the selected part of a skeleton in small steps while the mouse is dragged.
 * Left-button steps run from SkeletonDrag or SkeletonRelease through SkeletonStep to a view-plane
 * or depth drag, and both of those end in MoveSelection. Right-button steps run from SkeletonSpin
 * to RotateSelectedGroup. The position between events lives with the caller, in lastWorldPoint or
 * SpinDragState, and a step applies only the difference from it.
 */
#include "editing/group_drag.h"

#include <array>
#include <cmath>
#include <optional>

#include "core/matrix.h"
#include "core/skeleton_segment.h"
#include "editing/group_segments.h"
#include "sketch/skeleton_graph_ops.h"

namespace brisel {
namespace {

constexpr double kRadiansPerPixel = 0.017453292519943295;  // one degree

// A value also implies that CurrentObject is not null, so MoveSelection dereferences it without
// another test.
std::optional<std::size_t> SelectedJointIndex(const Scene& scene, const SelectionState& selection) {
  if (scene.CurrentObject == nullptr) return std::nullopt;
  const int index = selection.SelectedJoint;
  if (index < 0 || static_cast<std::size_t>(index) >= scene.CurrentObject->Joints.size()) return std::nullopt;
  return static_cast<std::size_t>(index);
}

// Both ends shift by the same delta, so a segment keeps its length and direction; its frame and
// normalization are not updated here as they are after a joint move or a turn.
void TranslateGroup(ModelObject& object, SkeletonGroup& group, const Point3D& delta) {
  for (const std::size_t i : GroupSegmentIndices(object, group)) {
    object.Segments[i].PointA = object.Segments[i].PointA + delta;
    object.Segments[i].PointB = object.Segments[i].PointB + delta;
  }
  for (GroupEdge& edge : group.OutlineEdges) {
    edge.From = edge.From + delta;
    edge.To = edge.To + delta;
  }
  for (Point3D& corner : group.FrameCorners) corner = corner + delta;
}

// Every segment end takes the position of its joint; the radii stay. An end
// whose id names no joint keeps its place.
void MoveSegmentEndsToJoints(ModelObject& object) {
  // Walks the whole object, not just the segments at the moved joint, so ends that an earlier
  // group drag carried away from their joints return to them here.
  for (SkeletonSegment& segment : object.Segments) {
    if (const ConvPoint* a = FindJoint(object, segment.EndIdA)) segment.PointA = a->Position;
    if (const ConvPoint* b = FindJoint(object, segment.EndIdB)) segment.PointB = b->Position;
    UpdateSegmentFrame(segment);
    UpdateNormalization(segment);
  }
}

// Moves the selected group or joint by an offset given in screen-aligned
// axes. False when there is nothing selected to move.
bool MoveSelection(Scene& scene, const SelectionState& selection, const CameraState& camera,
                   const Point3D& screenOffset) {
  // Goes into view axes, adds the offset there and comes back, so the drag follows the screen
  // however the camera is turned.
  const auto moved = [&](const Point3D& from) {
    return Transform(camera.InverseViewRotation, Transform(camera.ViewRotation, from) + screenOffset);
  };
  if (selection.GroupSelection) {
    const auto group = SelectedGroupIndex(scene, selection);
    if (!group) return false;
    ModelObject& object = *scene.CurrentObject;
    const Point3D origin{};
    // Carrying the origin through moved turns the screen offset into a single delta in object
    // coordinates; using it for every point keeps the group's shape.
    TranslateGroup(object, object.Groups[*group], moved(origin) - origin);
    return true;
  }
  const auto joint = SelectedJointIndex(scene, selection);
  if (!joint) return false;
  ModelObject& object = *scene.CurrentObject;
  Point3D& position = object.Joints[*joint].Position;
  position = moved(position);
  // Has to follow the write to position, because the segment ends are read from the joints.
  MoveSegmentEndsToJoints(object);
  return true;
}

// The rotation by angle about the unit axis u, right-handed, row by row.
using Rotation3 = std::array<std::array<double, 3>, 3>;

// Needs u at unit length, otherwise the result also scales. For u = (0, 0, 1) and a quarter turn,
// c = 0, s = 1 and k = 1, so the rows are (0, -1, 0), (1, 0, 0), (0, 0, 1) and (1, 0, 0) goes to
// (0, 1, 0).
Rotation3 AxisRotation(const Point3D& u, double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const double k = 1.0 - c;
  return {{{c + u.x * u.x * k, u.x * u.y * k - u.z * s, u.x * u.z * k + u.y * s},
           {u.y * u.x * k + u.z * s, c + u.y * u.y * k, u.y * u.z * k - u.x * s},
           {u.z * u.x * k - u.y * s, u.z * u.y * k + u.x * s, c + u.z * u.z * k}}};
}

Point3D Apply(const Rotation3& r, const Point3D& p) {
  return {r[0][0] * p.x + r[0][1] * p.y + r[0][2] * p.z, r[1][0] * p.x + r[1][1] * p.y + r[1][2] * p.z,
          r[2][0] * p.x + r[2][1] * p.y + r[2][2] * p.z};
}

// The frame axis of a group's frame, none when the frame is degenerate.
std::optional<Point3D> FrameAxis(const SkeletonGroup& group, int axisCode) {
  // Corner 0 is shared by both sides: x runs to corner 1 and y to corner 2. Corners (0, 0, 0), (2,
  // 0, 0), (0, 1, 0) give x = (1, 0, 0), y = (0, 1, 0) and z = (0, 0, 1).
  const auto& c = group.FrameCorners;
  const Point3D side0 = c[1] - c[0];
  const Point3D side1 = c[2] - c[0];
  // One collapsed side rules out all three axes, even the one along the other side.
  if (Length(side0) == 0.0 || Length(side1) == 0.0) return std::nullopt;
  const Point3D e0 = Normalized(side0);
  const Point3D e1 = Normalized(side1);
  if (axisCode == kRotateAboutFrameX) return e0;
  if (axisCode == kRotateAboutFrameY) return e1;
  const Point3D normal = Cross(e0, e1);
  // Parallel sides span no plane, so only the z axis is missing then.
  if (Length(normal) == 0.0) return std::nullopt;
  return Normalized(normal);
}

// Shift uses the horizontal difference alone. From (1, 2) to (1.5, 1) the plane drag is (0.5, -1),
// the depth drag 0.5.
void SkeletonStep(Scene& scene, const SelectionState& selection, const CameraState& camera,
                  DisplayState& display, const Point3D& lastWorldPoint, const Point3D& p, bool shift) {
  const double dx = p.x - lastWorldPoint.x;
  const double dy = p.y - lastWorldPoint.y;
  if (shift) {
    DragInDepth(scene, selection, camera, display, dx);
  } else {
    DragInViewPlane(scene, selection, camera, {dx, dy});
  }
}

}  // namespace

void DragInViewPlane(Scene& scene, const SelectionState& selection, const CameraState& camera, Point2D d) {
  MoveSelection(scene, selection, camera, {d.x, d.y, 0.0});
}

void DragInDepth(Scene& scene, const SelectionState& selection, const CameraState& camera,
                 DisplayState& display, double dz) {
  // The gauge counts only depth that was really applied.
  if (MoveSelection(scene, selection, camera, {0.0, 0.0, dz})) display.DepthOffset += dz;
}

void RotateSelectedGroup(Scene& scene, const SelectionState& selection, double angle, int axisCode) {
  const auto groupIndex = SelectedGroupIndex(scene, selection);
  if (!groupIndex) return;
  ModelObject& object = *scene.CurrentObject;
  SkeletonGroup& group = object.Groups[*groupIndex];
  if (!group.HasFrame) return;
  const auto axis = FrameAxis(group, axisCode);
  if (!axis) return;
  const auto& c = group.FrameCorners;
  // Centre and rotation are fixed as values before the loops; the corners they come from are
  // themselves turned at the end.
  const Point3D centre = 0.25 * (c[0] + c[1] + c[2] + c[3]);
  const Rotation3 rotation = AxisRotation(*axis, angle);
  const auto turned = [&](const Point3D& p) { return Apply(rotation, p - centre) + centre; };

  for (const std::size_t i : GroupSegmentIndices(object, group)) {
    SkeletonSegment& segment = object.Segments[i];
    segment.PointA = turned(segment.PointA);
    segment.PointB = turned(segment.PointB);
    // A direction takes the rotation without the centre. Normalizing again stops rounding from
    // building up over the many steps of a drag.
    const Point3D orientation = Apply(rotation, segment.Orientation);
    // A zero orientation has no direction to keep.
    segment.Orientation = Length(orientation) > 0.0 ? Normalized(orientation) : orientation;
    UpdateSegmentFrame(segment);
    UpdateNormalization(segment);
  }
  for (GroupEdge& edge : group.OutlineEdges) {
    edge.From = turned(edge.From);
    edge.To = turned(edge.To);
  }
  for (Point3D& corner : group.FrameCorners) corner = turned(corner);
}

bool SkeletonSpin(Scene& scene, const SelectionState& selection, SpinDragState& spin, int x, int y, bool ctrl,
                  bool shift) {
  // With -1 in either coordinate there is nothing to measure from, so this move only records its
  // point.
  const bool measured = spin.LastSpinDragX != -1 && spin.LastSpinDragY != -1;
  if (measured) {
    // Moving from x = 100 to x = 130 turns by 30 degrees, about 0.524 radians; moving left turns
    // the other way. The vertical movement has no effect.
    const double angle = (x - spin.LastSpinDragX) * kRadiansPerPixel;
    // Ctrl wins when both keys are held.
    const int axis = ctrl ? kRotateAboutFrameX : shift ? kRotateAboutFrameY : kRotateAboutFrameZ;
    RotateSelectedGroup(scene, selection, angle, axis);
  }
  spin.LastSpinDragX = x;
  spin.LastSpinDragY = y;
  return measured;
}

void SkeletonDrag(Scene& scene, const SelectionState& selection, const CameraState& camera,
                  DisplayState& display, Point3D& lastWorldPoint, const Point3D& p, bool shift) {
  // The copy is needed because SkeletonStep takes its anchor by reference; passing lastWorldPoint
  // after the assignment would make every difference zero.
  const Point3D anchor = lastWorldPoint;
  lastWorldPoint = p;
  SkeletonStep(scene, selection, camera, display, anchor, p, shift);
}

void SkeletonRelease(Scene& scene, const SelectionState& selection, const CameraState& camera,
                     DisplayState& display, const Point3D& lastWorldPoint, const Point3D& p, bool shift) {
  SkeletonStep(scene, selection, camera, display, lastWorldPoint, p, shift);
  // Comes after the step, since a depth drag adds to DepthOffset and would leave a remainder in a
  // gauge cleared earlier.
  if (shift) {
    display.DepthOffset = 0.0;
    display.DepthGaugeShown = false;
  }
}

}  // namespace brisel
