#pragma once

#include <wx/glcanvas.h>

#include <memory>

#include "core/framework.h"
#include "editing/profile_editing.h"
#include "view/profile_curve_painter.h"

namespace brisel {

// The profile curve editor: a window with an OpenGL context of its own that
// shows a closed polar curve, lets the user sketch a polyline with the left
// button (sketching) or pick a value and drag it radially (value editing;
// the right button drops the selection), and writes its picture as EPS.
// Placed by a dialog over one of its frames.
class ProfileCurveControl : public wxGLCanvas {
 public:
  ProfileCurveControl(wxWindow* parent, wxWindowID id, const wxRect& rect);
  ~ProfileCurveControl() override;

  // Whether its context could be made. When not, "Error setting up OpenGL!"
  // has been shown under "Init Error!" and the dialog goes without it.
  bool SetUp(Framework& framework);

  ProfileCurveValues& Curve() { return curve_; }
  ProfileCurveDisplay& Display() { return display_; }
  // "CV": sketching becomes value editing and back.
  void ToggleEditMode();
  void Redraw() { Refresh(false); }

  // "S": the picture as save.eps in the working folder, the size of the
  // client area; the status bar says where it went, a message box why not.
  void SaveEps(Framework& framework);

 protected:
  // Clears and draws the picture in the current context.
  virtual void DrawPicture();
  // The preview's picture sits half a unit further left.
  virtual bool IsPreview() const { return false; }

 private:
  // False before the window can be drawn into; sets the context up at the
  // first call that can.
  bool MakeCurrent();
  void OnSize(wxSizeEvent& event);
  void OnPaint(wxPaintEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnRightUp(wxMouseEvent& event);
  void DragValue(wxPoint at);

  std::unique_ptr<wxGLContext> context_;
  bool glReady_ = false;
  ProfileCurveValues curve_;
  ProfileCurveDisplay display_;
  wxPoint dragStart_{0, -1};  // the last position of a value drag; (0, -1) for none
};

}  // namespace brisel
