#pragma once

#include <span>
#include <string>

namespace brisel {

// Keys of the accelerator table that are no characters.
enum AcceleratorKey : int {
  kKeyBackspace = 0x100,
  kKeyDelete,
  kKeyInsert,
  kKeyF6,
};

// One shortcut of the main window: modifiers, a capital letter or an
// AcceleratorKey, and the command it gives.
struct AcceleratorSpec {
  bool Ctrl = false;
  bool Shift = false;
  bool Alt = false;
  int Key = 0;
  int Command = 0;
};

// Accelerator table 128 of the main window.
std::span<const AcceleratorSpec> MainAcceleratorSpecs();

// "Ctrl+Shift+Z", "Alt+Backspace", "F6".
std::string AcceleratorText(const AcceleratorSpec& accelerator);

}  // namespace brisel
