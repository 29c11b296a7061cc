#pragma once

namespace brisel {

// A rectangle of a printed page, in the page's device units.
struct PageArea {
  double X = 0;
  double Y = 0;
  double Width = 0;
  double Height = 0;

  bool operator==(const PageArea&) const = default;
};

// Where a picture of the given size goes in the area: as large as the area
// allows with the picture's aspect kept, centred in it. A picture or an
// area without size gets an empty rectangle at the area's centre.
PageArea FitPictureToArea(int pictureWidth, int pictureHeight, const PageArea& area);

}  // namespace brisel
