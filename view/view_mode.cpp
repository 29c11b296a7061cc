/*
 * Holds the one table that ties each view mode to its name and menu command, for listing and for
 * lookup by number.
 */
#include "view/view_mode.h"

#include <array>

#include "core/command_ids.h"

namespace brisel {
namespace {

constexpr std::array kModeRows{
    ModeRow{ModeRotateZoom, "Rotate and Zoom", kCmdRotateZoom},
    ModeRow{ModeTranslate, "Translate", kCmdTranslate},
    ModeRow{ModeSketch, "Sketch", kCmdSketch},
    ModeRow{ModeBend, "Bend", kCmdBend},
    ModeRow{ModeCut, "Cut", kCmdCut},
    ModeRow{ModeSkeleton, "Skeleton", kCmdSkeleton},
};

}  // namespace

std::span<const ModeRow> ModeRows() { return kModeRows; }

// Searches by value, so the table's order does not matter here.
std::string_view ModeName(int mode) {
  for (const ModeRow& row : kModeRows)
    if (row.Mode == mode) return row.Name;
  return {};
}

}  // namespace brisel
