#include "core/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string_view>
#include <system_error>
#include <tuple>
#include <utility>

#include "core/link_target.h"

namespace brisel {
namespace {

// A temporary's name: the target's, ".tmp" and six letters or digits, the
// pattern of mkstemp, which earlier versions of this writer used.
constexpr std::string_view kTemporaryMark = ".tmp";
constexpr std::string_view kSuffixLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kSuffixLength = 6;
constexpr int kNameAttempts = 100;

std::string TemporaryName(const std::string& targetPath) {
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> letter(0, kSuffixLetters.size() - 1);
  std::string name = targetPath + std::string(kTemporaryMark);
  for (std::size_t k = 0; k < kSuffixLength; ++k) name += kSuffixLetters[letter(random)];
  return name;
}

bool IsTemporaryOf(std::string_view entry, std::string_view targetName) {
  if (entry.size() != targetName.size() + kTemporaryMark.size() + kSuffixLength) return false;
  if (!entry.starts_with(targetName) ||
      entry.substr(targetName.size(), kTemporaryMark.size()) != kTemporaryMark)
    return false;
  return entry.substr(entry.size() - kSuffixLength).find_first_not_of(kSuffixLetters) ==
         std::string_view::npos;
}

struct PathParts {
  std::string Folder;
  std::string Name;
};

PathParts SplitPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// A writer holds a lock on its temporary until the temporary is renamed or
// removed, and the lock goes with the process, so a temporary nobody holds is
// one a killed write left behind.
void RemoveStaleTemporaries(const PathParts& target) {
  DIR* folder = opendir(target.Folder.c_str());
  if (folder == nullptr) return;
  const int folderFd = dirfd(folder);
  while (const dirent* entry = readdir(folder)) {
    if (!IsTemporaryOf(entry->d_name, target.Name)) continue;
    constexpr int kProbe = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = openat(folderFd, entry->d_name, O_RDONLY | kProbe);
    if (fd < 0 && errno == EACCES) fd = openat(folderFd, entry->d_name, O_WRONLY | kProbe);
    if (fd < 0) continue;
    struct stat status {};
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0)
      unlinkat(folderFd, entry->d_name, 0);
    close(fd);
  }
  closedir(folder);
}

// Where the file system cannot make a file without a name (or the kernel
// does not know the flag and takes it for a folder).
bool LacksUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

void KeepOwnerAndMode(int fd, const struct stat& old) {
  // Only root may give a file away; a user keeps at least the old group
  // where they belong to it. Either way the write goes on.
  if (fchown(fd, old.st_uid, old.st_gid) != 0 && errno == EPERM)
    std::ignore = fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  // After the owner, since changing the owner clears the set-id bits.
  std::ignore = fchmod(fd, old.st_mode & 07777);
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::string targetPath, Temporary temporary) {
  // What is there is asked of the system first: the links in /proc (a
  // program's own descriptors, /dev/stdout) lead to pipes and terminals that
  // have no path to follow.
  struct stat end {};
  if (stat(targetPath.c_str(), &end) == 0 && !S_ISREG(end.st_mode)) {
    targetPath_ = std::move(targetPath);
    if (S_ISDIR(end.st_mode)) {
      Fail(EISDIR);
    } else {
      OpenInPlace();
    }
  } else {
    LinkTarget target = FollowLinks(std::move(targetPath));
    targetPath_ = std::move(target.Path);
    if (target.Error != 0) {
      Fail(target.Error);
    } else {
      OpenTemporary(temporary, target.Status ? &*target.Status : nullptr);
    }
  }
  if (fd_ >= 0) OpenStream();
}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

void AtomicFileWriter::OpenTemporary(Temporary temporary, const struct stat* old) {
  const PathParts parts = SplitPath(targetPath_);
  RemoveStaleTemporaries(parts);
  if (temporary == Temporary::Unnamed) {
    // The mode is the one a plain create gives, 0666 less the umask.
    fd_ = open(parts.Folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      placement_ = Placement::UnnamedTemporary;
    } else if (!LacksUnnamedFiles(errno)) {
      Fail(errno);
      return;
    }
  }
  for (int attempt = 0; fd_ < 0 && attempt < kNameAttempts; ++attempt) {
    tempPath_ = TemporaryName(targetPath_);
    fd_ = open(tempPath_.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      placement_ = Placement::NamedTemporary;
    } else if (errno != EEXIST || attempt + 1 == kNameAttempts) {
      Fail(errno);
      tempPath_.clear();
      return;
    }
  }
  flock(fd_, LOCK_EX);  // where locks are not kept, a stale temporary just stays
  if (old != nullptr) KeepOwnerAndMode(fd_, *old);
}

void AtomicFileWriter::OpenInPlace() {
  fd_ = open(targetPath_.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
  if (fd_ >= 0) {
    placement_ = Placement::InPlace;
  } else {
    Fail(errno);
  }
}

// A stream of our own over the file, so that every failed write keeps the
// system's reason, which a plain stream forgets once it has set its error flag.
void AtomicFileWriter::OpenStream() {
  const cookie_io_functions_t calls{
      .read = nullptr, .write = &WriteThrough, .seek = nullptr, .close = nullptr};
  stream_ = fopencookie(this, "w", calls);
  if (stream_ == nullptr) {
    Fail(errno);
    Discard();
  }
}

ssize_t AtomicFileWriter::WriteThrough(void* writer, const char* data, std::size_t size) {
  auto& self = *static_cast<AtomicFileWriter*>(writer);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = write(self.fd_, data + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      self.Fail(put < 0 ? errno : EIO);
      break;
    }
    done += static_cast<std::size_t>(put);
  }
  return static_cast<ssize_t>(done);
}

int AtomicFileWriter::Commit() {
  if (stream_ == nullptr) return error_;
  const bool flushed = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
  std::fclose(stream_);
  stream_ = nullptr;
  if (!flushed) Fail(EIO);  // the write above kept the reason when there was one
  if (placement_ == Placement::InPlace) {
    if (close(fd_) != 0) Fail(errno);
    fd_ = -1;
  } else {
    if (error_ == 0 && fsync(fd_) != 0) Fail(errno);
    if (error_ == 0 && placement_ == Placement::UnnamedTemporary) LinkIntoFolder();
    if (error_ == 0 && std::rename(tempPath_.c_str(), targetPath_.c_str()) != 0) Fail(errno);
    if (error_ == 0) tempPath_.clear();  // it is the target now
  }
  Discard();
  return error_;
}

// An unnamed file cannot be linked over an existing name, so it gets a
// temporary name of its own, renamed over the target at once. The link goes
// through /proc, which any user may use; without /proc, by the descriptor
// itself, which needs the right to open files by handle.
void AtomicFileWriter::LinkIntoFolder() {
  const std::string descriptor = "/proc/self/fd/" + std::to_string(fd_);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = TemporaryName(targetPath_);
    int linked = linkat(AT_FDCWD, descriptor.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
    if (linked != 0 && errno == ENOENT) linked = linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
    if (linked == 0) {
      tempPath_ = std::move(name);
      return;
    }
    if (errno != EEXIST) break;
  }
  Fail(errno);
}

void AtomicFileWriter::Fail(int error) {
  if (error_ == 0) error_ = error;
}

void AtomicFileWriter::Discard() {
  if (stream_ != nullptr) {
    std::fclose(stream_);
    stream_ = nullptr;
  }
  // The name goes before the descriptor, which holds the lock.
  if (!tempPath_.empty()) {
    unlink(tempPath_.c_str());
    tempPath_.clear();
  }
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  placement_ = Placement::None;
}

std::string FileErrorText(int error) { return std::generic_category().message(error); }

}  // namespace brisel
