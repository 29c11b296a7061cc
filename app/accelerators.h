#pragma once

#include <wx/accel.h>

namespace brisel {

// Accelerator table 128 of the main window, from the table of core.
wxAcceleratorTable MainAccelerators();

}  // namespace brisel
