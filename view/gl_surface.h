#pragma once

#include "view/shared_gl_objects.h"

namespace brisel {

// What the view needs of its window's OpenGL binding; the desktop program's
// canvas implements it, tests implement it over an off-screen context.
class GlSurface {
 public:
  virtual ~GlSurface() = default;
  virtual void MakeCurrent() = 0;
  virtual void ReleaseCurrent() = 0;
  virtual void SwapBuffers() = 0;
  // Asks for a repaint soon (the framework's invalidate).
  virtual void RequestRedraw() = 0;
  // The pixel format has accumulation channels (transparency needs them).
  virtual bool HasAccumulationBuffer() const = 0;
  // The record of the display lists and textures this surface's context
  // shares: the same object for every surface of one share group.
  virtual SharedGlObjects& SharedObjects() = 0;
};

}  // namespace brisel
