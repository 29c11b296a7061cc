#pragma once

#include <filesystem>

namespace brisel {

// An exclusive lock on a file (flock), taken without waiting and held until
// the lock object goes or its process ends, however it ends: a process can
// tell a file whose owner still runs from one left behind. Two opens of the
// file never hold it at once, even in one process.
class FileLock {
 public:
  FileLock() = default;
  // Opens the file (creating it, private to the user) and takes the lock;
  // Held() is false when another open holds it or the file cannot be opened.
  explicit FileLock(std::filesystem::path path);
  ~FileLock();
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool Held() const { return fd_ >= 0; }
  const std::filesystem::path& Path() const { return path_; }
  // Removes the file while still holding it, then lets the lock go: whoever
  // opened it before waits for a file that is no longer there.
  void RemoveFile();

 private:
  void Release();

  std::filesystem::path path_;
  int fd_ = -1;
};

}  // namespace brisel
