// The reference picture behind the scene, through a real context.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "support/model_builders.h"
#include "support/picture_files.h"
#include "support/recording_framework.h"
#include "tests/view/gl/glx_surface.h"
#include "view/cfolvenrix_view.h"

namespace brisel {
namespace {

// Paints a two-coloured picture through the whole view and reads single pixels back to see where
// it lies and what covers it. The fixture sizes and creates the view, then puts the picture into
// the document at full opacity. The view refers to the same scene and document as the tests, so a
// change to them takes effect at the next OnPaint. The surface keeps the last frame, and its
// pixels stay the old ones until that paint.
constexpr int kSide = 200;  // 20 pixels per unit; the view shows 10 units across
using Rgb = std::array<int, 3>;
using testing::Rgba;

constexpr Rgba kRed{220, 40, 40, 255};
constexpr Rgba kGreen{40, 180, 60, 255};
constexpr Rgba kBlue{40, 60, 230, 255};

// Compares red, green and blue and leaves out alpha, as the surface's pixels have none.
bool Near(const Rgb& pixel, const Rgba& colour, int tolerance = 6) {
  for (std::size_t i = 0; i < 3; ++i)
    if (std::abs(pixel[i] - colour[i]) > tolerance) return false;
  return true;
}
bool IsWhite(const Rgb& p) { return p[0] > 250 && p[1] > 250 && p[2] > 250; }
// Lighting changes the object's brightness, so this tests the hue: blue must be over twice the
// red. White fails, as 255 is not above 510, and so do both picture colours.
bool IsBlueShade(const Rgb& p) { return p[2] > 100 && p[2] > 2 * p[0]; }

class ReferenceImageRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!surface.Ready()) GTEST_SKIP() << "no X display with an RGBA double-buffered visual";
    view.OnSize(kSide, kSide);
    view.OnCreate();
    // Twice as wide as high: 10 x 5 units, red on the left, green on the right.
    Show(testing::TwoHalvesPicture(64, 32, kRed, kGreen));
    Image().OpacityPercent = 100;
  }

  ReferenceImageState& Image() { return document.Display.ReferenceImage; }
  // Makes a new shared, constant picture each time; the old one is dropped from the document, not
  // altered in place.
  void Show(RgbaPicture picture) {
    Image().Picture = std::make_shared<const RgbaPicture>(std::move(picture));
    Image().Shown = true;
  }

  Rgb PixelAfterPaint(int x, int y) {
    view.OnPaint();
    return surface.Pixel(x, y);
  }
  void Paint() { view.OnPaint(); }

  testing::GlxSurface surface{kSide, kSide};
  Scene scene;
  DocumentState document;
  testing::RecordingFramework framework;
  // Declared last because it refers to the four members above: it is built after them and
  // destroyed before them.
  CFolvenrixView view{scene, document, framework, surface};
};

// The picture's 10 x 5 units cover 200 x 100 pixels, rows 50 to 150, and its halves meet at column
// 100. The probes at rows 40 and 160 are ten pixels outside it.
TEST_F(ReferenceImageRenderTest, ThePictureFillsTheViewsWidthBehindAnEmptyScene) {
  Paint();
  EXPECT_TRUE(Near(surface.Pixel(5, 100), kRed)) << "left edge";
  EXPECT_TRUE(Near(surface.Pixel(90, 100), kRed));
  EXPECT_TRUE(Near(surface.Pixel(110, 100), kGreen));
  EXPECT_TRUE(Near(surface.Pixel(194, 100), kGreen)) << "right edge";
  EXPECT_TRUE(Near(surface.Pixel(150, 55), kGreen)) << "within its top";
  EXPECT_TRUE(IsWhite(surface.Pixel(100, 40))) << "above it";
  EXPECT_TRUE(IsWhite(surface.Pixel(100, 160))) << "below it";
}

TEST_F(ReferenceImageRenderTest, AnObjectHidesThePictureWhereItLies) {
  ModelObject& object =
      testing::AppendObjectWith(scene, {testing::MakeSegment({-1.5, 0, 0}, {1.5, 0, 0}, 0.8, 0.8)});
  object.Color = {0.1f, 0.3f, 0.9f, 1.0f};
  // Builds the object's mesh, without which there would be no surface to cover the picture.
  view.OnCommand(kCmdPolygonize);
  // Otherwise the skeleton, which runs through the centre, could colour the pixel tested there.
  document.Display.ShowSkeleton = false;
  Paint();
  EXPECT_TRUE(IsBlueShade(surface.Pixel(100, 100))) << "the capsule at the centre";
  EXPECT_TRUE(Near(surface.Pixel(20, 100), kRed)) << "the picture beside it";
  EXPECT_TRUE(Near(surface.Pixel(180, 100), kGreen));
}

// Each pass of the transparent style starts on the picture, so it shows
// beside the object as in any frame.
TEST_F(ReferenceImageRenderTest, TheTransparentStyleKeepsThePictureBesideTheObject) {
  if (!surface.HasAccumulationBuffer()) GTEST_SKIP() << "no accumulation channels";
  testing::AppendObjectWith(scene, {testing::MakeSegment({-1.5, 0, 0}, {1.5, 0, 0}, 0.8, 0.8)});
  view.OnCommand(kCmdPolygonize);
  document.Display.ShowSkeleton = false;
  document.Display.Transparent = true;
  Paint();
  // The frame combines several passes, so a pass without the picture would pull this pixel away
  // from red.
  EXPECT_TRUE(Near(surface.Pixel(20, 100), kRed));
  EXPECT_TRUE(Near(surface.Pixel(180, 100), kGreen));
  EXPECT_TRUE(IsWhite(surface.Pixel(100, 40)));
  EXPECT_FALSE(Near(surface.Pixel(100, 100), kRed, 30)) << "the object over it";
}

TEST_F(ReferenceImageRenderTest, ZoomAndPanMoveThePictureAsTheScene) {
  // Rows run from 75 to 125, so the probe at row 70 lies just above the picture.
  document.Camera.ViewScale = 0.5;  // 5 x 2.5 units: pixels 50 ... 150 across
  Paint();
  EXPECT_TRUE(IsWhite(surface.Pixel(40, 100)));
  EXPECT_TRUE(Near(surface.Pixel(60, 100), kRed));
  EXPECT_TRUE(Near(surface.Pixel(140, 100), kGreen));
  EXPECT_TRUE(IsWhite(surface.Pixel(160, 100)));
  EXPECT_TRUE(IsWhite(surface.Pixel(100, 70)));

  // The picture now covers columns 100 to 200 and rows 55 to 105. The pan is not halved by the
  // view scale: a shift of 25 pixels would leave column 90 red and column 190 white.
  document.Camera.PanOffset = {2.5f, 1.0f, 0.0f};  // 50 pixels right, 20 up
  Paint();
  EXPECT_TRUE(IsWhite(surface.Pixel(90, 80)));
  EXPECT_TRUE(Near(surface.Pixel(110, 80), kRed));
  EXPECT_TRUE(Near(surface.Pixel(190, 80), kGreen));
  EXPECT_TRUE(IsWhite(surface.Pixel(150, 110))) << "below its bottom, moved up";
}

TEST_F(ReferenceImageRenderTest, TurningTheViewLeavesThePictureFacingTheScreen) {
  // The view is not reset between keys, so each turn adds to the ones before it.
  for (const int key : {'y', 'z', 'a'}) {
    view.OnChar(key);
    Paint();
    EXPECT_TRUE(Near(surface.Pixel(10, 100), kRed)) << static_cast<char>(key);
    EXPECT_TRUE(Near(surface.Pixel(190, 100), kGreen)) << static_cast<char>(key);
    EXPECT_TRUE(IsWhite(surface.Pixel(100, 40))) << static_cast<char>(key);
  }
}

TEST_F(ReferenceImageRenderTest, OpacityBlendsWithTheBackgroundAndHidingShowsNone) {
  Image().OpacityPercent = 50;
  // Integer division gives 237, 147, 147; the exact halves and the blending's own rounding stay
  // within the tolerance of 4.
  const Rgba halfRed{(220 + 255) / 2, (40 + 255) / 2, (40 + 255) / 2, 255};
  EXPECT_TRUE(Near(PixelAfterPaint(50, 100), halfRed, 4));
  Image().OpacityPercent = 0;
  EXPECT_TRUE(IsWhite(PixelAfterPaint(50, 100)));
  // Full opacity comes back before hiding, so the white below can come from Shown alone.
  Image().OpacityPercent = 100;
  Image().Shown = false;
  EXPECT_TRUE(IsWhite(PixelAfterPaint(50, 100)));
}

TEST_F(ReferenceImageRenderTest, AnotherPictureReplacesTheOneShown) {
  // This paint is needed as well as checked: it gives the first picture a texture, so that the
  // count at the end can show it was removed.
  EXPECT_TRUE(Near(PixelAfterPaint(50, 100), kRed));
  Show(testing::TwoHalvesPicture(30, 30, kBlue, kBlue));
  EXPECT_TRUE(Near(PixelAfterPaint(50, 100), kBlue));
  EXPECT_EQ(surface.SharedObjects().PictureTextures.size(), 1u) << "the first picture's texture went";
}

}  // namespace
}  // namespace brisel
