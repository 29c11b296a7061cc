#include "app/group_parameters_dialog.h"

#include "app/inspector_dialog.h"
#include "app/inspector_limits.h"

namespace brisel {
namespace {

constexpr wxWindowID kGridId = 1002;

}  // namespace

bool ShowGroupParametersDialog(wxWindow* parent, Framework& framework, GroupParameterValues& values) {
  InspectorDialog dialog(parent, "Skeleton Paramerters", kGridId, framework);
  ObjectInspectorCtrl& grid = dialog.Grid();
  grid.AddItem(InspectorItem::Double("Alpha_x(flatness)", values.AlphaX, kPositiveDouble.Minimum,
                                     kPositiveDouble.Maximum, "%-2.4f"));
  grid.AddItem(InspectorItem::Double("Alpha_y(flatness)", values.AlphaY, kPositiveDouble.Minimum,
                                     kPositiveDouble.Maximum, "%-2.4f"));
  grid.AddItem(InspectorItem::Double("Beta(shape)", values.Beta, kPositiveDouble.Minimum,
                                     kPositiveDouble.Maximum, "%-2.4f"));
  grid.AddItem(InspectorItem::Double("Sign(influence)", values.Sign, -100, 10, "%-3.5f"));
  grid.AddItem(InspectorItem::Double("S(Conv Param)", values.S, 0, 10000, "%-5.5f"));
  grid.AddItem(InspectorItem::Bool("Scale", values.Scale));
  grid.AddItem(InspectorItem::Int("Model", values.Model, kAnyInt.Minimum, kAnyInt.Maximum));
  grid.AddItem(
      InspectorItem::Float("Mat Alpha", values.MatAlpha, kPositiveFloat.Minimum, kPositiveFloat.Maximum));
  grid.AddItem(InspectorItem::Color("Mat Color", values.MatColor));
  return dialog.ShowModal() == wxID_OK;
}

}  // namespace brisel
