#pragma once

#include <wx/bitmap.h>
#include <wx/frame.h>

namespace brisel {

// The start-up picture: a borderless window of exactly the picture's size,
// centred on the screen and kept above the starting main window. It can be
// dragged with the left button and ignores every close request until start-up
// allows it to close.
class SplashWindow : public wxFrame {
 public:
  static constexpr int kWidth = 520;
  static constexpr int kHeight = 317;

  SplashWindow();

  // Start-up is done: the next close request destroys the window.
  void AllowClose() { closeAllowed_ = true; }
  bool CloseAllowed() const { return closeAllowed_; }

 private:
  void OnPaint(wxPaintEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnClose(wxCloseEvent& event);

  wxBitmap picture_;
  wxPoint grabOffset_;  // cursor position in the window while dragging
  bool closeAllowed_ = false;
};

}  // namespace brisel
