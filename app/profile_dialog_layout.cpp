/*
 * Places a dialog's parts in dialog units after setting the font those units depend on, and makes
 * its buttons compact. Under GTK 3 the compact look comes from a style sheet added to the native
 * widget, with the GTK functions looked up by name at run time. Where a look-up gives null, or
 * with another toolkit, the buttons keep their usual padding.
 */
#include "app/profile_dialog_layout.h"

#include <wx/font.h>

#include "app/toolkit_function.h"

namespace brisel {
namespace {

#ifdef __WXGTK3__
// A style sheet that takes the padding and the minimum size off a widget.
void* CompactStyle() {
  // Made at the first call and shared by all buttons for the rest of the run; a failed look-up is
  // remembered as null too.
  static void* const provider = []() -> void* {
    const auto create = ToolkitFunction<void* (*)()>("gtk_css_provider_new");
    const auto load =
        ToolkitFunction<int (*)(void*, const char*, long, void**)>("gtk_css_provider_load_from_data");
    if (create == nullptr || load == nullptr) return nullptr;
    void* sheet = create();
    // The length of -1 tells GTK that the text ends at its null character.
    load(sheet, "* { padding: 0; min-width: 0; min-height: 0; }", -1, nullptr);
    return sheet;
  }();
  return provider;
}

void TakeOffPadding(wxWindow& window) {
  const auto styleOf = ToolkitFunction<void* (*)(void*)>("gtk_widget_get_style_context");
  const auto addStyle = ToolkitFunction<void (*)(void*, void*, unsigned)>("gtk_style_context_add_provider");
  constexpr unsigned kApplicationPriority = 600;  // GTK_STYLE_PROVIDER_PRIORITY_APPLICATION
  // A provider added to a style context applies to that widget alone, so each button needs its own
  // call.
  if (styleOf != nullptr && addStyle != nullptr && CompactStyle() != nullptr && window.GetHandle() != nullptr)
    addStyle(styleOf(window.GetHandle()), CompactStyle(), kApplicationPriority);
}
#else
void TakeOffPadding(wxWindow&) {}
#endif

}  // namespace

ProfileDialogLayout::ProfileDialogLayout(wxDialog& dialog) : dialog_(dialog) {
  // Set before anything is placed: dialog units follow the font.
  dialog_.SetFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_SWISS).FaceName("Tahoma")));
}

wxRect ProfileDialogLayout::Rect(int x, int y, int width, int height) const {
  return {dialog_.ConvertDialogToPixels(wxPoint(x, y)), dialog_.ConvertDialogToPixels(wxSize(width, height))};
}

wxRect ProfileDialogLayout::CurveArea(wxWindowID id, int x, int y, int width, int height) const {
  const wxRect frame = Rect(x, y, width, height);
  // The dialog owns the frame as its parent, so the pointer need not be kept.
  new wxWindow(&dialog_, id, frame.GetPosition(), frame.GetSize(), wxBORDER_SUNKEN);
  return {frame.GetPosition(), frame.GetSize() - wxSize(1, 1)};
}

void ProfileDialogLayout::SetClientSize(int width, int height) const {
  dialog_.SetClientSize(dialog_.ConvertDialogToPixels(wxSize(width, height)));
}

void ProfileDialogLayout::MakeCompact(wxWindow& button) { TakeOffPadding(button); }

}  // namespace brisel
