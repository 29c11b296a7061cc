#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace brisel {

// The most recently opened or saved files, newest first.
class RecentFileList {
 public:
  explicit RecentFileList(std::size_t capacity) : capacity_(capacity) {}

  // Puts a path first; a path already listed moves up, the oldest drops off.
  void Add(const std::string& path);
  void Remove(std::size_t index);
  // Replaces the list (from the profile): empty entries and duplicates are
  // skipped, the rest kept in order up to the capacity.
  void Assign(const std::vector<std::string>& paths);

  const std::vector<std::string>& Files() const { return files_; }
  std::size_t Capacity() const { return capacity_; }

 private:
  std::size_t capacity_;
  std::vector<std::string> files_;
};

// The menu text of entry index (0-based): "&1 /path/name.skt", with any "&"
// of the path doubled so that it is shown rather than taken as a mnemonic.
std::string RecentFileMenuText(std::size_t index, const std::string& path);

}  // namespace brisel
