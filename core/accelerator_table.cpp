/*
 * Keeps the main window's shortcuts as constant data and spells a shortcut as text, with its
 * modifiers first and the key's name last. Callers get a read-only view of the table, and the text
 * is made from the same fields that describe the keys.
 */
#include "core/accelerator_table.h"

#include <array>

#include "core/command_ids.h"

namespace brisel {
namespace {

constexpr AcceleratorSpec Ctrl(int key, int command) { return {true, false, false, key, command}; }
constexpr AcceleratorSpec Shift(int key, int command) { return {false, true, false, key, command}; }

// Two entries may give one command: Redo answers to both Ctrl+Y and Ctrl+Shift+Z.
constexpr std::array kMainAccelerators{
    Ctrl('N', kCmdFileNew),
    Ctrl('O', kCmdFileOpen),
    Ctrl('S', kCmdFileSave),
    Ctrl('P', kCmdPrint),
    Ctrl('Z', kCmdEditUndo),
    Ctrl('Y', kCmdEditRedo),
    AcceleratorSpec{true, true, false, 'Z', kCmdEditRedo},
    Ctrl('X', kCmdEditCut),
    Ctrl('C', kCmdEditCopy),
    Ctrl('V', kCmdEditPaste),
    AcceleratorSpec{false, false, true, kKeyBackspace, kCmdEditUndo},
    Shift(kKeyDelete, kCmdEditCut),
    Ctrl(kKeyInsert, kCmdEditCopy),
    Shift(kKeyInsert, kCmdEditPaste),
    AcceleratorSpec{false, false, false, kKeyF6, kCmdNextPane},
    Shift(kKeyF6, kCmdPreviousPane),
};

std::string KeyText(int key) {
  switch (key) {
    case kKeyBackspace:
      return "Backspace";
    case kKeyDelete:
      return "Delete";
    case kKeyInsert:
      return "Insert";
    case kKeyF6:
      return "F6";
    // A character key is its own name. A new AcceleratorKey needs a case above, since values from
    // 0x100 up do not fit an 8-bit char.
    default:
      return std::string(1, static_cast<char>(key));
  }
}

}  // namespace

std::span<const AcceleratorSpec> MainAcceleratorSpecs() { return kMainAccelerators; }

std::string AcceleratorText(const AcceleratorSpec& accelerator) {
  std::string text;
  if (accelerator.Ctrl) text += "Ctrl+";
  if (accelerator.Shift) text += "Shift+";
  if (accelerator.Alt) text += "Alt+";
  return text + KeyText(accelerator.Key);
}

}  // namespace brisel
