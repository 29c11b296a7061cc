/*
 * Finds the font file, loads it into a texture and draws strings from it as textured quads.
 * Loading fills the glyph table and the GL texture together; layout then needs the table alone,
 * and drawing sends its quads to GL. Drawing binds no texture itself, so BindTextureFont has to
 * come first whenever another texture may be bound.
 */
#include "view/texture_font.h"

#include <GL/gl.h>

#include <filesystem>
#include <fstream>
#include <system_error>

namespace brisel {

std::string FindTextureFontFile() {
  namespace fs = std::filesystem;
  std::error_code error;
  std::vector<fs::path> candidates{kTextureFontFileName};
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (!error) candidates.push_back(executable.parent_path() / kTextureFontFileName);
  candidates.push_back(fs::path(BRISEL_FONT_DIR) / kTextureFontFileName);
  for (const fs::path& candidate : candidates) {
    // The overload with an error code returns false for a path it cannot examine instead of
    // throwing, so the search goes on to the next candidate.
    if (fs::is_regular_file(candidate, error)) return candidate.string();
  }
  return kTextureFontFileName;
}

bool LoadTextureFont(TextureFont& font, const std::string& fileName, int textureName) {
  // Reset first, so that a failed load leaves no glyphs to lay out and the name at -1, which
  // BindTextureFont skips.
  font = TextureFont{};
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return false;
  std::optional<TextureFontImage> image = ReadTextureFont(in);
  if (!image) return false;
  font = std::move(image->Font);
  font.TextureName = textureName;

  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(textureName));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  // Rows of an odd width are not 4-byte aligned.
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, 2, font.TextureWidth, font.TextureHeight, 0, GL_LUMINANCE_ALPHA,
               GL_UNSIGNED_BYTE, image->Texels.data());
  glPopClientAttrib();
  return true;
}

void BindTextureFont(const TextureFont& font) {
  if (font.TextureName < 0) return;  // never loaded
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(font.TextureName));
}

std::vector<GlyphQuad> LayoutTextureText(const TextureFont& font, std::string_view text, float x, float y) {
  std::vector<GlyphQuad> quads;
  for (const char character : text) {
    const int code = static_cast<unsigned char>(character);
    if (code < font.FirstCharacter || code > font.LastCharacter) continue;
    const auto index = static_cast<std::size_t>(code - font.FirstCharacter);
    // A font that was never loaded has the range 0 to 0 and no glyphs, so a NUL character passes
    // the range test and is stopped here.
    if (index >= font.Glyphs.size()) continue;
    const GlyphRecord& glyph = font.Glyphs[index];
    // With a texture 256 wide, a Dx of 0.0625 means 16 texels and so 0.25 units.
    const float w = static_cast<float>(font.TextureWidth) * glyph.Dx / 64.0f;
    const float h = static_cast<float>(font.TextureHeight) * glyph.Dy / 64.0f;
    quads.push_back({x, y, w, h, glyph});
    x += w;
  }
  return quads;
}

void DrawTextureText(const TextureFont& font, std::string_view text, float x, float y) {
  glBegin(GL_QUADS);
  for (const GlyphQuad& q : LayoutTextureText(font, text, x, y)) {
    const GlyphRecord& g = q.Glyph;
    glColor3f(1.0f, 1.0f, 1.0f);
    glTexCoord2f(g.S1, g.T1);
    glVertex3f(q.X, q.Y, 0.0f);
    glTexCoord2f(g.S2, g.T1);
    glVertex3f(q.X + q.W, q.Y, 0.0f);
    // GL_MODULATE multiplies the texels by this colour, which darkens the glyph downwards. Black
    // remains the current colour after the call.
    glColor3f(0.0f, 0.0f, 0.0f);
    glTexCoord2f(g.S2, g.T2);
    glVertex3f(q.X + q.W, q.Y - q.H, 0.0f);
    glTexCoord2f(g.S1, g.T2);
    glVertex3f(q.X, q.Y - q.H, 0.0f);
  }
  glEnd();
}

}  // namespace brisel
