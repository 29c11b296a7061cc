#pragma once

#include <string>
#include <vector>

namespace brisel {

// One table of the keys window: a title, column headings and rows of cells.
struct ListingSection {
  std::string Title;
  std::vector<std::string> Columns;
  std::vector<std::vector<std::string>> Rows;
};

// Everything a person can do in a document window with the keyboard and the
// mouse, made from the tables the view and the main window dispatch
// through: the view's keys, its mouse gestures by mode, the modes with the
// command that chooses each, and the main window's shortcuts.
std::vector<ListingSection> InputListing();

}  // namespace brisel
