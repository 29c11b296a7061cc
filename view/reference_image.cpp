/*
 * Puts a picture behind the scene as a textured, blended rectangle lying in the view plane at the
 * pivot depth. DrawReferenceImage asks TextureOf for the texture, which is looked up in
 * SharedGlObjects or uploaded from the texels that BuildReferenceTexture shrinks and pads, and
 * takes the rectangle's size from ReferenceImageQuad. The shared entries do not keep a picture
 * alive, so its owners decide how long the texture is wanted. Building the texels and the quad is
 * plain arithmetic; the upload, the clean-up and the drawing need a current context.
 */
#include "view/reference_image.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

#include "core/scene_records.h"
#include "view/view_camera.h"

namespace brisel {
namespace {

// Pictures are shown no larger than this: a view is a screen wide at most.
constexpr int kLargestTextureSide = 4096;
// The names the label font and the toon texture bind without asking.
constexpr GLuint kFixedTextureNames = 2;

// A box-filtered half of the picture; an odd last column or row is kept whole.
RgbaPicture Halved(const RgbaPicture& picture) {
  RgbaPicture half;
  half.Width = std::max(1, picture.Width / 2);
  half.Height = std::max(1, picture.Height / 2);
  half.Pixels.resize(static_cast<std::size_t>(half.Width) * static_cast<std::size_t>(half.Height) * 4);
  // Clamping matters once a side is down to 1: for a picture one column wide, column 2 * 0 + 1
  // reads column 0 again instead of running past the row.
  const auto at = [&picture](int x, int y, int channel) {
    x = std::min(x, picture.Width - 1);
    y = std::min(y, picture.Height - 1);
    return picture.Pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.Width) +
                           static_cast<std::size_t>(x)) *
                              4 +
                          static_cast<std::size_t>(channel)];
  };
  std::uint8_t* out = half.Pixels.data();
  for (int y = 0; y < half.Height; ++y) {
    for (int x = 0; x < half.Width; ++x) {
      for (int channel = 0; channel < 4; ++channel) {
        // Four bytes add up to at most 1020, so the sum is held in an int. Adding 2 before
        // dividing rounds to nearest: 1, 2, 2, 2 sum to 7 and give 2, where plain division gives
        // 1.
        const int sum = at(2 * x, 2 * y, channel) + at(2 * x + 1, 2 * y, channel) +
                        at(2 * x, 2 * y + 1, channel) + at(2 * x + 1, 2 * y + 1, channel);
        *out++ = static_cast<std::uint8_t>((sum + 2) / 4);
      }
    }
  }
  return half;
}

// Doubles from 1, so 750 gives 1024, an exact power such as 256 stays as it is, and 0 gives 1.
int PowerOfTwoAtLeast(int side) {
  int power = 1;
  while (power < side) power *= 2;
  return power;
}

bool TakesAnySide() {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // atoi stops at the first dot, so "1.4.0" counts as 1 and falls through to the extension test.
  // Textures of any side are core from OpenGL 2.0 on.
  if (version != nullptr && std::atoi(version) >= 2) return true;
  const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  return extensions != nullptr && std::strstr(extensions, "GL_ARB_texture_non_power_of_two") != nullptr;
}

GLuint NewTextureName() {
  GLuint name = 0;
  // Names the program binds by number are taken, whether bound yet or not.
  do {
    // Rejected names are not deleted: they stay reserved, so the next call hands out a different
    // one and the loop ends. A name left at 0 by a failed call ends it too.
    glGenTextures(1, &name);
  } while (name != 0 && name <= kFixedTextureNames);
  return name;
}

SharedGlObjects::PictureTexture UploadTexture(const std::shared_ptr<const RgbaPicture>& picture) {
  GLint maxSide = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
  const ReferenceTexture texture = BuildReferenceTexture(
      *picture, std::min(kLargestTextureSide, static_cast<int>(maxSide)), TakesAnySide());
  const GLuint name = NewTextureName();
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // One level is uploaded, while GL's default minifying filter expects mipmaps and would treat the
  // texture as incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture.Width, texture.Height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               texture.Texels.data());
  return {picture, name, texture.UsedS, texture.UsedT};
}

// The picture's texture, made at its first showing; the textures of
// pictures gone since go now.
SharedGlObjects::PictureTexture TextureOf(const std::shared_ptr<const RgbaPicture>& picture,
                                          SharedGlObjects& shared) {
  auto& textures = shared.PictureTextures;
  // The clean-up runs at each lookup, before the search, so the texture of a released picture goes
  // when a picture is next drawn.
  std::erase_if(textures, [](const SharedGlObjects::PictureTexture& texture) {
    if (!texture.Picture.expired()) return false;
    const GLuint name = texture.Name;
    glDeleteTextures(1, &name);
    return true;
  });
  // Matches by object, not by content: equal pictures held separately get a texture each, and new
  // pixels need a new picture object to be uploaded.
  for (const SharedGlObjects::PictureTexture& texture : textures)
    if (texture.Picture.lock() == picture) return texture;
  textures.push_back(UploadTexture(picture));
  return textures.back();
}

}  // namespace

// Both sides of the picture must be at least 1, since the padding reads its last row and column;
// DrawReferenceImage turns away smaller ones first.
ReferenceTexture BuildReferenceTexture(const RgbaPicture& picture, int maxSide, bool anySide) {
  RgbaPicture fitted = picture;
  // With maxSide 4096, 10000 × 3000 becomes 5000 × 1500, then 2500 × 750. The second condition
  // stops the loop at 1 × 1 even if maxSide is 0.
  while ((fitted.Width > maxSide || fitted.Height > maxSide) && (fitted.Width > 1 || fitted.Height > 1))
    fitted = Halved(fitted);

  ReferenceTexture texture;
  texture.Width = anySide ? fitted.Width : PowerOfTwoAtLeast(fitted.Width);
  texture.Height = anySide ? fitted.Height : PowerOfTwoAtLeast(fitted.Height);
  // A 2500 × 750 picture padded to 4096 × 1024 has UsedS of about 0.61 and UsedT of about 0.73,
  // the texture coordinates where the quad must stop.
  texture.UsedS = static_cast<double>(fitted.Width) / texture.Width;
  texture.UsedT = static_cast<double>(fitted.Height) / texture.Height;
  texture.Texels.resize(static_cast<std::size_t>(texture.Width) * static_cast<std::size_t>(texture.Height) *
                        4);
  std::uint8_t* out = texture.Texels.data();
  for (int y = 0; y < texture.Height; ++y) {
    const std::size_t row = static_cast<std::size_t>(std::min(y, fitted.Height - 1));
    for (int x = 0; x < texture.Width; ++x) {
      const std::size_t column = static_cast<std::size_t>(std::min(x, fitted.Width - 1));
      const std::uint8_t* in = &fitted.Pixels[(row * static_cast<std::size_t>(fitted.Width) + column) * 4];
      out = std::copy(in, in + 4, out);
    }
  }
  return texture;
}

ReferenceQuad ReferenceImageQuad(const RgbaPicture& picture, const ProjectionSetup& projection,
                                 double pivotDepth) {
  // Dividing by 360 halves the angle and turns degrees into radians at once. A 60 degree field at
  // depth 12 is about 13.86 high, and with an aspect of 1.5 about 20.78 wide.
  const double width = projection.Perspective
                           ? 2.0 * pivotDepth * std::tan(projection.FieldOfViewY * std::numbers::pi / 360.0) *
                                 projection.Aspect
                           : projection.Right - projection.Left;
  const double halfWidth = width / 2.0;
  return {halfWidth, halfWidth * picture.Height / picture.Width};
}

void DrawReferenceImage(const ReferenceImageState& image, const ViewCamera& view, const CameraState& camera,
                        const ProjectionSetup& projection, double pivotDepth, SharedGlObjects& shared) {
  // Returning here also skips TextureOf, so nothing is uploaded or deleted while no picture is
  // shown.
  if (!image.Shown || !image.Picture || image.Picture->Width <= 0 || image.Picture->Height <= 0) return;
  const SharedGlObjects::PictureTexture texture = TextureOf(image.Picture, shared);
  const ReferenceQuad quad = ReferenceImageQuad(*image.Picture, projection, pivotDepth);

  // The camera as if unturned: pan and zoom, no rotation.
  ViewCamera unturned = view;
  unturned.ViewQuat = kIdentityQuaternion;
  CameraState unturnedCamera = camera;
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  // Loaded rather than multiplied, because the matrix on the stack already holds the turned
  // camera; glPopMatrix brings that one back.
  glLoadMatrixf(ApplyCamera(unturned, unturnedCamera).data());
  glTranslated(0.0, 0.0, -pivotDepth);
  glScaled(camera.ViewScale, camera.ViewScale, camera.ViewScale);

  glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_CURRENT_BIT | GL_TEXTURE_BIT | GL_COLOR_BUFFER_BIT |
               GL_POLYGON_BIT);
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  // The polygon mode of the last frame's meshes may still be set, and in wireframe the picture
  // would shrink to its outline.
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture.Name);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  // Modulating by white keeps the texel colours and scales their alpha: 35 percent gives 0.35, and
  // 150 is clamped to 1.0.
  glColor4f(1.0f, 1.0f, 1.0f, static_cast<float>(std::clamp(image.OpacityPercent, 0, 100)) / 100.0f);
  // Texel rows run top first, so t grows downward.
  glBegin(GL_QUADS);
  glTexCoord2d(0.0, texture.UsedT);
  glVertex2d(-quad.HalfWidth, -quad.HalfHeight);
  glTexCoord2d(texture.UsedS, texture.UsedT);
  glVertex2d(quad.HalfWidth, -quad.HalfHeight);
  glTexCoord2d(texture.UsedS, 0.0);
  glVertex2d(quad.HalfWidth, quad.HalfHeight);
  glTexCoord2d(0.0, 0.0);
  glVertex2d(-quad.HalfWidth, quad.HalfHeight);
  glEnd();
  glPopAttrib();
  glPopMatrix();
}

}  // namespace brisel
