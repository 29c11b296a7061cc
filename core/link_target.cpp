#include "core/link_target.h"

#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

namespace brisel {
namespace {

// The kernel's own limit on the links in one path.
constexpr int kMaxLinks = 40;

// The text of a link, read in a buffer grown until it holds it whole (the
// size lstat reports is only a hint: /proc links report none).
std::optional<std::string> ReadLinkText(const std::string& path, std::size_t sizeHint, int& error) {
  std::vector<char> buffer(sizeHint + 1 < 256 ? 256 : sizeHint + 1);
  for (;;) {
    const ssize_t got = readlink(path.c_str(), buffer.data(), buffer.size());
    if (got < 0) {
      error = errno;
      return std::nullopt;
    }
    if (static_cast<std::size_t>(got) < buffer.size())
      return std::string(buffer.data(), static_cast<std::size_t>(got));
    buffer.resize(buffer.size() * 2);
  }
}

std::string FolderPrefix(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

LinkTarget FollowLinks(std::string path) {
  LinkTarget target;
  for (int links = 0;; ++links) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) {
      if (errno != ENOENT) target.Error = errno;
      break;
    }
    if (!S_ISLNK(status.st_mode)) {
      target.Status = status;
      break;
    }
    if (links == kMaxLinks) {
      target.Error = ELOOP;
      break;
    }
    std::optional<std::string> text =
        ReadLinkText(path, static_cast<std::size_t>(status.st_size), target.Error);
    if (!text) break;
    path = text->starts_with('/') ? std::move(*text) : FolderPrefix(path) + *text;
  }
  target.Path = std::move(path);
  return target;
}

}  // namespace brisel
