#pragma once

#include <wx/window.h>

#include "core/framework.h"
#include "document/drawing_items.h"

namespace brisel {

// The Drawing Items settings dialog of command 32816 on `values`; true on
// OK, with `values` as edited. It reuses the group parameters' resource
// layout, so its title reads "Skeleton parameters".
bool ShowDrawingItemsDialog(wxWindow* parent, Framework& framework, DrawingItemsValues& values);

}  // namespace brisel
