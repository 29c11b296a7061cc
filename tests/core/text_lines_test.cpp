/*
 * Checks how text is cut into lines and how a leading byte order mark is dropped. Lines calls
 * TakeLine until the text is used up, so a table row fixes the whole sequence of pieces and not
 * just the first. The rows feed one parameterised test and lend it their names.
 */
#include "core/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace brisel {
namespace {

// TakeLine has to shorten the view on each call, or this loop never ends. The row with "ab" and a
// limit of 0 guards that: it expects one character at a time.
std::vector<std::string> Lines(std::string_view text, std::size_t longest = std::string_view::npos) {
  std::vector<std::string> lines;
  while (!text.empty()) lines.emplace_back(TakeLine(text, longest));
  return lines;
}

struct LinesCase {
  const char* name;
  std::string text;
  std::size_t longest;
  std::vector<std::string> lines;
};

std::ostream& operator<<(std::ostream& out, const LinesCase& c) { return out << c.name; }

class TakeLineTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(TakeLineTest, SplitsAtEveryLineEnd) {
  EXPECT_EQ(Lines(GetParam().text, GetParam().longest), GetParam().lines);
}

constexpr std::size_t kWhole = std::string_view::npos;

const LinesCase kLinesCases[] = {
    {"Empty", "", kWhole, {}},
    {"Lf", "a\nbc\n", kWhole, {"a", "bc"}},
    {"CrLf", "a\r\nbc\r\n", kWhole, {"a", "bc"}},
    {"CrOnly", "a\rbc\r", kWhole, {"a", "bc"}},
    {"Mixed", "a\rb\r\nc\nd", kWhole, {"a", "b", "c", "d"}},
    {"LastLineWithoutEnd", "a\nb", kWhole, {"a", "b"}},
    {"EmptyLines", "\n\r\n\r\rx", kWhole, {"", "", "", "", "x"}},
    {"LfCrIsTwoEnds", "a\n\rb", kWhole, {"a", "", "b"}},
    {"PiecesOfALongLine", "abcdefg\nhi\n", 3, {"abc", "def", "g", "hi"}},
    // Like fgets: the end counts towards the piece, so a piece that is full
    // leaves its end to an empty line of its own.
    {"EndAfterAFullPiece", "abc\nd\n", 3, {"abc", "", "d"}},
    {"EndInsideThePiece", "ab\ncd\n", 3, {"ab", "cd"}},
    // The LF of a CRLF whose CR ends a piece belongs to that end.
    {"CrLfAcrossThePiece", "ab\r\ncd", 3, {"ab", "cd"}},
    {"PiecesOfOne", "ab\n", 1, {"a", "b", ""}},
    {"NoPieceIsEmpty", "ab", 0, {"a", "b"}},
};

// GoogleTest needs these names unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TakeLineTest, ::testing::ValuesIn(kLinesCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(WithoutByteOrderMarkTest, SkipsOneMarkAtTheStartOnly) {
  // The escape stops at the O because that is no hex digit; a following letter from A to F would
  // be read into it.
  EXPECT_EQ(WithoutByteOrderMark("\xEF\xBB\xBFObject\n"), "Object\n");
  EXPECT_EQ(WithoutByteOrderMark("\xEF\xBB\xBF\xEF\xBB\xBFx"), "\xEF\xBB\xBFx");
  EXPECT_EQ(WithoutByteOrderMark("x\xEF\xBB\xBF"), "x\xEF\xBB\xBF");
  EXPECT_EQ(WithoutByteOrderMark("\xEF\xBB"), "\xEF\xBB");
  EXPECT_EQ(WithoutByteOrderMark(""), "");
}

}  // namespace
}  // namespace brisel
