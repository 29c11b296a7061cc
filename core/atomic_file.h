#pragma once

#include <cstdio>
#include <string>

namespace brisel {

// Writes a file through a temporary file in the target's folder that is
// renamed over the target only when complete, so a crash or a full disk never
// leaves a half-written file in place of the user's previous one.
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(std::string targetPath);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // The stream to write to; null when the temporary file could not be created.
  std::FILE* Stream() const { return stream_; }
  bool IsOpen() const { return stream_ != nullptr; }
  // Flushes, closes and renames into place; false on any write error, in
  // which case the target is left untouched.
  bool Commit();

 private:
  void Discard();

  std::string targetPath_;
  std::string tempPath_;
  std::FILE* stream_ = nullptr;
};

}  // namespace brisel
