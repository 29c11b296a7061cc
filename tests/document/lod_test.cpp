/*
 * Checks how a dialog position from 0 to 100 becomes the scene's cube size and bounds, and how a
 * stored size becomes a position again. The plain tests call the conversions on a bare scene; the
 * session tests send the whole command through an InteractionSession and watch the mesh and the
 * undo count.
 */
#include "document/lod.h"

#include <gtest/gtest.h>

#include "support/model_builders.h"
#include "support/recording_framework.h"
#include "support/recording_surface.h"

namespace brisel {
namespace {

TEST(LodTest, PositionSetsTheCubeSizeAndTenOverItAsBounds) {
  struct Case {
    int Position;
    float Size;
    int Bounds;
  };
  // Position 0 stands for position 1: a cube of no size cannot be stepped with.
  for (const Case& c : {Case{50, 0.5f, 20}, Case{25, 0.25f, 40}, Case{37, 0.37f, 27}, Case{100, 1.0f, 10},
                        Case{1, 0.01f, 1000}, Case{0, 0.01f, 1000}}) {
    Scene scene;
    ApplyLevelOfDetail(c.Position, scene);
    EXPECT_EQ(scene.CubeSize, c.Size) << "position " << c.Position;
    EXPECT_EQ(scene.CubeBounds, c.Bounds) << "position " << c.Position;
  }
}

TEST(LodTest, TitleShowsThePositionsValueWithSixDecimals) {
  EXPECT_EQ(LodDialogTitle(37), "LOD Value: 0.370000");
  EXPECT_EQ(LodDialogTitle(25), "LOD Value: 0.250000");
  EXPECT_EQ(LodDialogTitle(100), "LOD Value: 1.000000");
  EXPECT_EQ(LodDialogTitle(0), "LOD Value: 0.010000");
}

// A size of 0.004f makes 0.4 hundredths and so position 0, while 20.0f makes 2000 and is held at
// 100.
TEST(LodTest, DialogOpensAtTheCubeSizeInHundredthsTruncated) {
  struct Case {
    float Size;
    int Position;
  };
  // 0.29f lies just below 0.29; sizes the settings dialog allows past 1 stop at the end.
  for (const Case& c :
       {Case{0.5f, 50}, Case{0.25f, 25}, Case{0.29f, 28}, Case{0.004f, 0}, Case{20.0f, 100}}) {
    Scene scene;
    scene.CubeSize = c.Size;
    EXPECT_EQ(LodDialogPosition(scene), c.Position) << "size " << c.Size;
  }
}

class LodSessionTest : public ::testing::Test {
 protected:
  Scene scene;
  DocumentState document;
  SceneHistory history;
  testing::RecordingFramework framework;
  testing::RecordingSurface surface;
  // Declared last because members are built in order of declaration and the session is handed the
  // five above.
  InteractionSession session{scene, document, history, framework, surface};
};

TEST_F(LodSessionTest, OkPolygonizesTheCurrentObjectFinerAsOneStep) {
  ModelObject& object = testing::AppendObjectWith(scene, {testing::UnitCapsule()});
  session.RunCommand(kCmdPolygonize);
  const std::size_t coarse = object.Mesh.Vertices.size();
  ASSERT_GT(coarse, 0u);
  const std::size_t steps = history.UndoCount();

  RunLevelOfDetail(25, session);
  EXPECT_EQ(scene.CubeSize, 0.25f);
  EXPECT_EQ(scene.CubeBounds, 40);
  // Halving the cube edge gives roughly four times the surface vertices, so a factor of two leaves
  // ample room.
  EXPECT_GT(object.Mesh.Vertices.size(), 2 * coarse);
  EXPECT_EQ(history.UndoCount(), steps + 1);
  EXPECT_TRUE(framework.Messages.empty());

  ASSERT_TRUE(session.Undo());
  EXPECT_EQ(scene.CubeSize, 0.5f);
  // 30 is the value the scene held before, not the 20 that position 50 would give: undo brings
  // back the stored bounds.
  EXPECT_EQ(scene.CubeBounds, 30);
  EXPECT_EQ(scene.CurrentObject->Mesh.Vertices.size(), coarse);
}

TEST_F(LodSessionTest, WithoutAnObjectOnlyTheCubeSettingsChange) {
  RunLevelOfDetail(40, session);
  EXPECT_EQ(scene.CubeSize, 0.4f);
  EXPECT_EQ(scene.CubeBounds, 25);
  EXPECT_TRUE(scene.ObjectList.empty());
}

}  // namespace
}  // namespace brisel
