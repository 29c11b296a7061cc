// The view's keys and mouse gestures: one row each, read by the dispatch
// and by the keys window.
#include "editing/attachment.h"
#include "editing/group_drag.h"
#include "sketch/group_frame.h"
#include "sketch/stroke_capture.h"
#include "view/cfolvenrix_view.h"
#include "view/object_selection.h"
#include "view/view_camera.h"

namespace brisel {
namespace {

// Bend strokes are sampled finely, cut strokes coarsely (view units).
constexpr double kBendSampleStep = 0.1;
constexpr double kCutSampleStep = 0.5;

// Where the last right drag in Skeleton mode was: one position for every
// view of the process, never reset.
SpinDragState& ProcessSpinDrag() {
  // A function-local static is built on the first call and outlives every view. The caller gets a
  // reference, so whatever is stored through it is still there at the next drag event, even when
  // that event reaches another view.
  static SpinDragState spin;
  return spin;
}

}  // namespace

// The flag is a template argument, not a captured value, so each instantiation is an ordinary
// function with the same (view, int) parameters as the lambdas in KeyRows and can stand in a row
// directly.
template <bool DisplayState::*Flag>
void CFolvenrixView::ToggleDisplayKey(CFolvenrixView& view, int /*key*/) {
  // Must be a reference: a plain bool would flip a copy and leave the document's display state
  // unchanged.
  bool& flag = view.document_.Display.*Flag;
  flag = !flag;
}

// Keys are case-sensitive and each may appear once: 'y' is the side view while 'Y' is toon
// shading, and the pairs a/A, z/Z, p/P and t/T differ in the same way. The handlers capture
// nothing and get their view as an argument, so one table serves all views. None of them calls
// Redraw itself.
std::span<const KeyRow<CFolvenrixView>> CFolvenrixView::KeyRows() {
  using View = CFolvenrixView;
  // Shared by the rows 1 to 6 and n. The row does not say which edit to make; ApplyGroupKey
  // decides that from the key passed on, so a further row using this handler also needs its key
  // handled there.
  const auto groupKey = [](View& v, int key) {
    ApplyGroupKey(v.scene_, v.document_.Selection, static_cast<char>(key));
  };
  // ApplyPresetView's result can be dropped because the four rows using this handler, a, x, y and
  // z, are exactly the keys it accepts. With another key it would return false and change nothing.
  const auto presetView = [](View& v, int key) {
    ApplyPresetView(static_cast<char>(key), v.camera_, v.document_.Camera, v.document_.Selection);
  };
  // Static because the function returns a span into this array; a local array would be gone by the
  // time the caller read it.
  static const KeyRow<View> kRows[] = {
      {' ', "Reset the view: no pan, no zoom, no turn",
       [](View& v, int) { ResetCamera(v.camera_, v.document_.Camera); }},
      {',', "Select the previous group (or joint)",
       [](View& v, int) { StepSkeletalPoint(v.scene_, v.document_.Selection, -1); }},
      {'.', "Select the next group (or joint)",
       [](View& v, int) { StepSkeletalPoint(v.scene_, v.document_.Selection, +1); }},
      {'[', "Select the previous object", [](View& v, int) { SelectPreviousObject(v.scene_); }},
      {']', "Select the next object", [](View& v, int) { SelectNextObject(v.scene_); }},
      {'0', "Switch between perspective and parallel projection (seen once the window is resized)",
       [](View& v, int) { v.camera_.PerspectiveProjection = !v.camera_.PerspectiveProjection; }},
      {'1', "Enlarge the selected group by 10 %, radii too", groupKey},
      {'2', "Shrink the selected group by 10 %, radii too", groupKey},
      {'3', "Stretch the selected group by 10 % along its frame's first axis, radii too", groupKey},
      {'4', "Shrink the selected group by 10 % along its frame's first axis, radii too", groupKey},
      {'5', "Stretch the selected group by 10 % along its frame's second axis", groupKey},
      {'6', "Shrink the selected group by 10 % along its frame's second axis", groupKey},
      {'n', "Fit the selected group's frame to its outline again", groupKey},
      {'a', "Slanted view", presetView},
      {'x', "Front view; Mirror then reflects y", presetView},
      {'y', "Side view; Mirror then reflects z", presetView},
      {'z', "Top view; Mirror then reflects x", presetView},
      {'A', "Transparent drawing on or off", &View::ToggleDisplayKey<&DisplayState::Transparent>},
      {'C', "Radius circles on the skeleton on or off", &View::ToggleDisplayKey<&DisplayState::ShowCircles>},
      {'H', "Cartoon outline on or off", &View::ToggleDisplayKey<&DisplayState::CartoonOutline>},
      {'O', "Objects (the surfaces) on or off", &View::ToggleDisplayKey<&DisplayState::ShowObjects>},
      {'P', "Clipping at the plane x = 0 on or off", &View::ToggleDisplayKey<&DisplayState::ClipPlane>},
      {'S', "Outline edges of every group on or off", &View::ToggleDisplayKey<&DisplayState::ShowEdgeInList>},
      {'T', "Triangulation as translucent coloured triangles on or off",
       &View::ToggleDisplayKey<&DisplayState::FillTriangles>},
      {'V', "Voronoi points on or off", &View::ToggleDisplayKey<&DisplayState::ShowVoronoiPoints>},
      {'Y', "Toon shading in the cartoon style on or off",
       &View::ToggleDisplayKey<&DisplayState::CartoonShading>},
      {'Z', "Axes on or off", &View::ToggleDisplayKey<&DisplayState::ShowAxes>},
      {'p', "Group frames on or off", &View::ToggleDisplayKey<&DisplayState::ShowGroupFrames>},
      {'t', "Triangulation of the last outline on or off",
       &View::ToggleDisplayKey<&DisplayState::ShowTriangles>},
  };
  return kRows;
}

// A handler returns true when it has taken the gesture and false when its condition does not hold.
// Each false return comes before any change, so a declined gesture leaves no trace. SurfaceShown
// divides the left drags: rotating and translating need it set, while sketching, bending and
// cutting need it clear. Skeleton drags do not look at it.
std::span<const MouseRow<CFolvenrixView>> CFolvenrixView::MouseRows() {
  using View = CFolvenrixView;
  using In = const MouseInput&;
  static const MouseRow<View> kRows[] = {
      {MouseGesture::Wheel, kEveryMode, false, "Zoom in or out",
       [](View& v, In in) {
         // ZoomStep looks only at the sign of the delta, so a fast wheel message counts as one
         // step like a slow one.
         ZoomStep(v.document_.Camera, in.WheelDelta);
         v.Redraw();
         return true;
       }},
      {MouseGesture::LeftPress, ModeSketch, false,
       "With Attach Components on: pick the point on the current object where the next outline attaches",
       [](View& v, In in) {
         if (!v.document_.Sketch.AttachComponents) return false;
         const std::optional<std::string> title =
             PickAttachmentOnPress(v.scene_, v.document_, v.CurrentPickMatrices(), in.X, in.Y);
         // The title is empty when the pick yields none, and the listener may not be set, so both
         // are tested. The press counts as handled either way.
         if (title && v.mainTitleListener_) v.mainTitleListener_(*title);
         return true;
       }},
      {MouseGesture::LeftDrag, ModeRotateZoom, false,
       "Turn the view (the current object with Local Rotate) once a surface is shown",
       [](View& v, In in) {
         if (!v.document_.Display.SurfaceShown) return false;
         // CurrentObject may be null: RotateDrag uses it only under LocalRotate and returns early
         // without one. It measures from the camera's LastMouseX and LastMouseY but does not
         // advance them, so they must still hold the previous position here.
         RotateDrag(v.camera_, v.document_.Camera, v.scene_.CurrentObject, in.X, in.Y);
         return true;
       }},
      {MouseGesture::LeftDrag, ModeTranslate, false,
       "Move the view (the current object with Local Rotate) sideways once a surface is shown",
       [](View& v, In in) {
         if (!v.document_.Display.SurfaceShown) return false;
         TranslateDrag(v.camera_, v.document_.Camera, v.scene_.CurrentObject, in.X, in.Y);
         return true;
       }},
      {MouseGesture::RightDrag, ModeTranslate, false, "Move the view in depth once a surface is shown",
       [](View& v, In in) {
         if (!v.document_.Display.SurfaceShown) return false;
         // Only the vertical position is passed, so sideways movement has no effect, and no object
         // is passed because this drag moves the view even under Local Rotate.
         DepthDrag(v.camera_, v.document_.Camera, in.Y);
         return true;
       }},
      {MouseGesture::LeftDrag, ModeSketch, false, "Draw an outline (while no surface is shown)",
       [](View& v, In in) {
         if (v.document_.Display.SurfaceShown) return false;
         // The repaint depends on AddStrokeSample's result, but the drag is taken even when it
         // returns false.
         if (AddStrokeSample(v.strokeTracker_, v.document_, in.X, in.Y)) v.Redraw();
         return true;
       }},
      {MouseGesture::LeftDrag, ModeBend, false, "Draw the stroke to bend along, then the stroke to bend to",
       [](View& v, In in) {
         if (v.document_.Display.SurfaceShown) return false;
         EditStrokeState& edit = v.document_.Edit;
         // FirstBendStroke chooses the receiving stroke: samples go to BendSourceStroke while it
         // is true and to BendTargetStroke once it is false. It is read at every drag event, so it
         // must not change in the middle of a stroke.
         v.AddEditSample(edit.FirstBendStroke ? edit.BendSourceStroke : edit.BendTargetStroke,
                         kBendSampleStep, in.X, in.Y);
         return true;
       }},
      {MouseGesture::LeftDrag, ModeCut, false, "Draw the line to cut the current object along",
       [](View& v, In in) {
         if (v.document_.Display.SurfaceShown) return false;
         v.AddEditSample(v.document_.Edit.CutStroke, kCutSampleStep, in.X, in.Y);
         return true;
       }},
      {MouseGesture::LeftDrag, ModeSkeleton, false,
       "Move the selected group or joint in the view plane; with Shift, in depth (a gauge shows how far)",
       [](View& v, In in) {
         // Has to come before the drag. RotateDrag and the preset keys change only ViewQuat, while
         // SkeletonDrag is given the document's camera, whose ViewRotation would otherwise still
         // date from an earlier refresh.
         v.RefreshViewRotation();
         // The pointer is converted from pixels to view units, and LastWorldPoint is the same
         // tracker field the release row passes, so both rows must keep to the same units.
         SkeletonDrag(v.scene_, v.document_.Selection, v.document_.Camera, v.document_.Display,
                      v.strokeTracker_.LastWorldPoint, ViewUnits(v.camera_.Metrics, in.X, in.Y),
                      in.Flags.Shift);
         v.Redraw();
         return true;
       }},
      {MouseGesture::RightDrag, ModeSkeleton, false,
       "Turn the selected group about its frame's normal, one degree a pixel; with Shift about its "
       "frame's second axis, with Ctrl about its first",
       [](View& v, In in) {
         if (in.LeftDown) return false;  // the left drag has the move
         // Ctrl comes before Shift in this call. Both are flags, so swapping them would still
         // compile but would exchange the two turning axes. The previous position for the spin
         // comes from ProcessSpinDrag, not from the camera.
         if (SkeletonSpin(v.scene_, v.document_.Selection, ProcessSpinDrag(), in.X, in.Y, in.Flags.Ctrl,
                          in.Flags.Shift)) {
           // The view's own last position moves only when SkeletonSpin returns true; the repaint
           // below happens in both cases.
           v.camera_.LastMouseX = in.X;
           v.camera_.LastMouseY = in.Y;
         }
         v.Redraw();
         return true;
       }},
      {MouseGesture::LeftRelease, kEveryMode, true,
       "Pick a point on the current object: the next outline attaches there (back to Sketch mode)",
       [](View& v, In in) {
         // This row covers every mode and so overlaps the four LeftRelease rows that follow. The
         // third field, true in this row alone, sets it apart from them.
         v.PickOnRelease(in.X, in.Y);
         return true;
       }},
      {MouseGesture::LeftRelease, ModeSketch, false,
       "Close the outline and make it a component of the current object (or a new one)",
       [](View& v, In in) {
         // Once the outline is done, a further release is declined, so the same stroke is not
         // finished twice.
         if (v.document_.Sketch.OutlineDone) return false;
         FinishStroke(v.strokeTracker_, v.scene_, v.document_, v.notices_, v.progress_, in.X, in.Y);
         // A finished outline ends in a polygonization, which shows the surface.
         if (v.document_.Display.SurfaceShown) v.ShowPolygonizedSurface();
         v.Redraw();
         return true;
       }},
      {MouseGesture::LeftRelease, ModeBend, false, "End the stroke; the second one bends and polygonizes",
       [](View& v, In in) {
         // Runs at the end of both bend strokes; the drag row above has by then filled the one
         // that FirstBendStroke selected.
         v.CompleteBend(in.X, in.Y);
         return true;
       }},
      {MouseGesture::LeftRelease, ModeCut, false, "Cut along the line and polygonize",
       [](View& v, In in) {
         v.CompleteCut(in.X, in.Y);
         return true;
       }},
      {MouseGesture::LeftRelease, ModeSkeleton, false, "End the move (a depth move hides the gauge)",
       [](View& v, In in) {
         v.RefreshViewRotation();
         // Takes the same arguments as the drag, Shift included, so the state of Shift at the
         // moment of release counts, not the state when the drag began.
         SkeletonRelease(v.scene_, v.document_.Selection, v.document_.Camera, v.document_.Display,
                         v.strokeTracker_.LastWorldPoint, ViewUnits(v.camera_.Metrics, in.X, in.Y),
                         in.Flags.Shift);
         v.Redraw();
         return true;
       }},
  };
  return kRows;
}

}  // namespace brisel
