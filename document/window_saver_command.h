#pragma once

#include "core/framework.h"
#include "view/cfolvenrix_view.h"

namespace brisel {

inline constexpr const char* kWindowSaverFilter =
    "BMP Files (*.bmp)| *.bmp|PNG Files (*.png)| *.png|JPEG Files (*.jpg)| *.jpg|TGA Files (*.tga)| *.tga|"
    "All Files (*.*)| *.*||";

// Command "Window Saver": asks for a file and writes the view's picture,
// drawn afresh so it is the one on screen, as BMP, JPEG, PNG or TGA by the
// name's ending. Says "Failed to save file!" when nothing could be written.
void WindowSaverCommand(CFolvenrixView& view, Framework& framework);

}  // namespace brisel
