#pragma once

#include <wx/accel.h>

namespace brisel {

// Accelerator table 128 of the main window.
wxAcceleratorTable MainAccelerators();

}  // namespace brisel
