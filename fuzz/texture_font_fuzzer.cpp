// Feeds arbitrary bytes to the texture font reader: a font it accepts has a
// glyph for every code of its range, finite glyph places and all its
// texels, and writes back to the bytes it was read from.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>

#include "fuzz/fuzz_check.h"
#include "view/texture_font_file.h"

namespace {

bool FiniteGlyphs(const brisel::TextureFont& font) {
  for (const brisel::GlyphRecord& g : font.Glyphs) {
    for (const float value : {g.Dx, g.Dy, g.S1, g.T1, g.S2, g.T2}) {
      if (!std::isfinite(value)) return false;
    }
  }
  return true;
}

// The header slots the reader ignores and the writer fills with 0.
std::string WithIgnoredSlotsCleared(std::string bytes) {
  for (const std::size_t at : {std::size_t{0}, std::size_t{20}}) bytes.replace(at, 4, 4, '\0');
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::istringstream in(bytes);
  const std::optional<brisel::TextureFontImage> image = brisel::ReadTextureFont(in);
  if (!image) return 0;
  const brisel::TextureFont& font = image->Font;
  brisel::fuzz::Require(font.TextureWidth > 0 && font.TextureWidth <= brisel::kMaxFontTextureSide &&
                            font.TextureHeight > 0 && font.TextureHeight <= brisel::kMaxFontTextureSide,
                        "the texture size is plausible");
  brisel::fuzz::Require(static_cast<long long>(font.Glyphs.size()) ==
                            static_cast<long long>(font.LastCharacter) - font.FirstCharacter + 1,
                        "one glyph per code");
  brisel::fuzz::Require(image->Texels.size() == static_cast<std::size_t>(font.TextureWidth) *
                                                    static_cast<std::size_t>(font.TextureHeight) * 2,
                        "every texel is read");
  brisel::fuzz::Require(FiniteGlyphs(font), "glyph sizes and places are finite");
  std::ostringstream out;
  brisel::fuzz::Require(brisel::WriteTextureFont(out, *image), "the font is written");
  const std::string written = out.str();
  brisel::fuzz::Require(
      written.size() <= bytes.size() && written == WithIgnoredSlotsCleared(bytes.substr(0, written.size())),
      "the font writes back to its bytes");
  return 0;
}
