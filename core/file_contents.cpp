/*
 * Reads a file in binary chunks of 64 KiB, so its size is never needed beforehand.
 */
#include "core/file_contents.h"

#include <array>
#include <cerrno>
#include <cstdio>

namespace brisel {

FileContents ReadFileContents(const std::string& path) {
  FileContents contents;
  errno = 0;
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) {
    contents.Error = errno != 0 ? errno : EIO;
    return contents;
  }
  std::array<char, 1 << 16> chunk;
  std::size_t got = 0;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), in)) > 0) contents.Bytes.append(chunk.data(), got);
  // fread returns 0 both at the end and on failure; bytes read before a failure are dropped.
  if (std::ferror(in) != 0) {
    contents.Error = errno != 0 ? errno : EIO;
    contents.Bytes.clear();
  }
  std::fclose(in);
  return contents;
}

}  // namespace brisel
