#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/text_lines.h"

// A broken promise ends the run: libFuzzer keeps the input that broke it.
namespace brisel::fuzz {

inline void Require(bool condition, const char* promise) {
  if (condition) return;
  std::fprintf(stderr, "broken: %s\n", promise);
  std::abort();
}

// The defects a check found, printed before the run ends; none passes.
inline void RequireSound(const std::vector<std::string>& defects) {
  if (defects.empty()) return;
  for (const std::string& defect : defects) std::fprintf(stderr, "defect: %s\n", defect.c_str());
  std::abort();
}

// The lines a reader sees in `text`: LF, CR and CRLF each end one.
inline int LineCount(std::string_view text) {
  int lines = 0;
  while (!text.empty()) {
    TakeLine(text);
    ++lines;
  }
  return lines;
}

}  // namespace brisel::fuzz
