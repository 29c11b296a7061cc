#pragma once

#include <sys/resource.h>

#include <csignal>

#include "core/scene_records.h"
#include "support/temp_folder.h"

namespace brisel::testing {

// Caps the size of files this process may write, so that writing a larger
// file fails part way (as on a full disk). Restores the limit when done.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &previous_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = nullptr;
};

inline Point3D P(double x, double y, double z) { return Point3D{x, y, z, {}}; }

}  // namespace brisel::testing
