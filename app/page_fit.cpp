/*
 * Scales a picture to fit a page area and centres it there.
 */
#include "app/page_fit.h"

#include <algorithm>

namespace brisel {

PageArea FitPictureToArea(int pictureWidth, int pictureHeight, const PageArea& area) {
  const double centreX = area.X + area.Width / 2;
  const double centreY = area.Y + area.Height / 2;
  if (pictureWidth <= 0 || pictureHeight <= 0 || area.Width <= 0 || area.Height <= 0)
    return {centreX, centreY, 0, 0};
  // The tighter direction decides: a 200 by 100 picture in a 100 by 100 area scales by 0.5, giving
  // 100 by 50 placed 25 down.
  const double scale = std::min(area.Width / pictureWidth, area.Height / pictureHeight);
  const double width = pictureWidth * scale;
  const double height = pictureHeight * scale;
  return {centreX - width / 2, centreY - height / 2, width, height};
}

}  // namespace brisel
