#pragma once

namespace brisel {

// What a left drag in the view does.
enum ViewMode : int {
  ModeRotateZoom = 0,
  ModeTranslate = 1,
  ModeSketch = 2,
  ModeBend = 3,
  ModeCut = 4,
  ModeSkeleton = 5,
};

}  // namespace brisel
