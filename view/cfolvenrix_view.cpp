#include "view/cfolvenrix_view.h"

#include "editing/attachment.h"
#include "editing/bend.h"
#include "editing/cut.h"
#include "editing/group_drag.h"
#include "editing/merge.h"
#include "implicit/polygonization_driver.h"
#include "sketch/group_frame.h"
#include "sketch/skeleton_inflation.h"
#include "view/object_selection.h"
#include "view/scene_renderer.h"
#include "view/status_text.h"
#include "view/view_picking.h"

namespace brisel {
namespace {

// Keys that flip a display switch.
struct DisplayKey {
  int Key;
  bool DisplayState::*Flag;
};

constexpr DisplayKey kDisplayKeys[] = {
    {'A', &DisplayState::Transparent},     {'C', &DisplayState::ShowCircles},
    {'H', &DisplayState::CartoonOutline},  {'O', &DisplayState::ShowObjects},
    {'P', &DisplayState::ClipPlane},       {'S', &DisplayState::ShowEdgeInList},
    {'T', &DisplayState::FillTriangles},   {'V', &DisplayState::ShowVoronoiPoints},
    {'Y', &DisplayState::CartoonShading},  {'Z', &DisplayState::ShowAxes},
    {'p', &DisplayState::ShowGroupFrames}, {'t', &DisplayState::ShowTriangles},
};

// The state of a check item, always enabled.
CommandUiState Checked(bool on) { return {true, on}; }

// Bend strokes are sampled finely, cut strokes coarsely (view units).
constexpr double kBendSampleStep = 0.1;
constexpr double kCutSampleStep = 0.5;

// Where the last right drag in Skeleton mode was: one position for every
// view of the process, never reset.
SpinDragState& ProcessSpinDrag() {
  static SpinDragState spin;
  return spin;
}

}  // namespace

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

CFolvenrixView::~CFolvenrixView() = default;

void CFolvenrixView::OnCreate() {
  created_ = true;
  surface_.MakeCurrent();
  renderer_->Initialize(camera_);
  surface_.ReleaseCurrent();
}

void CFolvenrixView::OnSize(int width, int height) {
  // The projection is loaded at every frame, so a resize needs no context.
  projection_ = ResizeViewport(camera_, document_.Camera, width, height);
  strokeTracker_.Metrics = camera_.Metrics;
}

void CFolvenrixView::OnPaint() {
  if (!created_) return;
  RefreshLiveSurface();
  surface_.MakeCurrent();
  renderer_->RenderFrame(scene_, document_, camera_, projection_, surface_.HasAccumulationBuffer());
  surface_.SwapBuffers();
  surface_.ReleaseCurrent();
}

void CFolvenrixView::DrawForCapture(FunctionRef<void()> read) {
  if (!created_) return;
  surface_.MakeCurrent();
  renderer_->RenderFrame(scene_, document_, camera_, projection_, surface_.HasAccumulationBuffer());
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

void CFolvenrixView::RefreshViewRotation() { ApplyCamera(camera_, document_.Camera); }

PickMatrices CFolvenrixView::CurrentPickMatrices() {
  RefreshViewRotation();
  return ViewPickMatrices(projection_, document_.Camera);
}

void CFolvenrixView::OnLeftDown(int x, int y, InputFlags flags) {
  if (!HasClientArea()) return;
  if (document_.Sketch.AttachComponents && mode_ == ModeSketch) {
    const std::optional<std::string> title =
        PickAttachmentOnPress(scene_, document_, CurrentPickMatrices(), x, y);
    if (title && mainTitleListener_) mainTitleListener_(*title);
  }
  if (document_.Display.SurfaceShown) {
    camera_.LastMouseX = x;
    camera_.LastMouseY = y;
  }
  if (mode_ == ModeSkeleton) {
    StartLiveDrag();
    strokeTracker_.LastWorldPoint = ViewUnits(camera_.Metrics, x, y);
    if (flags.Shift) {
      document_.Display.DepthGaugeShown = true;
      document_.Display.DepthOffset = 0.0;
    }
  }
}

void CFolvenrixView::OnRightDown(int x, int y, InputFlags /*flags*/) {
  if (document_.Display.SurfaceShown) {
    camera_.LastMouseX = x;
    camera_.LastMouseY = y;
  }
  if (mode_ == ModeSkeleton) StartLiveDrag();
}

void CFolvenrixView::OnRightUp(int /*x*/, int /*y*/, InputFlags /*flags*/) { EndLiveDrag(); }

void CFolvenrixView::StartLiveDrag() {
  liveDrag_ = document_.Display.LiveSurface && document_.Display.SurfaceShown;
}

void CFolvenrixView::EndLiveDrag() {
  if (!liveDrag_) return;
  liveDrag_ = false;
  RefreshLiveSurface();
  for (Notices::Notice& notice : liveNotices_.Take()) notices_.Add(std::move(notice));
}

bool CFolvenrixView::RefreshLiveSurface() {
  if (!liveSurfaceStale_) return false;
  liveSurfaceStale_ = false;
  // A progress dialog would take the pointer from the drag.
  ProgressSource silent;
  liveNotices_ = {};
  PolygonizeCommand(scene_, document_, liveNotices_, silent);
  return true;
}

void CFolvenrixView::AddEditSample(std::vector<Point3D>& stroke, double minStep, int x, int y) {
  const Point3D c = ViewUnits(camera_.Metrics, x, y);
  const Point3D step = c - strokeTracker_.LastWorldPoint;
  if (Length(step) < minStep) return;
  stroke.push_back(c);
  strokeTracker_.LastStrokeDirection = step;
  strokeTracker_.LastWorldPoint = c;
  document_.Sketch.RedrawEnabled = true;
  Redraw();
}

void CFolvenrixView::OnMouseMove(int x, int y, InputFlags flags, bool leftDown, bool rightDown) {
  if (!HasClientArea()) return;
  EditStrokeState& edit = document_.Edit;
  if (document_.Display.SurfaceShown) {
    if (mode_ == ModeRotateZoom && leftDown)
      RotateDrag(camera_, document_.Camera, scene_.CurrentObject, x, y);
    if (mode_ == ModeTranslate) {
      if (leftDown) TranslateDrag(camera_, document_.Camera, scene_.CurrentObject, x, y);
      if (rightDown) DepthDrag(camera_, document_.Camera, y);
    }
    camera_.LastMouseX = x;
    camera_.LastMouseY = y;
    Redraw();
  } else if (mode_ == ModeSketch) {
    if (leftDown && AddStrokeSample(strokeTracker_, document_, x, y)) Redraw();
    const Point3D c = SketchPlanePoint(camera_.Metrics, x, y, document_.Camera.ViewScale);
    statusText_ = SketchStatusText(c.x, c.y);
  } else if (mode_ == ModeBend && leftDown) {
    AddEditSample(edit.FirstBendStroke ? edit.BendSourceStroke : edit.BendTargetStroke, kBendSampleStep, x,
                  y);
  } else if (mode_ == ModeCut && leftDown) {
    AddEditSample(edit.CutStroke, kCutSampleStep, x, y);
  }

  // Skeleton drags work whether or not the surface is shown.
  if (mode_ != ModeSkeleton) return;
  if (leftDown) {
    RefreshViewRotation();
    SkeletonDrag(scene_, document_.Selection, document_.Camera, document_.Display,
                 strokeTracker_.LastWorldPoint, ViewUnits(camera_.Metrics, x, y), flags.Shift);
  } else if (rightDown) {
    if (SkeletonSpin(scene_, document_.Selection, ProcessSpinDrag(), x, y, flags.Ctrl, flags.Shift)) {
      camera_.LastMouseX = x;
      camera_.LastMouseY = y;
    }
  }
  if (leftDown || rightDown) {
    liveSurfaceStale_ = liveSurfaceStale_ || liveDrag_;
    Redraw();
  }
}

void CFolvenrixView::OnLeftUp(int x, int y, InputFlags flags) {
  if (HasClientArea()) ReleaseLeft(x, y, flags);
  EndLiveDrag();
}

void CFolvenrixView::ReleaseLeft(int x, int y, InputFlags flags) {
  if (flags.Ctrl) {
    PickOnRelease(x, y);
  } else if (!document_.Sketch.OutlineDone && mode_ == ModeSketch) {
    FinishStroke(strokeTracker_, scene_, document_, notices_, progress_, x, y);
    // A finished outline ends in a polygonization, which shows the surface.
    if (document_.Display.SurfaceShown) ShowPolygonizedSurface();
    Redraw();
  } else if (mode_ == ModeBend) {
    CompleteBend(x, y);
  } else if (mode_ == ModeCut) {
    CompleteCut(x, y);
  } else if (mode_ == ModeSkeleton) {
    RefreshViewRotation();
    SkeletonRelease(scene_, document_.Selection, document_.Camera, document_.Display,
                    strokeTracker_.LastWorldPoint, ViewUnits(camera_.Metrics, x, y), flags.Shift);
    liveSurfaceStale_ = liveSurfaceStale_ || liveDrag_;
    Redraw();
  }
}

void CFolvenrixView::PickOnRelease(int x, int y) {
  const ReleasePick pick = PickAttachmentOnRelease(scene_, document_, CurrentPickMatrices(), x, y);
  if (pick == ReleasePick::NoHit) {
    notices_.Message(std::string(ReleasePickText(pick)));
    return;
  }
  mode_ = ModeSketch;
  Redraw();
}

void CFolvenrixView::CompleteBend(int x, int y) {
  const Point3D c = ViewUnits(camera_.Metrics, x, y);
  RefreshViewRotation();
  if (CompleteBendStroke(scene_, document_.Edit, document_.Camera, c) == BendStrokeResult::Bent) Polygonize();
  strokeTracker_.LastWorldPoint = c;
  Redraw();
}

void CFolvenrixView::CompleteCut(int x, int y) {
  RefreshViewRotation();
  CompleteCutStroke(scene_, document_.Edit, document_.Camera, ViewUnits(camera_.Metrics, x, y));
  Polygonize();
  Redraw();
}

void CFolvenrixView::OnMouseWheel(int delta, int /*x*/, int /*y*/, InputFlags /*flags*/) {
  ZoomStep(document_.Camera, delta);
  Redraw();
}

std::string CFolvenrixView::StatusText() const { return statusText_; }

void CFolvenrixView::ShowPolygonizedSurface() {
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
  if (!result.Merged) return;
  mode_ = ModeRotateZoom;
  const int removedList = result.RemovedObjectIndex + 1;
  if (created_) {
    surface_.MakeCurrent();
    renderer_->DeleteDisplayList(removedList);
    surface_.ReleaseCurrent();
  }
  Redraw();
}

void CFolvenrixView::ToggleAndRedraw(bool& flag) {
  flag = !flag;
  Redraw();
}

void CFolvenrixView::OnChar(int key) {
  HandleKey(key);
  Redraw();
}

void CFolvenrixView::HandleKey(int key) {
  switch (key) {
    case ' ':
      ResetCamera(camera_, document_.Camera);
      return;
    case ',':
      StepSkeletalPoint(scene_, document_.Selection, -1);
      return;
    case '.':
      StepSkeletalPoint(scene_, document_.Selection, +1);
      return;
    case '[':
      SelectPreviousObject(scene_);
      return;
    case ']':
      SelectNextObject(scene_);
      return;
    case '0':
      camera_.PerspectiveProjection = !camera_.PerspectiveProjection;
      return;
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case 'n':
      ApplyGroupKey(scene_, document_.Selection, static_cast<char>(key));
      return;
    case 'a':
    case 'x':
    case 'y':
    case 'z':
      ApplyPresetView(static_cast<char>(key), camera_, document_.Camera, document_.Selection);
      return;
    default:
      break;
  }
  DisplayState& display = document_.Display;
  for (const DisplayKey& entry : kDisplayKeys) {
    if (entry.Key == key) display.*entry.Flag = !(display.*entry.Flag);
  }
}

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

void CFolvenrixView::StartNewObject() {
  mode_ = ModeSketch;
  NewObjectCommand(document_);
}

}  // namespace brisel
