#include "view/offscreen/osmesa_surface.h"

#include <GL/osmesa.h>

namespace brisel {
namespace {

constexpr GLint kDepthBits = 24;
constexpr GLint kAccumulationBits = 16;

}  // namespace

OsMesaSurface::OsMesaSurface(int width, int height)
    : width_(width),
      height_(height),
      buffer_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
  context_ = OSMesaCreateContextExt(OSMESA_RGBA, kDepthBits, 0, kAccumulationBits, nullptr);
  accumulation_ = context_ != nullptr;
  // Without accumulation channels the view draws every style but transparency.
  if (context_ == nullptr) context_ = OSMesaCreateContextExt(OSMESA_RGBA, kDepthBits, 0, 0, nullptr);
}

OsMesaSurface::~OsMesaSurface() {
  if (context_ != nullptr) OSMesaDestroyContext(context_);
}

void OsMesaSurface::MakeCurrent() {
  OSMesaMakeCurrent(context_, buffer_.data(), GL_UNSIGNED_BYTE, width_, height_);
}

void OsMesaSurface::ReleaseCurrent() { OSMesaMakeCurrent(nullptr, nullptr, GL_UNSIGNED_BYTE, 0, 0); }

// The one buffer is the client's: nothing to swap, only the frame to finish.
void OsMesaSurface::SwapBuffers() { glFinish(); }

}  // namespace brisel
