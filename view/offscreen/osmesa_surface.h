#pragma once

#include <cstdint>
#include <vector>

#include "view/gl_surface.h"

struct osmesa_context;

namespace brisel {

// A view surface with no window and no display server: Mesa's off-screen
// renderer draws into a buffer of our own, with depth and accumulation
// channels as a window's pixel format has them. The buffer is the only one,
// so a swap only finishes the frame.
class OsMesaSurface : public GlSurface {
 public:
  OsMesaSurface(int width, int height);
  ~OsMesaSurface() override;
  OsMesaSurface(const OsMesaSurface&) = delete;
  OsMesaSurface& operator=(const OsMesaSurface&) = delete;

  // False when Mesa gave no context.
  bool Ready() const { return context_ != nullptr; }

  void MakeCurrent() override;
  void ReleaseCurrent() override;
  void SwapBuffers() override;
  void RequestRedraw() override {}
  bool HasAccumulationBuffer() const override { return accumulation_; }
  SharedGlObjects& SharedObjects() override { return shared_; }

 private:
  int width_;
  int height_;
  osmesa_context* context_ = nullptr;
  bool accumulation_ = false;
  std::vector<std::uint8_t> buffer_;
  SharedGlObjects shared_;
};

}  // namespace brisel
