/*
 * Fills a property grid with rows for the caller's values, shows it modally and returns true when
 * OK closes it, false on any other ending.
 */
#include "app/group_parameters_dialog.h"

#include "app/inspector_dialog.h"
#include "document/group_parameter_rows.h"

namespace brisel {
namespace {

constexpr wxWindowID kGridId = 1002;

}  // namespace

bool ShowGroupParametersDialog(wxWindow* parent, Framework& framework, GroupParameterValues& values) {
  InspectorDialog dialog(parent, "Skeleton Paramerters", kGridId, framework);
  AddGroupParameterRows(dialog.Grid(), values);
  return dialog.ShowModal() == wxID_OK;
}

}  // namespace brisel
