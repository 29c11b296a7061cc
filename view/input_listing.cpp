/*
 * Builds the texts of the keys window by walking the tables that the view and main window dispatch
 * through, so a row added to one of them appears here without a second edit. Each helper turns one
 * table into a titled section, and InputListing returns the four in display order. Where a row
 * names a command, MenuPathOf and PromptOf supply its words.
 */
#include "view/input_listing.h"

#include "core/accelerator_table.h"
#include "core/command_table.h"
#include "view/cfolvenrix_view.h"

namespace brisel {
namespace {

using View = CFolvenrixView;

ListingSection KeySection() {
  ListingSection section{"Keys", {"Key", "What it does"}, {}};
  for (const KeyRow<View>& row : View::KeyRows())
    section.Rows.push_back({KeyName(row.Key), std::string(row.Does)});
  return section;
}

ListingSection MouseSection() {
  // Rows must hold three cells in the order of these headings, since nothing in ListingSection
  // ties the two together.
  ListingSection section{"Mouse", {"Mouse", "Mode", "What it does"}, {}};
  for (const MouseRow<View>& row : View::MouseRows()) {
    // kEveryMode is -1 and not a ViewMode, so it is told apart before ModeName is asked.
    const std::string mode = row.Mode == kEveryMode ? "Every mode" : std::string(ModeName(row.Mode));
    section.Rows.push_back({MouseRowGestureText(row), mode, std::string(row.Does)});
  }
  return section;
}

ListingSection ModeSection() {
  ListingSection section{"Modes", {"Mode", "Chosen by"}, {}};
  for (const ModeRow& row : ModeRows())
    section.Rows.push_back({std::string(row.Name), MenuPathOf(row.Command)});
  return section;
}

// A command as its menu item reads, or its tool tip when no menu has it.
std::string CommandText(int id) {
  const std::string path = MenuPathOf(id);
  return path.empty() ? std::string(PromptOf(id).ToolTip) : path;
}

ListingSection ShortcutSection() {
  ListingSection section{"Shortcuts", {"Keys", "Command", "What it does"}, {}};
  for (const AcceleratorSpec& accelerator : MainAcceleratorSpecs()) {
    section.Rows.push_back({AcceleratorText(accelerator), CommandText(accelerator.Command),
                            std::string(PromptOf(accelerator.Command).Status)});
  }
  return section;
}

}  // namespace

std::vector<ListingSection> InputListing() {
  return {KeySection(), MouseSection(), ModeSection(), ShortcutSection()};
}

}  // namespace brisel
