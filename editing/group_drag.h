#pragma once

#include "core/document_state.h"
#include "core/point2d.h"
#include "core/point3d.h"
#include "core/scene.h"

namespace brisel {

// Skeleton-mode drags of the current object. With group selection on they
// move the selected group's segments, outline edges and frame corners (its
// joints stay, so a later bend puts the ends back onto them; a group without
// a frame does not gain one, whose corners would all coincide); with it off
// they move the selected joint and every segment end follows its joint
// (radii stay).
// A selected group or joint outside its list, or no current object, makes a
// drag do nothing at all. Nothing is polygonized.

// Moves the selection by d view units inside the viewing plane.
void DragInViewPlane(Scene& scene, const SelectionState& selection, const CameraState& camera, Point2D d);

// Moves the selection by dz along the viewing direction (toward the viewer
// for dz > 0) and adds dz to the depth gauge's DepthOffset.
void DragInDepth(Scene& scene, const SelectionState& selection, const CameraState& camera,
                 DisplayState& display, double dz);

// Which frame axis RotateSelectedGroup turns about.
inline constexpr int kRotateAboutFrameX = 0;  // Ctrl held
inline constexpr int kRotateAboutFrameY = 1;  // Shift held
inline constexpr int kRotateAboutFrameZ = 2;  // otherwise; also any other code

// Turns the selected group's segments, edges and frame by angle (radians,
// right-handed) about one axis of its frame through the frame centre,
// whatever the group selection. The joints stay. Nothing happens for a
// group without a frame or with a frame whose sides have no direction.
void RotateSelectedGroup(Scene& scene, const SelectionState& selection, double angle, int axisCode);

// Where the last right drag in Skeleton mode was, shared by every view of
// the process and never reset: a new right drag is measured from where the
// previous one ended.
struct SpinDragState {
  int LastSpinDragX = -1;
  int LastSpinDragY = -1;
};

// A right-button move in Skeleton mode at window pixel (x, y): one degree per
// pixel of horizontal movement since the previous move, about the frame's x
// axis with Ctrl, y with Shift, else z. Returns whether the move was
// measured from an earlier spin position (the view then takes (x, y) as its
// last mouse position). The spin position becomes (x, y) in every case.
bool SkeletonSpin(Scene& scene, const SelectionState& selection, SpinDragState& spin, int x, int y, bool ctrl,
                  bool shift);

// A left-button move in Skeleton mode to the view-unit point p (no zoom):
// a depth drag by the horizontal movement with Shift, else a view-plane
// drag; the anchor lastWorldPoint becomes p.
void SkeletonDrag(Scene& scene, const SelectionState& selection, const CameraState& camera,
                  DisplayState& display, Point3D& lastWorldPoint, const Point3D& p, bool shift);

// The left release in Skeleton mode: the last step of the drag without
// moving the anchor; a depth drag also resets and hides the gauge.
void SkeletonRelease(Scene& scene, const SelectionState& selection, const CameraState& camera,
                     DisplayState& display, const Point3D& lastWorldPoint, const Point3D& p, bool shift);

}  // namespace brisel
