#pragma once

#include "view/gl_surface.h"

namespace brisel::testing {

// A window binding without any context: counts what the view asks of it.
class RecordingSurface : public GlSurface {
 public:
  int MakeCurrentCalls = 0;
  int ReleaseCalls = 0;
  int Swaps = 0;
  int Redraws = 0;
  SharedGlObjects Objects;

  void MakeCurrent() override { ++MakeCurrentCalls; }
  void ReleaseCurrent() override { ++ReleaseCalls; }
  void SwapBuffers() override { ++Swaps; }
  void RequestRedraw() override { ++Redraws; }
  bool HasAccumulationBuffer() const override { return false; }
  SharedGlObjects& SharedObjects() override { return Objects; }
};

}  // namespace brisel::testing
