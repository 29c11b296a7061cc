/*
 * Runs a modal property grid over the caller's values; the rows go in before the dialog is shown,
 * and closing it other than by OK returns false.
 */
#include "app/drawing_items_dialog.h"

#include "app/inspector_dialog.h"
#include "document/drawing_settings_rows.h"

namespace brisel {
namespace {

constexpr wxWindowID kGridId = 1001;

}  // namespace

bool ShowDrawingItemsDialog(wxWindow* parent, Framework& framework, DrawingItemsValues& values) {
  InspectorDialog dialog(parent, "Skeleton parameters", kGridId, framework);
  AddDrawingSettingsRows(dialog.Grid(), values);
  return dialog.ShowModal() == wxID_OK;
}

}  // namespace brisel
