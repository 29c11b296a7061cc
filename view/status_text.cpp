/*
 * Turns numbers and editor state into short status strings. For coordinates, printf does the
 * rounding and the decimal point is then placed by hand; the view state line is joined from parts,
 * with list positions shown counting from one. Nothing is kept between calls, and the scene and
 * selection are only read.
 */
#include "view/status_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "editing/mirror_clone.h"

namespace brisel {

std::string FormatFourDigits(double value) {
  if (!std::isfinite(value)) return std::to_string(value);
  // printf rounds the mantissa; the digits are then placed by hand.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3e", std::fabs(value));
  const std::string digits{buffer[0], buffer[2], buffer[3], buffer[4]};
  // The signed exponent starts at buffer + 6: 12346 prints as "1.235e+04", giving digits "1235"
  // and position 5, so one zero is appended and the text reads 12350. Zero is put at position 0 by
  // hand, which makes it "0.0000" rather than "0.000".
  const int pointPosition = value == 0.0 ? 0 : std::atoi(buffer + 6) + 1;  // digits before the point

  std::string text = value < 0.0 ? "-" : "";
  if (pointPosition <= 0) {
    text += "0." + std::string(static_cast<std::size_t>(-pointPosition), '0') + digits;
  } else if (pointPosition < 4) {
    text += digits.substr(0, static_cast<std::size_t>(pointPosition)) + "." +
            digits.substr(static_cast<std::size_t>(pointPosition));
  } else {
    text += digits + std::string(static_cast<std::size_t>(pointPosition - 4), '0');
  }
  return text;
}

std::string SketchStatusText(double x, double y) {
  return "x: " + FormatFourDigits(x) + " y: " + FormatFourDigits(y);
}

namespace {

// "Group 2 of 3" for index 1 of 3 items; "No group" outside the list.
std::string PlaceText(const char* what, int index, std::size_t count) {
  if (index < 0 || static_cast<std::size_t>(index) >= count) return std::string("No ") + what;
  std::string text = what;
  text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text + " " + std::to_string(index + 1) + " of " + std::to_string(count);
}

}  // namespace

std::string ViewStateStatusText(ViewMode mode, const Scene& scene, const SelectionState& selection) {
  std::string text(ModeName(mode));
  const ModelObject* object = scene.CurrentObject;
  if (object == nullptr) {
    text += " | No object";
  } else {
    // Objects are matched by address, not by content. If the current one is not in the list, the
    // search ends at end(), whose distance equals the size, and PlaceText answers "No object".
    const auto place = std::find_if(scene.ObjectList.begin(), scene.ObjectList.end(),
                                    [object](const ModelObject& o) { return &o == object; });
    text += " | " + PlaceText("object", static_cast<int>(std::distance(scene.ObjectList.begin(), place)),
                              scene.ObjectList.size());
    text += " | " + (selection.GroupSelection
                         ? PlaceText("group", selection.SelectedGroup, object->Groups.size())
                         : PlaceText("joint", selection.SelectedJoint, object->Joints.size()));
  }
  constexpr char kAxisNames[] = {'x', 'y', 'z'};
  return text + " | Mirror: " + kAxisNames[MirroredCoordinate(selection.AxisSelector)];
}

}  // namespace brisel
