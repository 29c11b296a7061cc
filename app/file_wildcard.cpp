/*
 * Turns filter strings into wxWidgets wildcards and completes the names chosen in save dialogs.
 * Both functions parse the filter with ParseFileFilter and keep its order, so the index a dialog
 * reports picks the matching entry.
 */
#include "app/file_wildcard.h"

#include <vector>

#include "core/file_filter.h"

namespace brisel {
namespace {

// Each ";"-separated pattern on its own, "*.*" widened to "*".
std::string WidenPatterns(std::string_view patterns) {
  std::string out;
  while (true) {
    const std::size_t semicolon = patterns.find(';');
    const std::string_view one = patterns.substr(0, semicolon);
    if (!out.empty()) out += ';';
    // The whole pattern must be "*.*" to be widened: "*.skt;*.*" becomes "*.skt;*".
    out += one == "*.*" ? std::string_view("*") : one;
    if (semicolon == std::string_view::npos) return out;
    patterns.remove_prefix(semicolon + 1);
  }
}

}  // namespace

std::string ToWildcard(std::string_view filter) {
  std::string wildcard;
  for (const FileFilter& entry : ParseFileFilter(filter)) {
    if (!wildcard.empty()) wildcard += '|';
    wildcard += entry.Label + "|" + WidenPatterns(entry.Pattern);
  }
  return wildcard;
}

std::string ChosenPath(const std::string& path, std::string_view filter, int filterIndex, bool save) {
  const std::vector<FileFilter> entries = ParseFileFilter(filter);
  // An index outside the entries, such as wxNOT_FOUND (-1), leaves the path as it is.
  if (!save || filterIndex < 0 || filterIndex >= static_cast<int>(entries.size())) return path;
  return WithFilterExtension(path, entries[static_cast<std::size_t>(filterIndex)]);
}

}  // namespace brisel
