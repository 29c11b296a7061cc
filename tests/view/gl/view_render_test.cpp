/*
 * Paints a view into an OpenGL surface and judges each frame by the colours read back from it. A
 * test prepares the scene, flips flags in the document or sends commands and keys to the view,
 * paints, then samples chosen pixels or counts those that pass a colour test. Scene, document and
 * surface are shared with the view, so a direct change to them shows in the next paint. Sizing and
 * creating the view come before any painting.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "support/gesture_paths.h"
#include "support/model_builders.h"
#include "support/recording_framework.h"
#include "tests/view/gl/glx_surface.h"
#include "view/cfolvenrix_view.h"
#include "view/scene_overlays.h"

namespace brisel {
namespace {

// The visible square is 10 units wide with its origin in the middle, so x lands in column 100 +
// 20x and y in row 100 - 20y. The point (1.5, 0) is pixel (130, 100).
constexpr int kSide = 200;  // 20 pixels per unit
constexpr InputFlags kNoKeys{};
constexpr Color4 kBlue{0.1f, 0.3f, 0.9f, 1.0f};

using Rgb = std::array<int, 3>;

// Renders through a real context on the display (Xvfb in the test runs).
class ViewRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!surface.Ready()) GTEST_SKIP() << "no X display with an RGBA double-buffered visual";
    view.OnSize(kSide, kSide);
    view.OnCreate();
  }

  // The mesh comes from the view's own polygonize command, after the segment and colour are in
  // place. The returned reference points at the object inside the scene, so a test can still
  // change it before painting.
  ModelObject& PolygonizedCapsule(const Color4& color) {
    ModelObject& object =
        testing::AppendObjectWith(scene, {testing::MakeSegment({-1.5, 0, 0}, {1.5, 0, 0}, 0.8, 0.8)});
    object.Color = color;
    view.OnCommand(kCmdPolygonize);
    return object;
  }

  // Requires exactly one new frame per paint, so pixels left over from an earlier frame can't
  // satisfy a test. A failed ASSERT here leaves only this helper; the calling test runs on.
  void Paint() {
    const int frames = surface.Frames();
    view.OnPaint();
    ASSERT_EQ(surface.Frames(), frames + 1);
  }

  int Count(const std::function<bool(const Rgb&)>& test) const {
    int count = 0;
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) count += test(surface.Pixel(x, y)) ? 1 : 0;
    }
    return count;
  }

  static bool IsWhite(const Rgb& p) { return p[0] > 250 && p[1] > 250 && p[2] > 250; }
  static bool IsRed(const Rgb& p) { return p[0] > 200 && p[1] < 60 && p[2] < 60; }
  // Each channel may differ by up to 30 of 255 from the highlight colour, which is given as
  // fractions from 0 to 1.
  static bool IsHighlight(const Rgb& p) {
    const auto& c = kSelectionHighlightColor;
    for (std::size_t i = 0; i < 3; ++i)
      if (std::abs(p[i] - static_cast<int>(c[i] * 255.0f)) > 30) return false;
    return true;
  }

  // Declared ahead of the view, as are the scene, document and framework, because the view is
  // constructed from them. Members are destroyed in reverse order, so the view goes first.
  testing::GlxSurface surface{kSide, kSide};
  Scene scene;
  DocumentState document;
  testing::RecordingFramework framework;
  CFolvenrixView view{scene, document, framework, surface};
};

TEST_F(ViewRenderTest, PolygonizedCapsuleAppearsInItsColourOnWhite) {
  PolygonizedCapsule(kBlue);
  document.Display.ShowSkeleton = false;
  ASSERT_TRUE(document.Display.RebuildDisplayLists);
  for (int frame = 0; frame < 2; ++frame) {  // compiling the lists, then from them
    Paint();
    // After a paint the view must have released its context.
    EXPECT_FALSE(surface.ContextCurrentNow());
    const Rgb centre = surface.Pixel(100, 100);
    // Lighting changes the brightness, so the blue is recognised by the order and ratio of its
    // channels and not by exact values.
    EXPECT_GT(centre[2], 120) << frame;
    EXPECT_GT(centre[2], 2 * centre[0]) << frame;
    EXPECT_GT(centre[1], centre[0]) << frame;
    EXPECT_TRUE(IsWhite(surface.Pixel(5, 5))) << frame;
    EXPECT_TRUE(IsWhite(surface.Pixel(100, 40))) << frame;  // above the capsule
  }
  // Painting clears the request that polygonizing had set, which is why the second frame could
  // draw from the lists.
  EXPECT_FALSE(document.Display.RebuildDisplayLists);
}

TEST_F(ViewRenderTest, WireframeOpensTheSurfaceAndSolidClosesItAgain) {
  PolygonizedCapsule(kBlue);
  view.OnCommand(kCmdSolid);
  Paint();
  // The pixels covered by the solid mesh are remembered, so that later counts ignore the
  // background around the capsule, which is white in every mode.
  std::vector<std::array<int, 2>> footprint;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      if (!IsWhite(surface.Pixel(x, y))) footprint.push_back({x, y});
    }
  }
  ASSERT_GT(footprint.size(), 1000u);
  const auto lightInside = [&] {
    int light = 0;
    for (const auto& [x, y] : footprint) {
      const Rgb p = surface.Pixel(x, y);
      // Red and green are both high on the white background, but not on the blue surface, so a
      // light pixel inside the footprint is a gap in the mesh.
      light += p[0] > 200 && p[1] > 200 ? 1 : 0;
    }
    return light;
  };
  EXPECT_EQ(lightInside(), 0);
  view.OnCommand(kCmdWireframe);
  Paint();
  // The background shows between the edges.
  EXPECT_GT(lightInside(), static_cast<int>(footprint.size()) / 10);
  view.OnCommand(kCmdSolid);
  Paint();
  EXPECT_EQ(lightInside(), 0);
}

TEST_F(ViewRenderTest, SketchOutlineIsDrawnRedUntilTheOutlineIsDone) {
  // The press starts the stroke and the moves extend it. No command is needed first, as a new view
  // is in sketch mode.
  view.OnLeftDown(100, 100, kNoKeys);
  for (const testing::Pixel& p : testing::PixelLine({102, 100}, {170, 100}, 34))  // 2 pixels a step
    view.OnMouseMove(p.X, p.Y, kNoKeys, true, false);
  ASSERT_GE(document.Sketch.StrokeSegments.size(), 2u);
  Paint();
  int redNearPath = 0;
  // Column 130 is crossed midway along the stroke. Seven rows are searched, so the line may be
  // rasterised a little off row 100.
  for (int y = 97; y <= 103; ++y) redNearPath += IsRed(surface.Pixel(130, y)) ? 1 : 0;
  EXPECT_GE(redNearPath, 1);
  EXPECT_GT(Count(IsRed), 40);
  // Strong green with weaker red belongs to neither the background nor the outline, so this finds
  // anything else of that tint in the frame.
  EXPECT_EQ(Count([](const Rgb& p) { return !IsWhite(p) && !IsRed(p) && p[1] > 100 && p[0] < 200; }), 0);

  document.Sketch.OutlineDone = true;
  Paint();
  EXPECT_EQ(Count(IsRed), 0);
}

TEST_F(ViewRenderTest, SketchOutlineAndSkeletonTakeTheDocumentsItemColours) {
  const auto isBlue = [](const Rgb& p) { return p[2] > 200 && p[0] < 60 && p[1] < 60; };
  const auto isMagenta = [](const Rgb& p) { return p[0] > 200 && p[2] > 200 && p[1] < 60; };
  // The lowest byte of these colours is red and the third is blue, so 0x00FF0000 must come out
  // blue.
  document.Display.ItemColors.EdgePoints = 0x00FF0000;
  document.Display.ItemColors.Skeleton = 0x00FF00FF;
  view.OnLeftDown(100, 60, kNoKeys);
  for (const testing::Pixel& p : testing::PixelLine({102, 60}, {170, 60}, 34))
    view.OnMouseMove(p.X, p.Y, kNoKeys, true, false);
  Paint();
  EXPECT_GT(Count(isBlue), 40);
  EXPECT_EQ(Count(IsRed), 0);
  EXPECT_EQ(Count(isMagenta), 0);

  document.Sketch.OutlineDone = true;
  document.Selection.GroupSelection = false;  // the selected group keeps its own colour
  PolygonizedCapsule(kDefaultObjectColor);
  // With the surface hidden, the skeleton inside it becomes visible.
  document.Display.ShowObjects = false;
  Paint();
  EXPECT_GT(Count(isMagenta), 40);
  EXPECT_EQ(Count(isBlue), 0);
}

TEST_F(ViewRenderTest, SkeletonModeShowsTheSelectedGroupThroughTheSurface) {
  PolygonizedCapsule(kBlue);
  Paint();
  EXPECT_EQ(Count(IsHighlight), 0);  // the skeleton lies inside the surface
  view.OnCommand(kCmdSkeleton);
  Paint();
  // The segment is 3 x 20 = 60 pixels long and 4 wide, about 240 pixels, so 100 leaves ample room.
  EXPECT_GT(Count(IsHighlight), 100);  // about 3 units of a 4-pixel line, 20 pixels a unit
  EXPECT_TRUE(IsHighlight(surface.Pixel(100, 100)));

  // Where nothing hides the segments, the skeleton's own colours stay.
  document.Display.ShowObjects = false;
  Paint();
  EXPECT_EQ(Count(IsHighlight), 0);
  // Another group selected: none of the capsule's segments is marked.
  document.Display.ShowObjects = true;
  document.Selection.SelectedGroup = 1;
  Paint();
  EXPECT_EQ(Count(IsHighlight), 0);
}

TEST_F(ViewRenderTest, SkeletonModeRingsTheSelectedJoint) {
  ModelObject& object = PolygonizedCapsule(kBlue);
  object.Joints.push_back(ConvPoint{0, 0, {1.5, 0, 0}, 0.8});
  // With group selection off, the joint is what is selected, and the segments stay unmarked.
  document.Selection.GroupSelection = false;
  view.OnCommand(kCmdSkeleton);
  Paint();
  // A ring of radius 5 pixels around (130, 100), drawn over the surface.
  int ring = 0;
  for (int y = 92; y <= 108; ++y) {
    for (int x = 122; x <= 138; ++x) ring += IsHighlight(surface.Pixel(x, y)) ? 1 : 0;
  }
  // The circumference is 2 x pi x 5, about 31 pixels.
  EXPECT_GT(ring, 20);
  EXPECT_FALSE(IsHighlight(surface.Pixel(130, 100)));  // a ring, not a disc
  // The searched square reaches 3 pixels beyond the ring, so equal counts mean that nothing else
  // in the frame is highlighted.
  EXPECT_EQ(Count(IsHighlight), ring);
  view.OnCommand(kCmdRotateZoom);
  Paint();
  EXPECT_EQ(Count(IsHighlight), 0);
}

TEST_F(ViewRenderTest, OverlaysNeedAnObject) {
  document.Display.ShowAxes = true;
  document.Display.ShowTriangles = true;
  document.Display.DepthGaugeShown = true;
  // The triangle overlay gets real data, so a blank frame can only come from the scene having no
  // object.
  document.Triangulation.OutlineTriangles.emplace_back();
  document.Triangulation.OutlineTriangles.back().Vertices = {Vec2{0, 0}, Vec2{1, 0}, Vec2{0, 1}};
  Paint();
  EXPECT_EQ(Count([](const Rgb& p) { return !IsWhite(p); }), 0);
}

TEST_F(ViewRenderTest, DepthGaugeRunsFromRedToBlueWithLabels) {
  PolygonizedCapsule(kBlue);
  document.Display.ShowSkeleton = false;
  document.Display.DepthGaugeShown = true;
  Paint();
  // The bar spans x 3.7 to 4 and y -4 to 4: pixels 174 to 180, rows 20 to 180.
  const Rgb top = surface.Pixel(177, 25);
  const Rgb bottom = surface.Pixel(177, 175);
  EXPECT_GT(top[0], 200);
  EXPECT_LT(top[2], 60);
  EXPECT_GT(bottom[2], 200);
  EXPECT_LT(bottom[0], 60);
  // "Near" hangs from (4, 4): dark glyph bottoms right of the bar.
  int ink = 0;
  for (int y = 20; y < 30; ++y) {
    for (int x = 181; x < kSide; ++x) ink += surface.Pixel(x, y)[0] < 128 ? 1 : 0;
  }
  EXPECT_GT(ink, 5);
}

TEST_F(ViewRenderTest, CartoonOutlineDrawsADarkSilhouette) {
  PolygonizedCapsule(kDefaultObjectColor);
  document.Display.ShowSkeleton = false;
  // The default colour has no blue, so only the silhouette colour is bluish dark.
  const auto silhouette = [](const Rgb& p) { return p[0] < 60 && p[2] > p[0]; };
  Paint();
  EXPECT_EQ(Count(silhouette), 0);
  // The key switches the outline on. The frame before it shows that the plain mesh has no pixel of
  // this colour.
  view.OnChar('H');
  Paint();
  EXPECT_GT(Count(silhouette), 50);
}

TEST_F(ViewRenderTest, TransparentMeshIsBlendedWithTheBackground) {
  if (!surface.HasAccumulationBuffer()) GTEST_SKIP() << "the visual has no accumulation buffer";
  PolygonizedCapsule(kDefaultObjectColor);
  document.Display.ShowSkeleton = false;
  Paint();
  const Rgb opaque = surface.Pixel(100, 100);
  view.OnChar('A');
  Paint();
  const Rgb transparent = surface.Pixel(100, 100);
  // The mesh has no blue, the background is white: a blend lies between.
  EXPECT_LT(opaque[2], 20);
  // Blue tells the blend apart: near 0 for the opaque mesh and 255 for the background, so a value
  // well inside that range needs a share of both.
  EXPECT_GT(transparent[2], 60);
  EXPECT_LT(transparent[2], 245);
  EXPECT_GT(transparent[0], 150);
}

}  // namespace
}  // namespace brisel
