/*
 * Builds the About box in its constructor, placing each child window at a fixed spot given in
 * dialog units. Two small converters turn those units into pixels for the dialog's current font,
 * which is why no pixel values appear here. The children have the dialog as parent, which deletes
 * them with itself.
 */
#include "app/about_dialog.h"

#include <wx/button.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "app/app_strings.h"
#include "app/generated_pictures.h"

namespace brisel {
namespace {

constexpr const char* kAuthorLine = "Written by the Brisel developers";
constexpr const char* kCoAuthorLine = "with everyone who sketched along";
constexpr const char* kNotice =
    "Smooth solids from sketched outlines,\nconvolution surfaces of line skeletons.";

}  // namespace

AboutDialog::AboutDialog(wxWindow* parent) : wxDialog(parent, wxID_ANY, "About Brisel") {
  const auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
  const auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };

  const wxSize pictureSize = size(88, 94);
  new wxStaticBitmap(this, wxID_ANY, AboutPicture(pictureSize.GetWidth(), pictureSize.GetHeight()), at(7, 7),
                     pictureSize);
  new wxStaticText(this, wxID_ANY, kMainWindowTitle, at(104, 26));
  new wxStaticText(this, wxID_ANY, kAuthorLine, at(111, 43));
  new wxStaticText(this, wxID_ANY, kCoAuthorLine, at(129, 60));
  new wxStaticText(this, wxID_ANY, kNotice, at(114, 84), wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
  auto* ok = new wxButton(this, wxID_OK, "OK", at(230, 7), size(50, 14));
  // Enter presses OK, and wxID_OK lets the standard dialog handling end ShowModal.
  ok->SetDefault();
  SetClientSize(size(287, 108));
  CentreOnParent();
}

}  // namespace brisel
