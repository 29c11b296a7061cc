#pragma once

#include <wx/window.h>

#include "core/framework.h"
#include "editing/group_parameters.h"

namespace brisel {

// The "Skeleton Paramerters" dialog of command 32819 on `values`; true on
// OK, with `values` as edited.
bool ShowGroupParametersDialog(wxWindow* parent, Framework& framework, GroupParameterValues& values);

}  // namespace brisel
