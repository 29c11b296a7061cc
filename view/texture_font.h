#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "view/texture_font_file.h"

namespace brisel {

inline constexpr const char* kTextureFontFileName = "font.glf";

// The font a view labels with, loaded at its first use.
struct LabelFont {
  TextureFont Font;
  bool LoadTried = false;
};

// Where "font.glf" is: the current folder, else next to the executable, else
// the folder the build generated it in. The bare name when none has it.
std::string FindTextureFontFile();

// Reads the font file and uploads its texture under textureName (a context
// must be current). A missing or short file leaves the font without glyphs.
bool LoadTextureFont(TextureFont& font, const std::string& fileName, int textureName);

// Makes the font's texture the current 2-D texture.
void BindTextureFont(const TextureFont& font);

// One glyph quad of a laid-out string: top-left corner (X, Y), size W x H
// in world units, and the glyph's texture rectangle.
struct GlyphQuad {
  float X = 0.0f;
  float Y = 0.0f;
  float W = 0.0f;
  float H = 0.0f;
  GlyphRecord Glyph;
};

// A glyph 64 texels wide is one unit wide; characters outside the font's
// range are skipped and do not advance.
std::vector<GlyphQuad> LayoutTextureText(const TextureFont& font, std::string_view text, float x, float y);

// Draws the string with its top-left corner at (x, y, 0) as one quad batch,
// each glyph white at its top and black at its bottom. Texturing is the
// caller's to enable.
void DrawTextureText(const TextureFont& font, std::string_view text, float x, float y);

}  // namespace brisel
