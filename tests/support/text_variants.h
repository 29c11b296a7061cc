#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/text_lines.h"

namespace brisel::testing {

// The text with every LF replaced by `end` (CRLF, CR, ...).
inline std::string WithLineEnds(std::string_view text, std::string_view end) {
  std::string changed;
  for (const char c : text) {
    if (c == '\n') {
      changed += end;
    } else {
      changed += c;
    }
  }
  return changed;
}

// A text as other editors save it, each by its name: with a byte-order mark,
// with CRLF or CR-only line ends, and all of these at once.
struct TextVariant {
  const char* Name;
  std::string Text;
};

inline std::vector<TextVariant> EditorVariants(std::string_view text) {
  return {{"ByteOrderMark", std::string(kByteOrderMark) + std::string(text)},
          {"CrLf", WithLineEnds(text, "\r\n")},
          {"CrOnly", WithLineEnds(text, "\r")},
          {"ByteOrderMarkAndCrOnly", std::string(kByteOrderMark) + WithLineEnds(text, "\r")}};
}

}  // namespace brisel::testing
