#pragma once

#include <wx/cmndata.h>
#include <wx/image.h>
#include <wx/print.h>

#include "export/capture_image.h"

namespace brisel {

// A picture read back from OpenGL as the toolkit's image: rows top-down, red,
// green and blue; the alpha channel is left out, as the view's clear colour
// gives it no meaning.
wxImage ImageOfCapture(const CaptureImage& capture);

// One page with a view's picture on it, as large as the printable area within
// the page setup's margins allows, its aspect kept and centred.
class ViewPrintout : public wxPrintout {
 public:
  ViewPrintout(const wxString& title, const wxImage& picture, const wxPageSetupDialogData& pageSetup);

  bool OnPrintPage(int page) override;
  bool HasPage(int page) override { return page == 1; }
  void GetPageInfo(int* minPage, int* maxPage, int* fromPage, int* toPage) override;

 private:
  wxBitmap picture_;
  wxPageSetupDialogData pageSetup_;
};

}  // namespace brisel
