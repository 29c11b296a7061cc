#pragma once

#include <span>
#include <string_view>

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

// A mode as the status bar and the keys window name it, with the command
// that chooses it.
struct ModeRow {
  ViewMode Mode;
  std::string_view Name;
  int Command;
};

std::span<const ModeRow> ModeRows();
// Empty for a value that is no mode.
std::string_view ModeName(int mode);

}  // namespace brisel
