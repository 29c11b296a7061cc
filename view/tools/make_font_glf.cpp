// Renders the printable ASCII glyphs of a TrueType font into the texture font
// file the view labels its depth gauge with.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "view/texture_font_file.h"

namespace {

constexpr int kTextureSide = 256;
constexpr int kPixelHeight = 20;
constexpr int kFirstCharacter = 32;
constexpr int kLastCharacter = 126;
constexpr int kPadding = 1;  // keeps linear filtering from bleeding between cells

int Fail(const char* what) {
  std::fprintf(stderr, "make_font_glf: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Fail("usage: make_font_glf FONT.ttf OUT.glf");
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0) return Fail("cannot start FreeType");
  if (FT_New_Face(library, argv[1], 0, &face) != 0) return Fail("cannot open the font");
  // A width of 0 tells FreeType to use the height for both.
  if (FT_Set_Pixel_Sizes(face, 0, kPixelHeight) != 0) return Fail("cannot size the font");

  // FreeType gives these metrics in 1/64 pixel, hence the shift by 6. The descender is negative
  // below the baseline, so subtracting it adds to the height: 19 and -5 make a cell 24 high.
  const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
  const int cellHeight = ascender - static_cast<int>(face->size->metrics.descender >> 6);

  brisel::TextureFontImage image;
  brisel::TextureFont& font = image.Font;
  font.TextureWidth = kTextureSide;
  font.TextureHeight = kTextureSide;
  font.FirstCharacter = kFirstCharacter;
  font.LastCharacter = kLastCharacter;
  image.Texels.assign(static_cast<std::size_t>(kTextureSide) * kTextureSide * 2, 0);

  int cellX = kPadding;
  int cellY = kPadding;
  for (int code = kFirstCharacter; code <= kLastCharacter; ++code) {
    if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER) != 0)
      return Fail("cannot render a glyph");
    const FT_GlyphSlot glyph = face->glyph;
    // Adding 32, half a pixel, rounds to the nearest pixel: 672 (10.5 pixels) becomes 704 >> 6 =
    // 11.
    const int cellWidth = static_cast<int>((glyph->advance.x + 32) >> 6);
    if (cellX + cellWidth + kPadding > kTextureSide) {
      cellX = kPadding;
      cellY += cellHeight + kPadding;
    }
    // Tested after the wrap, when cellY is final for this glyph. Cells 24 high start at rows 1, 26
    // and so on to 226, so ten rows of them fit.
    if (cellY + cellHeight + kPadding > kTextureSide) return Fail("the glyphs do not fit the texture");

    const FT_Bitmap& bitmap = glyph->bitmap;
    for (int row = 0; row < static_cast<int>(bitmap.rows); ++row) {
      // The baseline lies ascender rows below the cell's top, and bitmap_top counts upwards from
      // it: ascender 19 and top 14 start the bitmap 5 rows down.
      const int y = cellY + ascender - glyph->bitmap_top + row;
      if (y < cellY || y >= cellY + cellHeight) continue;
      for (int column = 0; column < static_cast<int>(bitmap.width); ++column) {
        const int x = cellX + glyph->bitmap_left + column;
        // Pixels that overhang the cell, as with a negative bitmap_left, are cut off so that they
        // do not land in a neighbouring cell.
        if (x < cellX || x >= cellX + cellWidth) continue;
        const std::uint8_t coverage = bitmap.buffer[row * bitmap.pitch + column];
        const std::size_t texel =
            (static_cast<std::size_t>(y) * kTextureSide + static_cast<std::size_t>(x)) * 2;
        image.Texels[texel] = coverage;
        image.Texels[texel + 1] = coverage;
      }
    }

    const float side = static_cast<float>(kTextureSide);
    // Dx and Dy are the cell's size as a fraction of the texture; LayoutTextureText multiplies the
    // texture size back in.
    font.Glyphs.push_back({static_cast<float>(cellWidth) / side, static_cast<float>(cellHeight) / side,
                           static_cast<float>(cellX) / side, static_cast<float>(cellY) / side,
                           static_cast<float>(cellX + cellWidth) / side,
                           static_cast<float>(cellY + cellHeight) / side});
    cellX += cellWidth + kPadding;
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);

  // Opened only once the glyphs are rendered, so a failure before this point leaves an existing
  // output file as it was.
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  if (!out || !brisel::WriteTextureFont(out, image)) return Fail("cannot write the font file");
  return 0;
}
