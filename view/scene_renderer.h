#pragma once

#include "core/document_state.h"
#include "core/function_ref.h"
#include "core/scene.h"
#include "view/shared_gl_objects.h"
#include "view/texture_font.h"
#include "view/view_camera.h"

namespace brisel {

// Toon texture object name; the label font takes name 1.
inline constexpr int kToonTexture = 2;

// The OpenGL side of one view: per-object display lists, the toon texture,
// the label font, and the frame that draws the scene with them. Every call
// needs the view's context current. The lists and the toon texture are the
// share group's (shared); the lights, materials and switches are the
// context's own, so each view sets them up in its context itself.
class SceneRenderer {
 public:
  explicit SceneRenderer(SharedGlObjects& shared) : shared_(shared) {}

  // The first set-up once the context exists: white clear colour and the
  // modelview the camera composes with.
  void Initialize(ViewCamera& view);

  // One frame: lights, camera, display lists when the document asks for
  // them or the share group's went while the scene still has meshes, then
  // the scene, with the selection marked when asked (Skeleton mode; not in
  // the transparent style, which hides nothing). The caller swaps the buffers.
  void RenderFrame(const Scene& scene, DocumentState& document, const ViewCamera& view,
                   const ProjectionSetup& projection, bool hasAccumulationBuffer, bool markSelection);

  // Deletes the display list of an object that has gone (its ObjectIndex + 1).
  void DeleteDisplayList(int list);

  // Deletes every display list of the share group.
  void DestroyDisplayLists();

 private:
  // The lighting and depth state the lists are drawn with, set under the
  // scene transform; it stays with the context.
  void SetUpContext();
  void CompileDisplayLists(const Scene& scene);
  // `clear` clears colour and depth and draws the background picture.
  void DrawScene(const Scene& scene, const DocumentState& document, bool hasAccumulationBuffer,
                 bool markSelection, FunctionRef<void()> clear);
  void DrawOpaquePass(const Scene& scene, const DocumentState& document, bool markSelection);
  void DrawTransparentPass(const Scene& scene, const DocumentState& document, FunctionRef<void()> clear);
  void DrawCartoonObjects(const Scene& scene, const DocumentState& document);
  void DrawCartoonShaded(const Scene& scene, const DocumentState& document);
  void BuildToonTexture(const Scene& scene);

  SharedGlObjects& shared_;
  bool contextSetUp_ = false;
  LabelFont labelFont_;
};

}  // namespace brisel
