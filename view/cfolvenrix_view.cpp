/*
 * Turns window events, mouse gestures, keys and menu commands into changes of a scene and
 * document, and draws the result. Mouse input is matched to a row by gesture and current mode,
 * commands to a row by id; the rows call back into the view, which edits, polygonizes and asks for
 * a redraw. The scene and document are held by reference and may be shared with other views, while
 * mode, camera, projection and renderer belong to one view. OnSize must give a non-empty client
 * area before left-button and move input has an effect, and OnCreate must run before anything is
 * drawn.
 */
#include "view/cfolvenrix_view.h"

#include "editing/attachment.h"
#include "editing/bend.h"
#include "editing/cut.h"
#include "editing/merge.h"
#include "implicit/polygonization_driver.h"
#include "sketch/skeleton_inflation.h"
#include "view/object_selection.h"
#include "view/scene_renderer.h"
#include "view/status_text.h"
#include "view/view_picking.h"

namespace brisel {
namespace {

// The state of a check item, always enabled.
CommandUiState Checked(bool on) { return {true, on}; }

}  // namespace

// The scene, document, progress source and surface are kept by reference, so they must outlive the
// view. No context is made current here; the renderer's GL setup waits for OnCreate.
CFolvenrixView::CFolvenrixView(Scene& scene, DocumentState& document, ProgressSource& progress,
                               GlSurface& surface)
    : scene_(scene),
      document_(document),
      progress_(progress),
      surface_(surface),
      // Another window on a document whose surface is shown turns it at once,
      // as the window that polygonized it does.
      mode_(document.Display.SurfaceShown ? ModeRotateZoom : ModeSketch),
      renderer_(std::make_unique<SceneRenderer>(surface.SharedObjects())) {}

// Defined here, where scene_renderer.h is included, because destroying a unique_ptr needs the
// complete type it points to.
CFolvenrixView::~CFolvenrixView() = default;

void CFolvenrixView::OnCreate() {
  // Gates the GL work below: until it is set, painting, capturing and deleting display lists do
  // nothing, so the view can take input without a context.
  created_ = true;
  surface_.MakeCurrent();
  renderer_->Initialize(camera_);
  surface_.ReleaseCurrent();
}

void CFolvenrixView::OnSize(int width, int height) {
  // The projection is loaded at every frame, so a resize needs no context.
  projection_ = ResizeViewport(camera_, document_.Camera, width, height);
  // The tracker holds its own copy of the metrics, so it is refreshed after ResizeViewport has
  // worked on the camera's.
  strokeTracker_.Metrics = camera_.Metrics;
}

void CFolvenrixView::OnPaint() {
  if (!created_) return;
  // Rebuilding here rather than in each mouse move means that several moves between two paints
  // cost one polygonization.
  RefreshLiveSurface();
  surface_.MakeCurrent();
  renderer_->RenderFrame(scene_, document_, camera_, projection_, surface_.HasAccumulationBuffer(),
                         mode_ == ModeSkeleton);
  surface_.SwapBuffers();
  surface_.ReleaseCurrent();
}

// Draws the same frame as OnPaint but neither swaps buffers nor rebuilds a stale live surface, so
// the mesh is the one from the last rebuild.
void CFolvenrixView::DrawForCapture(FunctionRef<void()> read) {
  if (!created_) return;
  surface_.MakeCurrent();
  renderer_->RenderFrame(scene_, document_, camera_, projection_, surface_.HasAccumulationBuffer(),
                         mode_ == ModeSkeleton);
  // Must run before the context is released, and without a swap, after which the back buffer's
  // contents are undefined.
  read();
  surface_.ReleaseCurrent();
}

void CFolvenrixView::DestroyDisplayLists() {
  if (!created_) return;
  surface_.MakeCurrent();
  renderer_->DestroyDisplayLists();
  surface_.ReleaseCurrent();
}

bool CFolvenrixView::HasClientArea() const {
  return camera_.Metrics.ClientWidth > 0 && camera_.Metrics.ClientHeight > 0;
}

void CFolvenrixView::Redraw() { surface_.RequestRedraw(); }

// Brings the rotation up to date without waiting for a frame. Picks, bends and cuts call it first;
// otherwise they could work with the rotation from before a key or command turned the view.
void CFolvenrixView::RefreshViewRotation() { ApplyCamera(camera_, document_.Camera); }

PickMatrices CFolvenrixView::CurrentPickMatrices() {
  RefreshViewRotation();
  return ViewPickMatrices(projection_, document_.Camera);
}

void CFolvenrixView::OnLeftDown(int x, int y, InputFlags flags) {
  if (!HasClientArea()) return;
  DispatchMouse(MouseRows(), *this, MouseGesture::LeftPress, mode_, MouseInput{x, y, flags, true, false, 0});
  // Stored after the dispatch, so a press handler still sees the previous position.
  if (document_.Display.SurfaceShown) {
    camera_.LastMouseX = x;
    camera_.LastMouseY = y;
  }
  if (mode_ == ModeSkeleton) {
    // The anchor of the drag; a Shift drag shows how far it went in depth.
    StartLiveDrag();
    strokeTracker_.LastWorldPoint = ViewUnits(camera_.Metrics, x, y);
    if (flags.Shift) {
      document_.Display.DepthGaugeShown = true;
      document_.Display.DepthOffset = 0.0;
    }
  }
}

// Has no row to dispatch and converts no pixels, so unlike the left press it needs no client area.
void CFolvenrixView::OnRightDown(int x, int y, InputFlags /*flags*/) {
  if (document_.Display.SurfaceShown) {
    camera_.LastMouseX = x;
    camera_.LastMouseY = y;
  }
  if (mode_ == ModeSkeleton) StartLiveDrag();
}

void CFolvenrixView::OnRightUp(int /*x*/, int /*y*/, InputFlags /*flags*/) { EndLiveDrag(); }

// Decided once at the press: switching the live surface on or off during a drag takes effect at
// the next one.
void CFolvenrixView::StartLiveDrag() {
  liveDrag_ = document_.Display.LiveSurface && document_.Display.SurfaceShown;
}

// Does the last pending rebuild, then hands over its messages. Since each rebuild starts with an
// empty list, a drag that polygonized twenty times reports only what the twentieth said, not the
// same message twenty times.
void CFolvenrixView::EndLiveDrag() {
  if (!liveDrag_) return;
  liveDrag_ = false;
  RefreshLiveSurface();
  for (Notices::Notice& notice : liveNotices_.Take()) notices_.Add(std::move(notice));
}

// Returns whether a rebuild took place. It calls PolygonizeCommand directly because Polygonize
// would also request a redraw, and this runs inside OnPaint.
bool CFolvenrixView::RefreshLiveSurface() {
  if (!liveSurfaceStale_) return false;
  liveSurfaceStale_ = false;
  // A progress dialog would take the pointer from the drag.
  ProgressSource silent;
  liveNotices_ = {};
  PolygonizeCommand(scene_, document_, liveNotices_, silent);
  return true;
}

// Adds a point only when it lies at least minStep from the last anchor, not from the last mouse
// position, so slow drags still add up. With minStep 0.1 and moves of 0.04 units, distances of
// 0.04 and 0.08 are dropped and 0.12 is kept, becoming the new anchor.
void CFolvenrixView::AddEditSample(std::vector<Point3D>& stroke, double minStep, int x, int y) {
  const Point3D c = ViewUnits(camera_.Metrics, x, y);
  const Point3D step = c - strokeTracker_.LastWorldPoint;
  if (Length(step) < minStep) return;
  stroke.push_back(c);
  strokeTracker_.LastStrokeDirection = step;
  strokeTracker_.LastWorldPoint = c;
  // Also enables the Redraw command, which clears the working strokes.
  document_.Sketch.RedrawEnabled = true;
  Redraw();
}

void CFolvenrixView::OnMouseMove(int x, int y, InputFlags flags, bool leftDown, bool rightDown) {
  if (!HasClientArea()) return;
  const MouseInput input{x, y, flags, leftDown, rightDown, 0};
  // With both buttons down both drags run, left first.
  if (leftDown) DispatchMouse(MouseRows(), *this, MouseGesture::LeftDrag, mode_, input);
  if (rightDown) DispatchMouse(MouseRows(), *this, MouseGesture::RightDrag, mode_, input);
  // Updated only after the drag handlers, which can thus measure the movement from the previous
  // position.
  if (document_.Display.SurfaceShown) {
    camera_.LastMouseX = x;
    camera_.LastMouseY = y;
    Redraw();
  } else if (mode_ == ModeSketch) {
    // Takes the zoom into account, unlike ViewUnits, which edit strokes use. Outside this case the
    // last text stays.
    const Point3D c = SketchPlanePoint(camera_.Metrics, x, y, document_.Camera.ViewScale);
    statusText_ = SketchStatusText(c.x, c.y);
  }
  // A skeleton drag leaves the surface stale; the next paint rebuilds it once.
  if (mode_ == ModeSkeleton && (leftDown || rightDown) && liveDrag_) {
    liveSurfaceStale_ = true;
    Redraw();
  }
}

void CFolvenrixView::OnLeftUp(int x, int y, InputFlags flags) {
  if (HasClientArea()) {
    DispatchMouse(MouseRows(), *this, MouseGesture::LeftRelease, mode_,
                  MouseInput{x, y, flags, false, false, 0});
    // The release moves the skeleton a last time.
    if (mode_ == ModeSkeleton && liveDrag_) liveSurfaceStale_ = true;
  }
  // Outside the client area check, so a live drag ends even if the window has become empty
  // meanwhile.
  EndLiveDrag();
}

// A miss leaves the mode alone and reports a message; any other result switches to Sketch mode, so
// the next stroke can use the picked point.
void CFolvenrixView::PickOnRelease(int x, int y) {
  const ReleasePick pick = PickAttachmentOnRelease(scene_, document_, CurrentPickMatrices(), x, y);
  if (pick == ReleasePick::NoHit) {
    notices_.Message(std::string(ReleasePickText(pick)));
    return;
  }
  mode_ = ModeSketch;
  Redraw();
}

// Runs for both bend strokes. Releasing the source stroke does not yet give Bent, so the mesh is
// rebuilt only once the target stroke has deformed the skeleton.
void CFolvenrixView::CompleteBend(int x, int y) {
  const Point3D c = ViewUnits(camera_.Metrics, x, y);
  RefreshViewRotation();
  if (CompleteBendStroke(scene_, document_.Edit, document_.Camera, c) == BendStrokeResult::Bent) Polygonize();
  strokeTracker_.LastWorldPoint = c;
  Redraw();
}

// Polygonizes whatever the cut did, and thereby leaves Cut mode; without a current object
// Polygonize returns early and the mode stays.
void CFolvenrixView::CompleteCut(int x, int y) {
  RefreshViewRotation();
  CompleteCutStroke(scene_, document_.Edit, document_.Camera, ViewUnits(camera_.Metrics, x, y));
  Polygonize();
  Redraw();
}

// The last input field carries the wheel delta; the other gestures pass 0 there.
void CFolvenrixView::OnMouseWheel(int delta, int x, int y, InputFlags flags) {
  DispatchMouse(MouseRows(), *this, MouseGesture::Wheel, mode_, MouseInput{x, y, flags, false, false, delta});
}

std::string CFolvenrixView::StatusText() const { return statusText_; }

std::string CFolvenrixView::StateStatusText() const {
  return ViewStateStatusText(mode_, scene_, document_.Selection);
}

void CFolvenrixView::ShowPolygonizedSurface() {
  // Skeleton mode survives a rebuild so that dragging can go on; other modes give way to turning
  // the new surface.
  if (mode_ != ModeSkeleton) mode_ = ModeRotateZoom;
  Redraw();
}

void CFolvenrixView::Polygonize() {
  if (scene_.CurrentObject == nullptr) return;
  PolygonizeCommand(scene_, document_, notices_, progress_);
  ShowPolygonizedSurface();
}

void CFolvenrixView::MergeObject() {
  const MergeResult result = MergeIntoFirstObject(scene_, document_, notices_, progress_);
  // With fewer than two objects nothing is merged, and the mode must stay as it was.
  if (!result.Merged) return;
  mode_ = ModeRotateZoom;
  // Display lists are numbered from 1, so removing the object at index 1 frees list 2.
  const int removedList = result.RemovedObjectIndex + 1;
  if (created_) {
    surface_.MakeCurrent();
    renderer_->DeleteDisplayList(removedList);
    surface_.ReleaseCurrent();
  }
  Redraw();
}

// For flags that change the picture; commands whose flag only affects later actions, such as
// kCmdScaling, flip it directly and skip the redraw.
void CFolvenrixView::ToggleAndRedraw(bool& flag) {
  flag = !flag;
  Redraw();
}

// Redraws even when the key has no row.
void CFolvenrixView::OnChar(int key) {
  if (const KeyRow<CFolvenrixView>* row = FindKeyRow(KeyRows(), key)) row->Run(*this, key);
  Redraw();
}

// Each row pairs an id with its action and the function giving its menu state. The lambdas capture
// nothing and receive the view, so one static table serves every view and the returned span stays
// valid.
std::span<const CommandRow<CFolvenrixView>> CFolvenrixView::CommandRows() {
  using View = CFolvenrixView;
  using Row = CommandRow<View>;
  constexpr auto kEnabled = AlwaysEnabled<View>;
  static const Row kRows[] = {
      {kCmdTriangulate,
       [](View& v) {
         TriangulateCommand(v.scene_, v.document_, v.notices_);
         v.Redraw();
       },
       kEnabled},
      {kCmdRedraw,
       [](View& v) {
         ClearWorkingStrokes(v.document_);
         v.Redraw();
       },
       [](View& v) {
         return CommandUiState{v.document_.Sketch.RedrawEnabled, false};
       }},
      {kCmdPolygonize, [](View& v) { v.Polygonize(); }, kEnabled},
      {kCmdPolygonizeAll,
       [](View& v) {
         // Unlike kCmdPolygonize, this leaves the mode unchanged.
         if (v.scene_.CurrentObject == nullptr) return;
         PolygonizeAll(v.scene_, v.document_, v.notices_, v.progress_);
         v.Redraw();
       },
       kEnabled},
      {kCmdFastEvaluation, [](View& v) { v.ToggleAndRedraw(v.document_.FastEvaluation); },
       [](View& v) { return Checked(v.document_.FastEvaluation); }},
      {kCmdRotateZoom, [](View& v) { v.mode_ = ModeRotateZoom; },
       [](View& v) { return Checked(v.mode_ == ModeRotateZoom); }},
      {kCmdTranslate, [](View& v) { v.mode_ = ModeTranslate; },
       [](View& v) { return Checked(v.mode_ == ModeTranslate); }},
      {kCmdReset,
       [](View& v) {
         ResetCamera(v.camera_, v.document_.Camera);
         v.Redraw();
       },
       kEnabled},
      {kCmdWireframe,
       [](View& v) {
         v.document_.Display.PolygonMode = kPolygonModeLine;
         v.document_.Display.ShowSkeleton = false;
         // Skeleton drags can leave the mesh behind the skeleton, so it is rebuilt before the
         // wires are shown.
         if (v.mode_ == ModeSkeleton) {
           v.mode_ = ModeRotateZoom;
           v.Polygonize();
         }
         v.Redraw();
       },
       [](View& v) { return Checked(v.document_.Display.PolygonMode == kPolygonModeLine); }},
      {kCmdSolid,
       [](View& v) {
         v.document_.Display.PolygonMode = kPolygonModeFill;
         v.document_.Display.ShowSkeleton = false;
         if (v.mode_ == ModeSkeleton) v.mode_ = ModeRotateZoom;
         v.Redraw();
       },
       [](View& v) { return Checked(v.document_.Display.PolygonMode == kPolygonModeFill); }},
      {kCmdSketch,
       [](View& v) {
         v.mode_ = ModeSketch;
         SketchCommand(v.document_);
       },
       [](View& v) { return Checked(v.mode_ == ModeSketch); }},
      {kCmdSketchInnerPart,
       [](View& v) {
         v.mode_ = ModeSketch;
         SketchInnerPartCommand(v.document_);
       },
       [](View& v) {
         // Both sketch commands set ModeSketch, so the mode alone cannot tell them apart and the
         // sketch state is consulted too.
         return Checked(UpdateSketchInnerPartCheck(v.mode_ == ModeSketch, v.document_.Sketch));
       }},
      {kCmdNewObject, [](View& v) { v.StartNewObject(); }, kEnabled},
      {kCmdNewObjects, [](View& v) { v.StartNewObject(); }, kEnabled},
      {kCmdSketchLine,
       [](View& v) {
         ToggleSketchLine(v.document_);
         v.Redraw();
       },
       [](View& v) { return Checked(v.document_.Sketch.SketchLine); }},
      {kCmdNegativeSketch,
       [](View& v) {
         ToggleNegativeSketch(v.document_);
         v.Redraw();
       },
       [](View& v) { return Checked(v.document_.Sketch.NegativeSketch); }},
      {kCmdBend,
       [](View& v) {
         v.mode_ = ModeBend;
         // Drops strokes of an earlier edit and hides the surface, so that dragging draws strokes
         // again.
         ClearWorkingStrokes(v.document_);
       },
       [](View& v) { return Checked(v.mode_ == ModeBend); }},
      {kCmdCut,
       [](View& v) {
         v.mode_ = ModeCut;
         ClearWorkingStrokes(v.document_);
       },
       kEnabled},
      {kCmdSkeleton,
       [](View& v) {
         v.mode_ = ModeSkeleton;
         // The check mark follows this flag, not the mode, so it stays on after switching to
         // kCmdRotateZoom, for example.
         v.document_.Display.ShowSkeleton = true;
         v.Redraw();
       },
       [](View& v) { return Checked(v.document_.Display.ShowSkeleton); }},
      {kCmdMergeObject, [](View& v) { v.MergeObject(); }, kEnabled},
      {kCmdScaling, [](View& v) { v.document_.Edit.BendScaling = !v.document_.Edit.BendScaling; },
       [](View& v) { return Checked(v.document_.Edit.BendScaling); }},
      {kCmdAttachComponents,
       [](View& v) { v.document_.Sketch.AttachComponents = !v.document_.Sketch.AttachComponents; },
       [](View& v) { return Checked(v.document_.Sketch.AttachComponents); }},
      {kCmdGuideLines, [](View& v) { v.ToggleAndRedraw(v.document_.Display.ShowAxes); },
       [](View& v) { return Checked(v.document_.Display.ShowAxes); }},
      {kCmdLocalRotate, [](View& v) { v.document_.Camera.LocalRotate = !v.document_.Camera.LocalRotate; },
       [](View& v) { return Checked(v.document_.Camera.LocalRotate); }},
      {kCmdLiveSurface, [](View& v) { v.document_.Display.LiveSurface = !v.document_.Display.LiveSurface; },
       [](View& v) { return Checked(v.document_.Display.LiveSurface); }},
      {kCmdGroupSelection, [](View& v) { v.ToggleAndRedraw(v.document_.Selection.GroupSelection); },
       [](View& v) { return Checked(v.document_.Selection.GroupSelection); }},
      {kCmdNextObject,
       [](View& v) {
         SelectNextObject(v.scene_);
         v.Redraw();
       },
       kEnabled},
      {kCmdPreviousObject,
       [](View& v) {
         SelectPreviousObject(v.scene_);
         v.Redraw();
       },
       kEnabled},
      {kCmdNextSkeletalPoint,
       [](View& v) {
         StepSkeletalPoint(v.scene_, v.document_.Selection, +1);
         v.Redraw();
       },
       kEnabled},
      {kCmdPreviousSkeletalPoint,
       [](View& v) {
         StepSkeletalPoint(v.scene_, v.document_.Selection, -1);
         v.Redraw();
       },
       kEnabled},
      // Enabled items without an effect.
      {kCmdTolerance, [](View&) {}, kEnabled},
      {kCmdAddToPreviousList, [](View&) {}, kEnabled},
      {kCmdLoadTexture, [](View&) {}, kEnabled},
  };
  return kRows;
}

bool CFolvenrixView::OnCommand(int id) { return RunCommandRow(CommandRows(), *this, id); }

std::optional<CommandUiState> CFolvenrixView::OnUpdateCommand(int id) {
  return CommandRowState(CommandRows(), *this, id);
}

// Serves two command ids. The scene is not passed on, so the object list does not change here,
// only the mode and the document's state.
void CFolvenrixView::StartNewObject() {
  mode_ = ModeSketch;
  NewObjectCommand(document_);
}

}  // namespace brisel
