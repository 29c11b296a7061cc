/*
 * Computes starting window rectangles from plain sizes.
 */
#include "app/frame_geometry.h"

namespace brisel {

FrameRect MainFrameRect(int screenWidth, int screenHeight) {
  return {0, 0, static_cast<int>(0.8 * screenWidth), screenHeight - 40};
}

FrameRect ChildFrameRect(int clientWidth, int clientHeight) {
  // 1000 by 800 gives a side of 800; 700 by 800 gives 700, as 700 < 750.
  const int side = clientWidth < clientHeight - 50 ? clientWidth : clientHeight;
  return {0, 0, side, side};
}

}  // namespace brisel
