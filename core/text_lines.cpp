/*
 * Cuts lines off the front of a caller's view without copying characters.
 */
#include "core/text_lines.h"

#include <algorithm>

namespace brisel {

std::string_view WithoutByteOrderMark(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  return text;
}

std::string_view TakeLine(std::string_view& text, std::size_t longest) {
  // A limit of 0 counts as 1, so a loop over non-empty text still advances.
  const std::size_t window = std::min(text.size(), std::max<std::size_t>(longest, 1));
  std::size_t length = 0;
  while (length < window && !IsLineEnd(text[length])) ++length;
  const std::string_view line = text.substr(0, length);
  std::size_t taken = length;
  // With longest 3, "abc\n" fills the window: "abc" comes first, then its line end as an empty
  // line.
  if (length < window) {
    // CRLF is one line end, also when its LF lies past the piece.
    const bool crlf = text[length] == '\r' && length + 1 < text.size() && text[length + 1] == '\n';
    taken += crlf ? 2 : 1;
  }
  text.remove_prefix(taken);
  return line;
}

}  // namespace brisel
