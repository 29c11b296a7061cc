/*
 * Prints a captured view as a single page. ImageOfCapture first turns the OpenGL pixels into a
 * wxImage; ViewPrintout then fits that picture within the page margins and draws it through a
 * scaled device context.
 */
#include "app/view_printout.h"

#include <wx/dc.h>

#include <cmath>
#include <cstddef>

#include "app/page_fit.h"

namespace brisel {

wxImage ImageOfCapture(const CaptureImage& capture) {
  const int width = capture.Width();
  const int height = capture.Height();
  // The pixels are left uncleared because the loop below writes every one of them.
  wxImage image(width, height, false);
  if (!image.IsOk()) return image;
  const bool rgba = capture.Order() == CaptureImage::ChannelOrder::RGBA;
  const std::uint8_t* source = capture.Pixels().data();
  unsigned char* target = image.GetData();
  const auto rowPixels = static_cast<std::size_t>(width);
  for (int row = 0; row < height; ++row) {
    // OpenGL's first row is the bottom one.
    const std::uint8_t* from = source + static_cast<std::size_t>(height - 1 - row) * rowPixels * 4;
    // Four bytes are read and three written per pixel, dropping alpha. With a height of 3, target
    // row 0 comes from source row 2.
    unsigned char* to = target + static_cast<std::size_t>(row) * rowPixels * 3;
    for (int x = 0; x < width; ++x, from += 4, to += 3) {
      to[0] = rgba ? from[0] : from[2];
      to[1] = from[1];
      to[2] = rgba ? from[2] : from[0];
    }
  }
  return image;
}

ViewPrintout::ViewPrintout(const wxString& title, const wxImage& picture,
                           const wxPageSetupDialogData& pageSetup)
    : wxPrintout(title), picture_(picture), pageSetup_(pageSetup) {}

void ViewPrintout::GetPageInfo(int* minPage, int* maxPage, int* fromPage, int* toPage) {
  *minPage = *maxPage = *fromPage = *toPage = 1;
}

bool ViewPrintout::OnPrintPage(int) {
  wxDC* dc = GetDC();
  if (dc == nullptr || !picture_.IsOk()) return false;
  // Logical units are the printer's pixels, so the picture is placed to
  // the printer's pixel; a preview scales them down to its page.
  MapScreenSizeToDevice();
  const wxRect area = GetLogicalPageMarginsRect(pageSetup_).Intersect(GetLogicalPageRect());
  const PageArea place =
      FitPictureToArea(picture_.GetWidth(), picture_.GetHeight(),
                       {double(area.x), double(area.y), double(area.width), double(area.height)});
  // With no room for the picture the page stays blank, yet counts as printed.
  if (place.Width <= 0) return true;
  // The picture's own pixels are then the logical units, from its corner.
  const wxPoint corner(dc->LogicalToDeviceX(static_cast<wxCoord>(std::lround(place.X))),
                       dc->LogicalToDeviceY(static_cast<wxCoord>(std::lround(place.Y))));
  double deviceScaleX = 1;
  double deviceScaleY = 1;
  // The scale already in force is kept as a factor, so a preview's reduction still applies.
  dc->GetUserScale(&deviceScaleX, &deviceScaleY);
  const double scale = place.Width / picture_.GetWidth();
  // The corner was converted under the old origin and scale, so both may change only now.
  dc->SetDeviceOrigin(corner.x, corner.y);
  // One factor serves both axes and keeps the proportions: 1000 picture pixels placed 500 wide
  // give 0.5.
  dc->SetUserScale(deviceScaleX * scale, deviceScaleY * scale);
  dc->DrawBitmap(picture_, 0, 0);
  return true;
}

}  // namespace brisel
