// Feeds arbitrary bytes to the line splitter every text reader shares (the
// stroke file reader of the command-line tool among them, whose own parsing
// is private to the sketch command): every call takes the next stretch of
// the text, a line holds no line end, and only a CR, LF or CRLF lies between
// one line and the next.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/text_lines.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the longest line; 0 for none.
  const std::size_t longest = data[0] == 0 ? std::string_view::npos : data[0];
  std::string_view text = brisel::WithoutByteOrderMark({reinterpret_cast<const char*>(data) + 1, size - 1});
  while (!text.empty()) {
    const char* const start = text.data();
    const std::string_view line = brisel::TakeLine(text, longest);
    brisel::fuzz::Require(line.data() == start || line.empty(), "a line starts where the last one ended");
    brisel::fuzz::Require(line.size() <= longest, "no line is longer than the longest");
    for (const char c : line) brisel::fuzz::Require(!brisel::IsLineEnd(c), "a line holds no line end");
    const std::string_view end(start + line.size(),
                               static_cast<std::size_t>(text.data() - start) - line.size());
    brisel::fuzz::Require(end == "\n" || end == "\r" || end == "\r\n" ||
                              (end.empty() && (text.empty() || line.size() == longest)),
                          "one line end between lines");
  }
  return 0;
}
