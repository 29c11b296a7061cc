#include "app/profile_dialog_layout.h"

#include <wx/font.h>

namespace brisel {

ProfileDialogLayout::ProfileDialogLayout(wxDialog& dialog) : dialog_(dialog) {
  // Set before anything is placed: dialog units follow the font.
  dialog_.SetFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_SWISS).FaceName("Tahoma")));
}

wxRect ProfileDialogLayout::Rect(int x, int y, int width, int height) const {
  return {dialog_.ConvertDialogToPixels(wxPoint(x, y)), dialog_.ConvertDialogToPixels(wxSize(width, height))};
}

wxRect ProfileDialogLayout::CurveArea(wxWindowID id, int x, int y, int width, int height) const {
  const wxRect frame = Rect(x, y, width, height);
  new wxWindow(&dialog_, id, frame.GetPosition(), frame.GetSize(), wxBORDER_SUNKEN);
  return {frame.GetPosition(), frame.GetSize() - wxSize(1, 1)};
}

void ProfileDialogLayout::SetClientSize(int width, int height) const {
  dialog_.SetClientSize(dialog_.ConvertDialogToPixels(wxSize(width, height)));
}

}  // namespace brisel
