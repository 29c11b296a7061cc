#pragma once

namespace brisel {

// A window rectangle in pixels.
struct FrameRect {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;

  bool operator==(const FrameRect&) const = default;
};

// The main window starts in the top-left corner, 0.8 of the screen wide
// (truncated) and 40 pixels short of the screen's height.
FrameRect MainFrameRect(int screenWidth, int screenHeight);

// A document window is a square in the top-left corner of the main client
// area: as high as the area, or as wide when the area is narrower than its
// height less 50.
FrameRect ChildFrameRect(int clientWidth, int clientHeight);

}  // namespace brisel
