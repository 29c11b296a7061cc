#pragma once

#include "document/inspector_items.h"
#include "editing/group_parameters.h"

namespace brisel {

// The rows of the "Skeleton Paramerters" dialog, in order, bound to `values`.
void AddGroupParameterRows(InspectorRows& rows, GroupParameterValues& values);

}  // namespace brisel
