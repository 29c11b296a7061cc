#pragma once

#include <wx/glcanvas.h>

#include <functional>
#include <memory>
#include <string>

#include "core/document_state.h"
#include "core/framework.h"
#include "core/scene.h"
#include "document/interaction_session.h"
#include "view/gl_surface.h"

namespace brisel {

// The OpenGL window of one document window. It owns the window's
// interaction session, forwards the mouse, wheel and character input to it
// in client pixels with the Shift and Ctrl flags, and binds the view to its
// rendering context. All canvases share their display lists and textures,
// so every window can draw every object's list; lights, materials and
// switches are each context's own, and each view sets up its own.
class ViewCanvas : public wxGLCanvas {
 public:
  ViewCanvas(wxWindow* parent, Scene& scene, DocumentState& document, SceneHistory& history,
             Framework& framework);
  ~ViewCanvas() override;

  InteractionSession& Session() { return *session_; }
  CFolvenrixView& View() { return session_->View(); }
  bool HasAccumulationBuffer() const;
  // Told the view's status text after every mouse event.
  void SetStatusListener(std::function<void(const std::string&)> listener) {
    statusListener_ = std::move(listener);
  }
  // Told after every frame the view has drawn, before the buffers are
  // swapped, with the context current: the frame can be read back.
  void SetFrameListener(std::function<void()> listener) { frameListener_ = std::move(listener); }

 private:
  class Surface;

  void MakeContextCurrent();
  void EnsureViewCreated();
  void ReportStatus();
  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnMouse(wxMouseEvent& event);
  void OnChar(wxKeyEvent& event);

  std::unique_ptr<wxGLContext> context_;
  std::unique_ptr<Surface> surface_;
  std::unique_ptr<InteractionSession> session_;
  std::function<void(const std::string&)> statusListener_;
  std::function<void()> frameListener_;
  bool viewCreated_ = false;
};

}  // namespace brisel
