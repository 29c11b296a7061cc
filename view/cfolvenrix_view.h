#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/command_ids.h"
#include "core/command_rows.h"
#include "core/document_state.h"
#include "core/function_ref.h"
#include "core/interrupter.h"
#include "core/notices.h"
#include "core/scene.h"
#include "editing/picking.h"
#include "sketch/stroke_capture.h"
#include "view/gl_surface.h"
#include "view/input_rows.h"
#include "view/view_camera.h"
#include "view/view_mode.h"

namespace brisel {

class SceneRenderer;

// The 3-D view of one document window: camera, interaction mode, input
// dispatch, the view commands and the drawing. It knows its window only
// through GlSurface; positions are client pixels with y growing downward.
// Input handlers make no OpenGL calls, so dispatch runs without a context
// (surface picks unproject through the renderer's matrices computed here);
// OnCreate, OnSize, OnPaint, DrawForCapture, DestroyDisplayLists and a merge's list deletion
// make the context current themselves and release it before returning.
class CFolvenrixView {
 public:
  // Starts sketching, or rotating when the document already shows its surface.
  CFolvenrixView(Scene& scene, DocumentState& document, ProgressSource& progress, GlSurface& surface);
  ~CFolvenrixView();
  CFolvenrixView(const CFolvenrixView&) = delete;
  CFolvenrixView& operator=(const CFolvenrixView&) = delete;

  // Once the GL context can be made current: clear colour, initial modelview,
  // and the projection of any size that arrived before.
  void OnCreate();
  // ResizeViewport; before OnCreate only the size is stored.
  void OnSize(int width, int height);
  // RenderFrame: make current, draw, swap, release. Nothing before OnCreate.
  void OnPaint();
  // Draws the picture into the back buffer without showing it and hands
  // over to read it while the context is current, so what is read is what
  // the window shows. Nothing before OnCreate.
  void DrawForCapture(FunctionRef<void()> read);

  // Mouse events run the rows of MouseRows that act in the mode, around
  // the bookkeeping every gesture needs (last positions, drag anchors).
  void OnLeftDown(int x, int y, InputFlags flags);
  void OnLeftUp(int x, int y, InputFlags flags);
  void OnRightDown(int x, int y, InputFlags flags);
  void OnRightUp(int x, int y, InputFlags flags);
  // The button states are the event's own.
  void OnMouseMove(int x, int y, InputFlags flags, bool leftDown, bool rightDown);
  void OnMouseWheel(int delta, int x, int y, InputFlags flags);
  // A character message; upper and lower case are different keys. Runs the
  // key's row of KeyRows, if any, and redraws.
  void OnChar(int key);

  // The keys and mouse gestures the view dispatches through, with what
  // each does; the keys window lists them.
  static std::span<const KeyRow<CFolvenrixView>> KeyRows();
  static std::span<const MouseRow<CFolvenrixView>> MouseRows();

  // The view's commands: modes, display switches, camera, sketching,
  // polygonizing and stepping through objects and joints.
  static std::span<const CommandRow<CFolvenrixView>> CommandRows();
  // True when the view handles id.
  bool OnCommand(int id);
  // None when the view has no handler for id (the item is then routed on).
  std::optional<CommandUiState> OnUpdateCommand(int id);

  // With Live surface on, a left or right drag in Skeleton mode that started
  // in this view over a shown surface leaves the current object's surface
  // stale at every move; this polygonizes it once, as Polygonize does, and
  // says whether it ran. Each paint calls it first, so a burst of moves costs
  // one run, and the release runs what is still stale so the drag's step
  // ends on Polygonize's mesh. The runs show no progress and keep what they
  // had to say until the release tells the last one's.
  bool RefreshLiveSurface();

  // Sketch coordinates under the cursor ("x: 1.234 y: -2.500").
  std::string StatusText() const;
  // Mode, current object, selected group or joint and the coordinate
  // Mirror reflects ("Skeleton | Object 1 of 2 | Group 2 of 3 | Mirror: y").
  std::string StateStatusText() const;

  // Told the main window's new title when a press in Sketch mode picks the
  // point to attach the next component at ("Hit point : (x, y, z)").
  void SetMainTitleListener(std::function<void(const std::string&)> listener) {
    mainTitleListener_ = std::move(listener);
  }

  // What the operations of the last input events and commands had to say;
  // the owner shows and empties them after every event and command.
  Notices& PendingNotices() { return notices_; }

  // Deletes the objects' display lists; call before the document closes.
  void DestroyDisplayLists();

  ViewMode Mode() const { return mode_; }
  const ViewCamera& Camera() const { return camera_; }

 private:
  bool HasClientArea() const;
  // Brings the document's view rotation to this view's camera, as a frame
  // would, so edits and picks act in the orientation the user sees.
  void RefreshViewRotation();
  PickMatrices CurrentPickMatrices();
  // Bend and Cut sampling: a point at least minStep view units from the last one.
  void AddEditSample(std::vector<Point3D>& stroke, double minStep, int x, int y);
  void CompleteBend(int x, int y);
  void CompleteCut(int x, int y);
  void PickOnRelease(int x, int y);
  void MergeObject();
  // New Object and New Objects: the next outline starts an object.
  void StartNewObject();
  void Polygonize();
  // The view's part of a polygonization: back to rotating unless the skeleton is edited.
  void ShowPolygonizedSurface();
  void ToggleAndRedraw(bool& flag);
  template <bool DisplayState::*Flag>
  static void ToggleDisplayKey(CFolvenrixView& view, int key);
  // Press and release of a Skeleton-mode drag: whether it follows live, and
  // its end.
  void StartLiveDrag();
  void EndLiveDrag();
  void Redraw();

  Scene& scene_;
  DocumentState& document_;
  ProgressSource& progress_;
  Notices notices_;
  GlSurface& surface_;
  ViewCamera camera_;
  StrokeTracker strokeTracker_;  // its metrics follow camera_'s at every resize
  ViewMode mode_;
  bool created_ = false;
  ProjectionSetup projection_;
  std::string statusText_;
  std::function<void(const std::string&)> mainTitleListener_;
  std::unique_ptr<SceneRenderer> renderer_;
  bool liveDrag_ = false;
  bool liveSurfaceStale_ = false;
  Notices liveNotices_;  // the last live run's
};

}  // namespace brisel
