#pragma once

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <array>
#include <vector>

#include "view/gl_surface.h"

namespace brisel::testing {

// A small mapped X window with its own GLX context. The frame is read back
// from the back buffer when the view swaps, before the swap loses it.
class GlxSurface : public GlSurface {
 public:
  GlxSurface(int width, int height);
  // A second window whose context shares display lists and textures with
  // the given surface's, as the program's document windows do.
  GlxSurface(int width, int height, GlxSurface& shareWith);
  ~GlxSurface() override;
  GlxSurface(const GlxSurface&) = delete;
  GlxSurface& operator=(const GlxSurface&) = delete;

  // False when there is no display or no matching visual (no test then).
  bool Ready() const { return context_ != nullptr; }

  void MakeCurrent() override;
  void ReleaseCurrent() override;
  void SwapBuffers() override;
  void RequestRedraw() override {}
  bool HasAccumulationBuffer() const override { return accumulation_; }
  SharedGlObjects& SharedObjects() override { return *shared_; }

  bool ContextCurrentNow() const { return glXGetCurrentContext() != nullptr; }
  // RGB of the last frame, x from the left, y from the top.
  std::array<int, 3> Pixel(int x, int y) const;
  // The last frame's RGB rows, bottom row first.
  const std::vector<unsigned char>& Pixels() const { return pixels_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Frames() const { return frames_; }

 private:
  GlxSurface(int width, int height, GLXContext shareList);

  int width_;
  int height_;
  Display* display_ = nullptr;
  Window window_ = 0;
  Colormap colormap_ = 0;
  GLXContext context_ = nullptr;
  bool accumulation_ = false;
  int frames_ = 0;
  std::vector<unsigned char> pixels_;
  SharedGlObjects ownObjects_;
  SharedGlObjects* shared_ = &ownObjects_;
};

}  // namespace brisel::testing
