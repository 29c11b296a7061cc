/*
 * Checks the texture font from file bytes to placed glyphs. Fonts are assembled in memory, read,
 * written and read again, and damaged copies must be refused. Layout is tested on a hand-made font
 * whose sizes give round numbers. The last test opens the font file that the program's own search
 * finds and looks for ink in one of its letters.
 */
#include "view/texture_font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "view/texture_font_file.h"

namespace brisel {
namespace {

// Writes the lowest byte first, whatever the machine's byte order: 0x01020304 becomes 04 03 02 01.
void PutInt(std::string& bytes, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>(value >> shift));
}

void PutFloat(std::string& bytes, float value) {
  std::uint32_t bits;
  // Copies the bit pattern, as a cast would convert the number instead.
  std::memcpy(&bits, &value, sizeof bits);
  PutInt(bytes, bits);
}

// A font file written out byte by byte: glyph k has dx = k / 100, texel i
// holds the byte i % 251.
std::string MakeFontBytes(int width, int height, int first, int last) {
  std::string bytes;
  // The header is six 4-byte integers, 24 bytes. With last below first, the loop after it writes
  // no glyph records at all.
  for (int value : {99, width, height, first, last, 77}) PutInt(bytes, static_cast<std::uint32_t>(value));
  for (int k = 0; k <= last - first; ++k) {
    for (float value : {static_cast<float>(k) / 100.0f, 0.5f, 0.1f, 0.2f, 0.3f, 0.4f}) PutFloat(bytes, value);
  }
  // A texel takes two bytes, hence the factor 2.
  for (int i = 0; i < width * height * 2; ++i) bytes.push_back(static_cast<char>(i % 251));
  return bytes;
}

std::optional<TextureFontImage> Read(const std::string& bytes) {
  std::istringstream in(bytes);
  return ReadTextureFont(in);
}

TEST(ReadTextureFont, PrintableAsciiFontHasItsTexelsAfter95Records) {
  const std::string bytes = MakeFontBytes(4, 2, 32, 126);
  // The header and 95 records of 24 bytes each make 96 x 24 = 2304 bytes, followed by 4 x 2 texels
  // of 2 bytes.
  ASSERT_EQ(bytes.size(), 2304u + 16u);
  const auto image = Read(bytes);
  ASSERT_TRUE(image.has_value());
  const TextureFont& font = image->Font;
  EXPECT_EQ(font.TextureWidth, 4);
  EXPECT_EQ(font.TextureHeight, 2);
  EXPECT_EQ(font.FirstCharacter, 32);
  EXPECT_EQ(font.LastCharacter, 126);
  ASSERT_EQ(font.Glyphs.size(), 95u);
  // Glyph 94 belongs to the last code, 126. Its dx is the first field of the record and T2 the
  // last, so the two checks catch a shifted field.
  EXPECT_FLOAT_EQ(font.Glyphs[94].Dx, 0.94f);
  EXPECT_FLOAT_EQ(font.Glyphs[94].T2, 0.4f);
  EXPECT_EQ(font.TextureName, -1);  // the header's slot is ignored
  ASSERT_EQ(image->Texels.size(), 16u);
  for (std::size_t i = 0; i < 16; ++i)
    EXPECT_EQ(image->Texels[i], static_cast<std::uint8_t>(bytes[2304 + i]));
}

TEST(ReadTextureFont, ShortOrImplausibleFilesAreRejected) {
  const std::string good = MakeFontBytes(4, 2, 65, 70);
  // The whole file has 24 + 144 + 16 = 184 bytes. The cuts leave nothing, one byte less than the
  // header, the header alone, one byte less than the records, and one byte less than the texels.
  for (std::size_t length :
       {std::size_t{0}, std::size_t{23}, std::size_t{24}, std::size_t{24 + 6 * 24 - 1}, good.size() - 1}) {
    EXPECT_FALSE(Read(good.substr(0, length)).has_value()) << length;
  }
  EXPECT_TRUE(Read(good).has_value());
  EXPECT_FALSE(Read(MakeFontBytes(4, 2, 70, 65)).has_value());  // last before first
  EXPECT_FALSE(Read(MakeFontBytes(0, 2, 65, 70)).has_value());
  EXPECT_FALSE(Read(MakeFontBytes(4, -2, 65, 70)).has_value());
  std::string huge;
  // A side of 2^20 texels each way would need 2^41 bytes, far past a 32-bit int, while the stream
  // ends after the header.
  for (int value : {0, 1 << 20, 1 << 20, 32, 126, 0}) PutInt(huge, static_cast<std::uint32_t>(value));
  EXPECT_FALSE(Read(huge).has_value());
}

TEST(WriteTextureFont, RoundTrips) {
  const auto image = Read(MakeFontBytes(4, 2, 65, 70));
  ASSERT_TRUE(image.has_value());
  std::ostringstream out;
  // Texels and a glyph are compared after a second read, so writer and reader must agree on the
  // layout.
  ASSERT_TRUE(WriteTextureFont(out, *image));
  const auto again = Read(out.str());
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->Texels, image->Texels);
  ASSERT_EQ(again->Font.Glyphs.size(), 6u);
  EXPECT_FLOAT_EQ(again->Font.Glyphs[5].Dx, 0.05f);
}

TEST(LayoutTextureText, GlyphsSixtyFourTexelsWideAreOneUnitAndStrangersAreSkipped) {
  TextureFont font;
  font.TextureWidth = 256;
  font.TextureHeight = 128;
  font.FirstCharacter = 'A';
  font.LastCharacter = 'C';
  // The first two numbers are fractions of the texture size. A is 0.25 x 256 = 64 texels wide, B
  // is 32, and C is 0.25 x 128 = 32 high.
  font.Glyphs = {{0.25f, 0.5f, 0, 0, 0.25f, 0.5f}, {0.125f, 0.5f, 0, 0, 0, 0}, {0.5f, 0.25f, 0, 0, 0, 0}};
  // The literal is split because C is a hexadecimal digit and would otherwise become part of the
  // \xC3 escape. That byte is negative where char is signed, and it must be skipped like any other
  // code outside the font.
  const std::vector<GlyphQuad> quads = LayoutTextureText(font,
                                                         "AzB\xC3"
                                                         "C",
                                                         1.0f, 2.0f);
  ASSERT_EQ(quads.size(), 3u);
  EXPECT_FLOAT_EQ(quads[0].X, 1.0f);
  EXPECT_FLOAT_EQ(quads[0].Y, 2.0f);
  EXPECT_FLOAT_EQ(quads[0].W, 1.0f);  // 64 texels
  EXPECT_FLOAT_EQ(quads[0].H, 1.0f);
  EXPECT_FLOAT_EQ(quads[1].X, 2.0f);  // 'z' did not advance
  EXPECT_FLOAT_EQ(quads[1].W, 0.5f);
  EXPECT_FLOAT_EQ(quads[2].X, 2.5f);
  EXPECT_FLOAT_EQ(quads[2].H, 0.5f);
}

TEST(LayoutTextureText, UnloadedFontDrawsNothing) {
  EXPECT_TRUE(LayoutTextureText(TextureFont{}, "Near", 0.0f, 0.0f).empty());
}

TEST(LoadTextureFont, MissingFileLeavesTheFontWithoutGlyphs) {
  TextureFont font;
  font.FirstCharacter = 32;
  font.LastCharacter = 33;
  // The font looks loaded beforehand, with '!' (33) in its range. The failed load must drop these
  // glyphs so that nothing stale is laid out.
  font.Glyphs.resize(2);
  EXPECT_FALSE(LoadTextureFont(font, "/nonexistent/font.glf", 1));
  EXPECT_TRUE(font.Glyphs.empty());
  EXPECT_TRUE(LayoutTextureText(font, "!", 0.0f, 0.0f).empty());
}

TEST(FindTextureFontFile, FindsTheGeneratedPrintableAsciiFont) {
  const std::string path = FindTextureFontFile();
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path;
  const auto image = ReadTextureFont(in);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->Font.FirstCharacter, 32);
  EXPECT_EQ(image->Font.LastCharacter, 126);
  // "Near" is about a third of a unit high and its letters have ink.
  const std::vector<GlyphQuad> quads = LayoutTextureText(image->Font, "Near", 4.0f, 4.0f);
  ASSERT_EQ(quads.size(), 4u);
  EXPECT_GT(quads[0].H, 0.2f);
  EXPECT_LT(quads[0].H, 0.6f);
  const TextureFont& font = image->Font;
  // Records start at code 32, so N (78) is record 46.
  const GlyphRecord& n = font.Glyphs['N' - 32];
  int ink = 0;
  // The glyph's corners are fractions of the texture, so they are scaled to texels before the loop
  // counts the strong ones.
  for (int y = static_cast<int>(n.T1 * static_cast<float>(font.TextureHeight));
       y < static_cast<int>(n.T2 * static_cast<float>(font.TextureHeight)); ++y) {
    for (int x = static_cast<int>(n.S1 * static_cast<float>(font.TextureWidth));
         x < static_cast<int>(n.S2 * static_cast<float>(font.TextureWidth)); ++x) {
      // Tests the second byte of the texel's pair.
      ink += image->Texels[(static_cast<std::size_t>(y) * font.TextureWidth + x) * 2 + 1] > 128 ? 1 : 0;
    }
  }
  EXPECT_GT(ink, 20);
}

}  // namespace
}  // namespace brisel
