/*
 * Splits a dialog's filter string into label and pattern pairs, and completes a typed file name
 * from a pattern.
 */
#include "core/file_filter.h"

namespace brisel {
namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

std::vector<FileFilter> ParseFileFilter(std::string_view filter) {
  std::vector<std::string_view> parts;
  while (!filter.empty()) {
    const std::size_t bar = filter.find('|');
    parts.push_back(filter.substr(0, bar));
    if (bar == std::string_view::npos) break;
    filter.remove_prefix(bar + 1);
  }
  std::vector<FileFilter> entries;
  // Labels sit at even indices, and a last part without a partner is dropped: "a|*.x||" splits
  // into three parts and gives one entry.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].empty()) break;  // the closing "||"
    entries.push_back({std::string(Trim(parts[i])), std::string(Trim(parts[i + 1]))});
  }
  return entries;
}

std::string WithFilterExtension(const std::string& path, const FileFilter& filter) {
  // Only dots after the last slash count: "/a.b/c" with "*.skt" becomes "/a.b/c.skt".
  const std::size_t nameStart = path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1;
  if (path.find('.', nameStart) != std::string::npos) return path;
  const std::string_view pattern = filter.Pattern;
  // A list such as "*.a;*.b" has a second star, so the path stays unchanged.
  if (pattern.size() < 3 || pattern.substr(0, 2) != "*." ||
      pattern.find_first_of("*?", 2) != std::string::npos)
    return path;
  return path + std::string(pattern.substr(1));
}

}  // namespace brisel
