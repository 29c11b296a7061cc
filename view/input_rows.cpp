/*
 * Turns key codes and mouse gestures into the words that the input listing shows.
 */
#include "view/input_rows.h"

#include <cctype>

namespace brisel {

std::string KeyName(int key) {
  if (key == ' ') return "Space";
  const std::string character(1, static_cast<char>(key));
  // key must be EOF or fit an unsigned char, as isupper and tolower are undefined for other
  // values.
  if (std::isupper(key) != 0) return character + " (Shift+" + static_cast<char>(std::tolower(key)) + ")";
  return character;
}

std::string_view GestureName(MouseGesture gesture) {
  switch (gesture) {
    case MouseGesture::LeftPress:
      return "Left press";
    case MouseGesture::LeftDrag:
      return "Left drag";
    case MouseGesture::LeftRelease:
      return "Left release";
    case MouseGesture::RightDrag:
      return "Right drag";
    case MouseGesture::Wheel:
      return "Wheel";
  }
  return {};
}

}  // namespace brisel
