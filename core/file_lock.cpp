#include "core/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace brisel {
namespace {

// A holder that removes the file lets go of it afterwards, so a lock taken
// meanwhile can be on a file no longer there: then it is taken anew.
constexpr int kAttempts = 3;

bool StillAtPath(int fd, const std::filesystem::path& path) {
  struct stat opened {};
  struct stat named {};
  return fstat(fd, &opened) == 0 && stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

}  // namespace

FileLock::FileLock(std::filesystem::path path) : path_(std::move(path)) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    // Not inherited: a helper process outliving the program must not keep its lock.
    const int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      close(fd);
      return;
    }
    if (StillAtPath(fd, path_)) {
      fd_ = fd;
      return;
    }
    close(fd);
  }
}

FileLock::~FileLock() { Release(); }

FileLock::FileLock(FileLock&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    path_ = std::move(other.path_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

void FileLock::RemoveFile() {
  if (!Held()) return;
  unlink(path_.c_str());
  Release();
}

void FileLock::Release() {
  if (fd_ >= 0) close(std::exchange(fd_, -1));
}

}  // namespace brisel
