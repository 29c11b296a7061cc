#pragma once

#include <cstddef>
#include <string_view>

namespace brisel {

// Text files come from many editors: with or without a UTF-8 byte-order
// mark, with LF, CRLF or old-style CR-only line ends, even mixed. Every
// reader of text takes them alike.

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The text past a leading byte-order mark.
std::string_view WithoutByteOrderMark(std::string_view text);

inline bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// Takes the next line off the front of `text` and returns it without its
// end (LF, CR or CRLF). A line that with its end is longer than `longest`
// characters (at least 1) comes in pieces of `longest` characters, each a
// line of its own, as fgets reads it into a buffer of longest + 1. Read
// lines while `text` is not empty: a last line without an end is a line,
// an empty text has none.
std::string_view TakeLine(std::string_view& text, std::size_t longest = std::string_view::npos);

}  // namespace brisel
