/*
 * Converts between the bytes of a font file and a TextureFontImage. Multi-byte values are
 * assembled and split with shifts, so the result does not depend on the host's byte order. The
 * reader goes through header, records and texels in turn and checks the sizes before allocating
 * with them; the writer gathers the same sequence in one buffer and writes it in one go. A change
 * to the layout has to be made on both sides.
 */
#include "view/texture_font_file.h"

#include <array>
#include <bit>
#include <cmath>

namespace brisel {
namespace {

std::uint32_t LoadLittleEndian(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

int LoadInt(const std::uint8_t* bytes) { return static_cast<int>(LoadLittleEndian(bytes)); }
// Takes over the bits unchanged, so a NaN or an infinity gets through here; ReadTextureFont tests
// for them afterwards.
float LoadFloat(const std::uint8_t* bytes) { return std::bit_cast<float>(LoadLittleEndian(bytes)); }

void StoreLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void StoreInt(std::vector<std::uint8_t>& out, int value) {
  StoreLittleEndian(out, static_cast<std::uint32_t>(value));
}
void StoreFloat(std::vector<std::uint8_t>& out, float value) {
  StoreLittleEndian(out, std::bit_cast<std::uint32_t>(value));
}

// gcount tells how many bytes really arrived, so a stream that ends partway through the block
// counts as a failure.
bool ReadExactly(std::istream& in, std::uint8_t* data, std::size_t size) {
  in.read(reinterpret_cast<char*>(data), static_cast<std::streamsize>(size));
  return static_cast<std::size_t>(in.gcount()) == size;
}

}  // namespace

std::optional<TextureFontImage> ReadTextureFont(std::istream& in) {
  std::array<std::uint8_t, kTextureFontHeaderSize> header{};
  if (!ReadExactly(in, header.data(), header.size())) return std::nullopt;

  TextureFontImage image;
  TextureFont& font = image.Font;
  font.TextureWidth = LoadInt(&header[4]);
  font.TextureHeight = LoadInt(&header[8]);
  font.FirstCharacter = LoadInt(&header[12]);
  font.LastCharacter = LoadInt(&header[16]);
  // Bounding both sides keeps the texel buffer at 4096 * 4096 * 2 = 33,554,432 bytes at most.
  if (font.TextureWidth <= 0 || font.TextureWidth > kMaxFontTextureSide || font.TextureHeight <= 0 ||
      font.TextureHeight > kMaxFontTextureSide) {
    return std::nullopt;
  }
  // Both ends come unchecked from the file and their difference could overflow an int, hence long
  // long. Codes 32 to 126 give 95 records, or 2280 bytes.
  const long long glyphCount = static_cast<long long>(font.LastCharacter) - font.FirstCharacter + 1;
  if (glyphCount <= 0 || glyphCount > kMaxFontGlyphs) return std::nullopt;

  std::vector<std::uint8_t> records(static_cast<std::size_t>(glyphCount) * kGlyphRecordSize);
  if (!ReadExactly(in, records.data(), records.size())) return std::nullopt;
  font.Glyphs.resize(static_cast<std::size_t>(glyphCount));
  for (std::size_t i = 0; i < font.Glyphs.size(); ++i) {
    const std::uint8_t* r = &records[i * kGlyphRecordSize];
    font.Glyphs[i] = {LoadFloat(r),      LoadFloat(r + 4),  LoadFloat(r + 8),
                      LoadFloat(r + 12), LoadFloat(r + 16), LoadFloat(r + 20)};
    // A NaN or infinite advance would carry on into every later character's position.
    const GlyphRecord& g = font.Glyphs[i];
    for (float value : {g.Dx, g.Dy, g.S1, g.T1, g.S2, g.T2})
      if (!std::isfinite(value)) return std::nullopt;
  }

  image.Texels.resize(static_cast<std::size_t>(font.TextureWidth) *
                      static_cast<std::size_t>(font.TextureHeight) * 2);
  if (!ReadExactly(in, image.Texels.data(), image.Texels.size())) return std::nullopt;
  return image;
}

// The glyph count is not stored: the reader derives it from the character range. For the file to
// read back, Glyphs must hold LastCharacter - FirstCharacter + 1 records and Texels must hold
// width * height * 2 bytes.
bool WriteTextureFont(std::ostream& out, const TextureFontImage& image) {
  const TextureFont& font = image.Font;
  std::vector<std::uint8_t> bytes;
  StoreInt(bytes, 0);
  StoreInt(bytes, font.TextureWidth);
  StoreInt(bytes, font.TextureHeight);
  StoreInt(bytes, font.FirstCharacter);
  StoreInt(bytes, font.LastCharacter);
  StoreInt(bytes, 0);
  for (const GlyphRecord& g : font.Glyphs) {
    for (float value : {g.Dx, g.Dy, g.S1, g.T1, g.S2, g.T2}) StoreFloat(bytes, value);
  }
  bytes.insert(bytes.end(), image.Texels.begin(), image.Texels.end());
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace brisel
