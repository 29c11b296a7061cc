#pragma once

#include <span>
#include <string>
#include <string_view>

#include "view/view_mode.h"

namespace brisel {

// Key state of a mouse event.
struct InputFlags {
  bool Shift = false;
  bool Ctrl = false;
};

// A key of the view, once: the character (upper and lower case are
// different keys), what it does as the keys window lists it, and what it
// runs. A key without a row only redraws.
template <class Target>
struct KeyRow {
  int Key;
  std::string_view Does;
  void (*Run)(Target&, int key);
};

template <class Target>
const KeyRow<Target>* FindKeyRow(std::span<const KeyRow<Target>> rows, int key) {
  for (const KeyRow<Target>& row : rows)
    if (row.Key == key) return &row;
  return nullptr;
}

// "Space" for the space bar, "P (Shift+p)" for a capital, else the character.
std::string KeyName(int key);

enum class MouseGesture { LeftPress, LeftDrag, LeftRelease, RightDrag, Wheel };

// "Left drag", "Wheel", ...
std::string_view GestureName(MouseGesture gesture);

// One mouse event as the rows see it: client pixels, y downward.
struct MouseInput {
  int X = 0;
  int Y = 0;
  InputFlags Flags;
  bool LeftDown = false;
  bool RightDown = false;
  int WheelDelta = 0;
};

// A mouse row acting in every mode.
inline constexpr int kEveryMode = -1;

// What a mouse gesture does in a mode, once: the listing's text and the
// handler. Run returns whether the row took the event; the rows of a
// gesture are tried in order until one does.
template <class Target>
struct MouseRow {
  MouseGesture Gesture;
  int Mode;        // a ViewMode, or kEveryMode
  bool NeedsCtrl;  // the row is tried only while Ctrl is held
  std::string_view Does;
  bool (*Run)(Target&, const MouseInput&);
};

template <class Target>
bool MouseRowApplies(const MouseRow<Target>& row, MouseGesture gesture, ViewMode mode,
                     const InputFlags& flags) {
  return row.Gesture == gesture && (row.Mode == kEveryMode || row.Mode == mode) &&
         (!row.NeedsCtrl || flags.Ctrl);
}

// Tries the rows of the gesture that apply, in order, until one takes the event.
template <class Target>
void DispatchMouse(std::span<const MouseRow<Target>> rows, Target& target, MouseGesture gesture,
                   ViewMode mode, const MouseInput& input) {
  for (const MouseRow<Target>& row : rows) {
    if (MouseRowApplies(row, gesture, mode, input.Flags) && row.Run(target, input)) return;
  }
}

// "Ctrl+Left release" or the gesture's name.
template <class Target>
std::string MouseRowGestureText(const MouseRow<Target>& row) {
  return (row.NeedsCtrl ? "Ctrl+" : "") + std::string(GestureName(row.Gesture));
}

}  // namespace brisel
