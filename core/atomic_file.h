#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>
#include <string>

namespace brisel {

// Writes a file so that the user's previous one is replaced whole or not at
// all: the content goes to a temporary file in the target's folder, which
// takes the old file's mode and owner and is renamed over the target only
// when complete. The temporary has no name until then, so a write killed
// midway leaves nothing behind; where the file system has no unnamed files it
// is "TARGET.tmpXXXXXX", and one left by a killed write is removed by the
// next write of the same target. A symbolic link is written through: the end
// of its chain is replaced and the links stay. A target that exists but is no
// regular file (a device, a pipe) is written in place, as there is nothing to
// rename over it.
class AtomicFileWriter {
 public:
  // The temporary to begin with; the writer turns to the named one by itself
  // where there are no unnamed files, and tests ask for it to see its cleanup.
  enum class Temporary { Unnamed, Named };

  explicit AtomicFileWriter(std::string targetPath, Temporary temporary = Temporary::Unnamed);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // The stream to write to; null when the file could not be created.
  std::FILE* Stream() const { return stream_; }
  bool IsOpen() const { return stream_ != nullptr; }
  // Flushes, syncs and puts the file in place. 0 on success, else the
  // system's error number of the first failure, in which case the target is
  // left untouched.
  int Commit();
  // The system's error number of the first failure so far (opening,
  // writing, flushing, linking or renaming); 0 while there is none.
  int Error() const { return error_; }

 private:
  enum class Placement { None, InPlace, UnnamedTemporary, NamedTemporary };

  static ssize_t WriteThrough(void* writer, const char* data, std::size_t size);
  void OpenTemporary(Temporary temporary, const struct stat* old);
  void OpenInPlace();
  void OpenStream();
  void LinkIntoFolder();
  void Fail(int error);
  void Discard();

  std::string targetPath_;
  std::string tempPath_;  // the temporary's name while it has one
  Placement placement_ = Placement::None;
  int fd_ = -1;
  int error_ = 0;
  std::FILE* stream_ = nullptr;
};

// The system's text for an error number: "No space left on device".
std::string FileErrorText(int error);

}  // namespace brisel
