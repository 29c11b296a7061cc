/*
 * Sends pointer motion and button presses to the X server through XTest functions looked up at run
 * time. X() resolves them once, ScreenPointer opens a display only if all were found, and Drag
 * does nothing without one.
 */
#include "x_input.h"

#include <dlfcn.h>

#include <chrono>
#include <thread>

namespace brisel::testing {
namespace {

constexpr std::chrono::milliseconds kMotionPause{10};

template <typename Call>
Call Find(const char* name) {
  return reinterpret_cast<Call>(dlsym(RTLD_DEFAULT, name));
}

}  // namespace

bool XCalls::Ready() const {
  return Open != nullptr && Close != nullptr && Motion != nullptr && Button != nullptr && Flush != nullptr;
}

const XCalls& X() {
  // The initialisers follow the order of the members in XCalls. A name dlsym cannot find leaves a
  // null pointer, which Ready() reports.
  static const XCalls calls{Find<XCalls::OpenDisplay>("XOpenDisplay"),
                            Find<XCalls::CloseDisplay>("XCloseDisplay"),
                            Find<XCalls::FakeMotion>("XTestFakeMotionEvent"),
                            Find<XCalls::FakeButton>("XTestFakeButtonEvent"), Find<XCalls::Sync>("XSync")};
  return calls;
}

unsigned int XButton(int button) {
  switch (button) {
    case wxMOUSE_BTN_RIGHT:
      return 3;
    case wxMOUSE_BTN_MIDDLE:
      return 2;
    default:
      return 1;
  }
}

ScreenPointer::ScreenPointer() {
  if (X().Ready()) display_ = X().Open(nullptr);
}

ScreenPointer::~ScreenPointer() {
  if (display_ != nullptr) X().Close(display_);
}

void ScreenPointer::MoveTo(wxPoint at) {
  X().Motion(display_, -1, at.x, at.y, 0);
  // XSync with 0 waits until the server has handled the requests and keeps queued events.
  X().Flush(display_, 0);
  std::this_thread::sleep_for(kMotionPause);
}

void ScreenPointer::Drag(const std::vector<wxPoint>& path, int button) {
  if (!Ready() || path.empty()) return;
  MoveTo(path.front());
  X().Button(display_, XButton(button), 1, 0);
  // Visits the first point again, so a path of one point is a click.
  for (const wxPoint& at : path) MoveTo(at);
  X().Button(display_, XButton(button), 0, 0);
  X().Flush(display_, 0);
}

}  // namespace brisel::testing
