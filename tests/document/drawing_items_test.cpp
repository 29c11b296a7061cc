/*
 * Checks the round trip between the document and the values a drawing settings dialog edits.
 * DrawingItemsDialogValues fills a plain value struct from the scene and document, a test changes
 * some fields as a user would, and ApplyDrawingItems writes the struct back. Numbers that cannot
 * be used are dropped or held to their range on the way back, without stopping the other fields
 * from being applied. Applying a new cube size leaves meshes and display lists alone.
 */
#include "document/drawing_items.h"

#include <gtest/gtest.h>

#include <limits>

namespace brisel {
namespace {

TEST(DrawingItemsTest, OpensWithTheDocumentsValues) {
  Scene scene;
  scene.CubeSize = 0.3f;
  DocumentState document;
  document.Display.ShowAxes = true;
  document.Display.ShowSkeleton = false;
  document.Display.ItemColors.Skeleton = 0x00123456;
  document.Selection.AxisSelector = -2;
  document.Camera.ViewScale = 2.5;
  document.Display.ReferenceImage.OpacityPercent = 35;

  const DrawingItemsValues values = DrawingItemsDialogValues(scene, document);
  EXPECT_TRUE(values.Axes);
  EXPECT_FALSE(values.Skeleton);
  EXPECT_TRUE(values.Objects);
  EXPECT_FALSE(values.Transparent);
  EXPECT_EQ(values.Axis, -2);
  // The order is edge, edge points, skeleton, conv points. Only the third entry was set above; the
  // others are the defaults of a new document.
  EXPECT_EQ(values.Colors, (std::array<std::uint32_t, 4>{0x00668080, 0x000000FF, 0x00123456, 0x00000000}));
  EXPECT_EQ(values.CubeSize, 0.3f);
  EXPECT_EQ(values.ViewScale, 2.5);
  EXPECT_EQ(values.ReferenceOpacity, 35);
}

TEST(DrawingItemsTest, OkWritesTheFlagsAndColoursBackToTheRenderersState) {
  Scene scene;
  DocumentState document;
  // Starting from the document's own values keeps the fields a test does not touch unchanged when
  // the struct is applied.
  DrawingItemsValues values = DrawingItemsDialogValues(scene, document);
  values.Transparent = true;
  values.Axes = true;
  values.ClipPlane = true;
  values.Circles = true;
  values.ConvPoints = true;
  values.EdgeInList = true;
  values.Objects = false;
  values.Skeleton = false;
  values.Triangles = true;
  // Four different colours make a swapped pair visible, which equal ones would hide.
  values.Colors = {0x00010203, 0x00040506, 0x00070809, 0x000A0B0C};
  values.ViewScale = 3.0;
  ApplyDrawingItems(values, scene, document);

  const DisplayState& display = document.Display;
  EXPECT_TRUE(display.Transparent);
  EXPECT_TRUE(display.ShowAxes);
  EXPECT_TRUE(display.ClipPlane);
  EXPECT_TRUE(display.ShowCircles);
  EXPECT_TRUE(display.ShowConvPoints);
  EXPECT_TRUE(display.ShowEdgeInList);
  EXPECT_FALSE(display.ShowObjects);
  EXPECT_FALSE(display.ShowSkeleton);
  EXPECT_TRUE(display.ShowTriangles);
  EXPECT_EQ(display.ItemColors.Edge, 0x00010203u);
  EXPECT_EQ(display.ItemColors.EdgePoints, 0x00040506u);
  EXPECT_EQ(display.ItemColors.Skeleton, 0x00070809u);
  EXPECT_EQ(display.ItemColors.ConvPoints, 0x000A0B0Cu);
  EXPECT_EQ(document.Camera.ViewScale, 3.0);
  EXPECT_EQ(DrawingItemsDialogValues(scene, document).Colors, values.Colors);
}

// The cartoon command switches Transparent off, but the dialog's flags are written independently,
// so here both styles can be on together.
TEST(DrawingItemsTest, TransparentLeavesTheCartoonOutlineOn) {
  Scene scene;
  DocumentState document;
  document.Display.CartoonOutline = true;
  DrawingItemsValues values = DrawingItemsDialogValues(scene, document);
  values.Transparent = true;
  ApplyDrawingItems(values, scene, document);
  EXPECT_TRUE(document.Display.Transparent);
  EXPECT_TRUE(document.Display.CartoonOutline);
}

TEST(DrawingItemsTest, AxisSelectorIsTheEntryModThreeWithItsSign) {
  struct Case {
    int Entry;
    int Selector;
  };
  // The C++ remainder truncates toward zero and takes the sign of the dividend: 5 % 3 is 2, -5 % 3
  // is -2, and 3 gives 0.
  for (const Case& c : {Case{5, 2}, Case{-1, -1}, Case{3, 0}, Case{-5, -2}, Case{1, 1}}) {
    Scene scene;
    DocumentState document;
    DrawingItemsValues values = DrawingItemsDialogValues(scene, document);
    values.Axis = c.Entry;
    ApplyDrawingItems(values, scene, document);
    EXPECT_EQ(document.Selection.AxisSelector, c.Selector) << "entry " << c.Entry;
  }
}

TEST(DrawingItemsTest, CubeSizeSetsFifteenOverItAsBoundsWithoutPolygonizing) {
  struct Case {
    float Size;
    int Bounds;
  };
  // The quotient is cut off, not rounded: 15 / 0.7 is about 21.4 and gives 21, 15 / 2 is 7.5 and
  // gives 7, and 15 / 20 is 0.75 and gives 0.
  for (const Case& c : {Case{0.25f, 60}, Case{0.5f, 30}, Case{0.7f, 21}, Case{2.0f, 7}, Case{20.0f, 0}}) {
    Scene scene;
    ModelObject& object = scene.AppendObject();
    // A single dummy vertex acts as a marker: polygonizing would replace the mesh, so a count
    // still at 1 shows that it did not run.
    object.Mesh.Vertices.push_back({});
    DocumentState document;
    DrawingItemsValues values = DrawingItemsDialogValues(scene, document);
    values.CubeSize = c.Size;
    ApplyDrawingItems(values, scene, document);
    EXPECT_EQ(scene.CubeSize, c.Size);
    EXPECT_EQ(scene.CubeBounds, c.Bounds) << "size " << c.Size;
    EXPECT_EQ(object.Mesh.Vertices.size(), 1u);
    EXPECT_FALSE(document.Display.RebuildDisplayLists);
  }
}

TEST(DrawingItemsTest, UnusableCubeSizeKeepsTheCubeSettings) {
  // The last one is positive, but 15 over it is past every int.
  for (const float size :
       {0.0f, -0.25f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
        std::numeric_limits<float>::denorm_min()}) {
    Scene scene;
    DocumentState document;
    DrawingItemsValues values = DrawingItemsDialogValues(scene, document);
    values.CubeSize = size;
    values.Axes = true;
    ApplyDrawingItems(values, scene, document);
    // The expected pair is that of a new scene, and the two belong together: 15 / 0.5 is 30.
    // Converting an out-of-range quotient to int is undefined, so a tiny size has to be caught
    // before the cast. The axes flag proves that the rest is still applied.
    EXPECT_EQ(scene.CubeSize, 0.5f) << "size " << size;
    EXPECT_EQ(scene.CubeBounds, 30) << "size " << size;
    EXPECT_TRUE(document.Display.ShowAxes);
  }
}

TEST(DrawingItemsTest, UnusableViewScaleKeepsTheScale) {
  // Infinity passes a plain test for being positive and NaN compares false with every number, so
  // both need covering besides zero and the negative scale.
  for (const double scale :
       {0.0, -2.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    Scene scene;
    DocumentState document;
    DrawingItemsValues values = DrawingItemsDialogValues(scene, document);
    values.ViewScale = scale;
    ApplyDrawingItems(values, scene, document);
    EXPECT_EQ(document.Camera.ViewScale, 1.0) << "scale " << scale;
  }
}

// The dialog's row keeps entries in range; values from elsewhere are held there.
TEST(DrawingItemsTest, ReferenceOpacityIsHeldToZeroToAHundred) {
  for (const auto& [entered, kept] :
       {std::pair{0, 0}, std::pair{75, 75}, std::pair{100, 100}, std::pair{-5, 0}, std::pair{250, 100}}) {
    Scene scene;
    DocumentState document;
    DrawingItemsValues values = DrawingItemsDialogValues(scene, document);
    EXPECT_EQ(values.ReferenceOpacity, 50);
    values.ReferenceOpacity = entered;
    // Out-of-range entries move to the nearer limit instead of being ignored: -5 becomes 0 and 250
    // becomes 100, not the 50 the document started with.
    ApplyDrawingItems(values, scene, document);
    EXPECT_EQ(document.Display.ReferenceImage.OpacityPercent, kept) << entered;
  }
}

}  // namespace
}  // namespace brisel
