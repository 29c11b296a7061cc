// Texture font files that once broke their reader: each is refused.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "support/reproducers.h"
#include "view/texture_font_file.h"

namespace brisel {
namespace {

using testing::ReproducerRow;

// Each row pairs a stored file with the defect it carries, which is printed if the reader accepts
// it.
constexpr ReproducerRow kRefused[] = {
    {"glyph_range_reversed.glf", "a last code below the first"},
    {"glyph_count_overflow.glf", "a code range past int"},
    {"texture_too_large.glf", "a texture of 5000 x 5000 texels"},
    {"texels_missing.glf", "fewer texels than the texture holds"},
};

constexpr ReproducerRow kNonFiniteGlyphs[] = {
    {"glyph_nan.glf", "a glyph whose width is NaN"},
};

// Compares the stored files with the rows of both tables, so a file added without a row, or a row
// without its file, fails here.
TEST(TextureFontRegressions, EveryReproducerHasARow) {
  EXPECT_EQ(testing::ReproducerFiles("font"), testing::RowFiles({kRefused, kNonFiniteGlyphs}));
}

// Only acceptance is reported. The bytes go through a string stream, so the reader meets them as
// it would a file's contents.
bool Read(const ReproducerRow& row) {
  std::istringstream in(testing::ReadReproducer("font", row));
  return ReadTextureFont(in).has_value();
}

TEST(TextureFontRegressions, ImplausibleFontsAreRefused) {
  for (const ReproducerRow& row : kRefused) EXPECT_FALSE(Read(row)) << row.File << ": " << row.Cause;
}

TEST(TextureFontRegressions, NonFiniteGlyphsAreRefused) {
  for (const ReproducerRow& row : kNonFiniteGlyphs) EXPECT_FALSE(Read(row)) << row.File << ": " << row.Cause;
}

}  // namespace
}  // namespace brisel
