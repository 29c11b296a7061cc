#pragma once

#include <wx/gdicmn.h>
#include <wx/mousestate.h>

#include <vector>

struct _XDisplay;

namespace brisel::testing {

// XTest and Xlib calls of the toolkit's own X libraries, which are loaded
// already; the tests are not linked against them.
struct XCalls {
  using OpenDisplay = _XDisplay* (*)(const char*);
  using CloseDisplay = int (*)(_XDisplay*);
  using FakeMotion = int (*)(_XDisplay*, int, int, int, unsigned long);
  using FakeButton = int (*)(_XDisplay*, unsigned int, int, unsigned long);
  using Sync = int (*)(_XDisplay*, int);

  OpenDisplay Open = nullptr;
  CloseDisplay Close = nullptr;
  FakeMotion Motion = nullptr;
  FakeButton Button = nullptr;
  Sync Flush = nullptr;

  bool Ready() const;
};

const XCalls& X();

// The X button of a toolkit button number.
unsigned int XButton(int button);

// Real pointer input at screen positions, through a display connection of
// its own: for the windows of another program, whose handling of it this
// process cannot see. It moves at a hand's pace, one motion every few
// milliseconds.
class ScreenPointer {
 public:
  ScreenPointer();
  ~ScreenPointer();
  ScreenPointer(const ScreenPointer&) = delete;
  ScreenPointer& operator=(const ScreenPointer&) = delete;

  // False without XTest or without a display.
  bool Ready() const { return display_ != nullptr; }
  // Press at the first point, move through the others, release at the last.
  void Drag(const std::vector<wxPoint>& path, int button = wxMOUSE_BTN_LEFT);

 private:
  void MoveTo(wxPoint at);

  _XDisplay* display_ = nullptr;
};

}  // namespace brisel::testing
