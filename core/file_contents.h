#pragma once

#include <string>

namespace brisel {

// The bytes of a whole file, or why they could not be read.
struct FileContents {
  std::string Bytes;
  int Error = 0;  // the errno of the failed open or read (a folder reads as EISDIR); 0 when read
};

FileContents ReadFileContents(const std::string& path);

}  // namespace brisel
