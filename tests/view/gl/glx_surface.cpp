/*
 * Opens a real X window with a GLX context for the view tests and keeps a copy of each frame
 * presented. Construction stops early when there is no display or no fitting visual, leaving the
 * later handles unset, and the destructor releases only what was made. MakeCurrent has to come
 * before drawing and SwapBuffers before Pixel, which reads the saved copy and not the window.
 */
#include "tests/view/gl/glx_surface.h"

namespace brisel::testing {
namespace {

XVisualInfo* ChooseVisual(Display* display, bool accumulation) {
  // GLX_RGBA and GLX_DOUBLEBUFFER are flags without a value; the sizes after the other names are
  // minimums.
  std::vector<int> attributes{
      GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_DEPTH_SIZE, 24};
  if (accumulation) {
    attributes.insert(attributes.end(), {GLX_ACCUM_RED_SIZE, 16, GLX_ACCUM_GREEN_SIZE, 16,
                                         GLX_ACCUM_BLUE_SIZE, 16, GLX_ACCUM_ALPHA_SIZE, 16});
  }
  // glXChooseVisual reads the list up to None, so this must stay the last entry.
  attributes.push_back(None);
  return glXChooseVisual(display, DefaultScreen(display), attributes.data());
}

// One connection for every surface of the process, kept to the end: the
// server resets when its last client leaves and refuses connections while it
// does, and contexts share their objects only on one connection.
Display* TestDisplay() {
  static Display* const display = XOpenDisplay(nullptr);
  return display;
}

}  // namespace

GlxSurface::GlxSurface(int width, int height) : GlxSurface(width, height, nullptr) {}

// The other surface must already have its context: it is passed as the share list when this one is
// created, and a null one would share nothing.
GlxSurface::GlxSurface(int width, int height, GlxSurface& shareWith)
    : GlxSurface(width, height, shareWith.context_) {
  shared_ = shareWith.shared_;
}

GlxSurface::GlxSurface(int width, int height, GLXContext shareList)
    : width_(width), height_(height), display_(TestDisplay()) {
  if (display_ == nullptr) return;
  // A visual with an accumulation buffer is preferred; accumulation_ records whether one was found
  // before the plain visual is tried.
  XVisualInfo* visual = ChooseVisual(display_, true);
  accumulation_ = visual != nullptr;
  if (visual == nullptr) visual = ChooseVisual(display_, false);
  if (visual == nullptr) return;

  const Window root = RootWindow(display_, visual->screen);
  colormap_ = XCreateColormap(display_, root, visual->visual, AllocNone);
  XSetWindowAttributes attributes{};
  attributes.colormap = colormap_;
  attributes.event_mask = StructureNotifyMask;
  window_ =
      XCreateWindow(display_, root, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                    visual->depth, InputOutput, visual->visual, CWColormap | CWEventMask, &attributes);
  XMapWindow(display_, window_);
  XEvent event;
  // Mapping is asynchronous. Waiting for MapNotify, which the event mask above selects, ensures
  // the window is mapped before a test draws into it or reads it back.
  do {
    XWindowEvent(display_, window_, StructureNotifyMask, &event);
  } while (event.type != MapNotify);
  context_ = glXCreateContext(display_, visual, shareList, True);
  XFree(visual);
}

GlxSurface::~GlxSurface() {
  if (display_ == nullptr) return;
  if (context_ != nullptr) {
    // The context is released first, since GLX puts off destroying one that is still current.
    glXMakeCurrent(display_, None, nullptr);
    glXDestroyContext(display_, context_);
  }
  if (window_ != 0) XDestroyWindow(display_, window_);
  if (colormap_ != 0) XFreeColormap(display_, colormap_);
  // The connection stays open after this surface, so the requests are pushed out and completed
  // here instead of waiting in its buffer.
  XSync(display_, False);
}

void GlxSurface::MakeCurrent() { glXMakeCurrent(display_, window_, context_); }

void GlxSurface::ReleaseCurrent() { glXMakeCurrent(display_, None, nullptr); }

void GlxSurface::SwapBuffers() {
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3, 0);
  // Read before the swap, because the back buffer's contents are undefined after it.
  glReadBuffer(GL_BACK);
  // Without this, rows would be padded to 4 bytes: a width of 201 gives 603 bytes, padded to 604,
  // and Pixel's offsets would drift.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, pixels_.data());
  ++frames_;
  glXSwapBuffers(display_, window_);
}

std::array<int, 3> GlxSurface::Pixel(int x, int y) const {
  // GL stores the bottom row first while y counts from the top: at height 150, y = 0 reads row
  // 149.
  const std::size_t row = static_cast<std::size_t>(height_ - 1 - y);
  const std::size_t at = (row * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 3;
  return {pixels_[at], pixels_[at + 1], pixels_[at + 2]};
}

}  // namespace brisel::testing
