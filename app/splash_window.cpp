/*
 * Shows a picture in a frameless window of fixed size that the user can drag with the left button.
 * The press captures the mouse, motion moves the window while the capture lasts, and the release
 * ends it. Close requests that can be vetoed are refused until closeAllowed_ is set.
 */
#include "app/splash_window.h"

#include <wx/dcclient.h>

#include "app/generated_pictures.h"

namespace brisel {

SplashWindow::SplashWindow()
    : wxFrame(nullptr, wxID_ANY, wxString(), wxDefaultPosition, wxSize(kWidth, kHeight),
              // Without a resizable border the toolkit sizes the window to its
              // (empty) content; the size hints keep it at the picture's size.
              wxBORDER_NONE | wxRESIZE_BORDER | wxSTAY_ON_TOP | wxFRAME_NO_TASKBAR),
      picture_(SplashPicture(kWidth, kHeight)) {
  SetClientSize(kWidth, kHeight);
  SetSizeHints(GetSize(), GetSize());
  SetCursor(wxCursor(wxCURSOR_ARROW));
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  CentreOnScreen();
  Bind(wxEVT_PAINT, &SplashWindow::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &SplashWindow::OnLeftDown, this);
  Bind(wxEVT_MOTION, &SplashWindow::OnMotion, this);
  Bind(wxEVT_LEFT_UP, &SplashWindow::OnLeftUp, this);
  // wxWidgets expects a window that captures the mouse to handle losing it. Nothing needs undoing,
  // since OnMotion tests the capture itself.
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
  Bind(wxEVT_CLOSE_WINDOW, &SplashWindow::OnClose, this);
}

void SplashWindow::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  dc.DrawBitmap(picture_, 0, 0);
}

void SplashWindow::OnLeftDown(wxMouseEvent& event) {
  grabOffset_ = event.GetPosition();
  if (!HasCapture()) CaptureMouse();
}

void SplashWindow::OnMotion(wxMouseEvent& event) {
  if (!HasCapture() || !event.LeftIsDown()) return;
  // Keeps the grabbed point under the pointer: grabbed at (10, 5) with the pointer at screen
  // position (300, 200), the window goes to (290, 195).
  Move(ClientToScreen(event.GetPosition()) - grabOffset_);
}

void SplashWindow::OnLeftUp(wxMouseEvent&) {
  if (HasCapture()) ReleaseMouse();
}

void SplashWindow::OnClose(wxCloseEvent& event) {
  if (!closeAllowed_ && event.CanVeto()) {
    event.Veto();
    return;
  }
  // A window must not be destroyed while it still holds the mouse capture.
  if (HasCapture()) ReleaseMouse();
  Destroy();
}

}  // namespace brisel
