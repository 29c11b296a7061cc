#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

namespace brisel {

// Where a path leads once its chain of symbolic links is followed to the end.
struct LinkTarget {
  std::string Path;                   // the end of the chain, which is no link
  std::optional<struct stat> Status;  // none when nothing is there yet (a new file, a dangling link)
  int Error = 0;                      // the system's error number when the chain cannot be followed
};

// Follows the links at the end of path (a relative link is read from the
// folder of the link that holds it); folders on the way are left to the
// system, which resolves them on every use anyway.
LinkTarget FollowLinks(std::string path);

}  // namespace brisel
