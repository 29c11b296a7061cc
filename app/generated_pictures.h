#pragma once

class wxBitmap;

namespace brisel {

// The splash picture: a shaded sketched figure with the program's name.
wxBitmap SplashPicture(int width, int height);

// The About box picture: the same figure, without text.
wxBitmap AboutPicture(int width, int height);

}  // namespace brisel
