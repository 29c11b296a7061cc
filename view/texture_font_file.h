#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <vector>

namespace brisel {

// Size and place of one glyph: dx and dy scale the texture size to the
// glyph's size, (S1, T1) is its top-left and (S2, T2) its bottom-right
// texture corner.
struct GlyphRecord {
  float Dx = 0.0f;
  float Dy = 0.0f;
  float S1 = 0.0f;
  float T1 = 0.0f;
  float S2 = 0.0f;
  float T2 = 0.0f;
};

// The glyph table of a texture font.
struct TextureFont {
  int TextureName = -1;
  int TextureWidth = 0;
  int TextureHeight = 0;
  int FirstCharacter = 0;
  int LastCharacter = 0;
  std::vector<GlyphRecord> Glyphs;  // one per code from first to last
};

// A font file's content: the table and the luminance-alpha texels, row by row.
struct TextureFontImage {
  TextureFont Font;
  std::vector<std::uint8_t> Texels;  // TextureWidth * TextureHeight * 2
};

inline constexpr int kTextureFontHeaderSize = 24;
inline constexpr int kGlyphRecordSize = 24;
// Larger tables or textures than these are taken for a damaged file.
inline constexpr int kMaxFontTextureSide = 4096;
inline constexpr int kMaxFontGlyphs = 65536;

// Reads the ".glf" layout (little-endian, no padding): a 24-byte header, the
// glyph records, then the texels. None for a short or implausible file.
std::optional<TextureFontImage> ReadTextureFont(std::istream& in);

// Writes the same layout; the two ignored header slots are written as 0.
bool WriteTextureFont(std::ostream& out, const TextureFontImage& image);

}  // namespace brisel
