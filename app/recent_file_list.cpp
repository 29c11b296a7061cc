/*
 * Keeps a list of distinct, non-empty paths within a fixed capacity and makes the menu text for
 * its entries.
 */
#include "app/recent_file_list.h"

#include <algorithm>

namespace brisel {

void RecentFileList::Add(const std::string& path) {
  if (path.empty() || capacity_ == 0) return;
  // Erasing first makes a listed path move instead of appearing twice: adding B to A, B, C gives
  // B, A, C.
  std::erase(files_, path);
  files_.insert(files_.begin(), path);
  if (files_.size() > capacity_) files_.resize(capacity_);
}

void RecentFileList::Remove(std::size_t index) {
  if (index < files_.size()) files_.erase(files_.begin() + static_cast<std::ptrdiff_t>(index));
}

void RecentFileList::Assign(const std::vector<std::string>& paths) {
  files_.clear();
  for (const std::string& path : paths) {
    if (files_.size() == capacity_) break;
    if (!path.empty() && std::find(files_.begin(), files_.end(), path) == files_.end())
      files_.push_back(path);
  }
}

// Index 0 with "/a&b.skt" gives "&1 /a&&b.skt".
std::string RecentFileMenuText(std::size_t index, const std::string& path) {
  std::string text(1, '&');
  text.append(std::to_string(index + 1)).append(1, ' ');
  for (const char c : path) {
    if (c == '&') text += '&';
    text += c;
  }
  return text;
}

}  // namespace brisel
