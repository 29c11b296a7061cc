#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brisel {

// One entry of a file dialog filter string.
struct FileFilter {
  std::string Label;    // "skt Files (*.skt)"
  std::string Pattern;  // "*.skt"
};

// Splits "label| pattern|label| pattern||" into its entries, patterns trimmed.
std::vector<FileFilter> ParseFileFilter(std::string_view filter);

// A name typed without extension takes the filter's extension ("*.skt" adds
// ".skt"); a wildcard filter ("*.*") or a name with an extension is kept.
std::string WithFilterExtension(const std::string& path, const FileFilter& filter);

}  // namespace brisel
