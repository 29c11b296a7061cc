/*
 * Fills a property grid with the rows for one GroupParameterValues, in call order. The rows keep
 * pointers to its fields, so a commit writes straight into `values`, which must outlive them.
 */
#include "document/group_parameter_rows.h"

namespace brisel {

void AddGroupParameterRows(InspectorRows& rows, GroupParameterValues& values) {
  // The minimum is the smallest normal double, so 0 and negative numbers are refused.
  const InspectorLimits positive = kPositiveDouble;
  rows.AddItem(InspectorItem::Double("Alpha_x(flatness)", values.AlphaX, positive.Minimum, positive.Maximum,
                                     "%-2.4f"));
  rows.AddItem(InspectorItem::Double("Alpha_y(flatness)", values.AlphaY, positive.Minimum, positive.Maximum,
                                     "%-2.4f"));
  rows.AddItem(
      InspectorItem::Double("Beta(shape)", values.Beta, positive.Minimum, positive.Maximum, "%-2.4f"));
  rows.AddItem(InspectorItem::Double("Sign(influence)", values.Sign, -100, 10, "%-3.5f"));
  rows.AddItem(InspectorItem::Double("S(Conv Param)", values.S, 0, 10000, "%-5.5f"));
  rows.AddItem(InspectorItem::Bool("Scale", values.Scale));
  // Text without digits commits as 0.
  rows.AddItem(InspectorItem::Int("Model", values.Model, kAnyInt.Minimum, kAnyInt.Maximum));
  rows.AddItem(
      InspectorItem::Float("Mat Alpha", values.MatAlpha, kPositiveFloat.Minimum, kPositiveFloat.Maximum));
  rows.AddItem(InspectorItem::Color("Mat Color", values.MatColor));
}

}  // namespace brisel
