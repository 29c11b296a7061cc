/*
 * Checks how the driver turns the segments of scene objects into triangle meshes and reports on
 * it. A test fills the scene, calls a driver entry point and reads back the mesh, the notices and,
 * for calls that take it, the document's display and edit state. Calls within a test share that
 * state, so a second run starts from the mesh and notices the first one left.
 */
#include "implicit/polygonization_driver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/mesh_checks.h"
#include "support/model_builders.h"
#include "support/notice_texts.h"

namespace brisel {
namespace {

using ::testing::ContainsRegex;
using ::testing::ElementsAre;
using ::testing::MatchesRegex;

class PolygonizationDriverTest : public ::testing::Test {
 protected:
  Scene scene;
  DocumentState document;
  Notices notices;
  ProgressSource progress;
};

TEST_F(PolygonizationDriverTest, CapsuleGivesOneClosedSurface) {
  ModelObject& object = testing::AppendObjectWith(scene, {testing::UnitCapsule()});
  PolygonizeObject(scene, FieldKind::Fast, notices, progress);
  const TriangleMesh& mesh = object.Mesh;
  EXPECT_TRUE(testing::IsClosedMesh(mesh.Indices));
  EXPECT_EQ(mesh.Vertices.size(), mesh.Normals.size());
  EXPECT_TRUE(testing::MessagesOf(notices).empty());
  EXPECT_EQ(testing::DiagnosticsOf(notices), std::to_string(mesh.Indices.size() / 3) + " triangles, " +
                                                 std::to_string(mesh.Vertices.size()) + " vertices\n");
  // The cast turns a negative index into a huge value, so this one comparison checks both ends of
  // the range.
  for (int index : mesh.Indices) ASSERT_LT(static_cast<std::size_t>(index), mesh.Vertices.size());
}

TEST_F(PolygonizationDriverTest, FullAndFastFieldAgreeOnCircularModel) {
  ModelObject& object = testing::AppendObjectWith(scene, {testing::UnitCapsule()});
  PolygonizeObject(scene, FieldKind::Fast, notices, progress);
  // Must be a copy: the second run rewrites object.Mesh, and a reference would compare that mesh
  // with itself.
  const std::vector<Point3D> fastVertices = object.Mesh.Vertices;
  PolygonizeObject(scene, FieldKind::Full, notices, progress);
  ASSERT_EQ(object.Mesh.Vertices.size(), fastVertices.size());
  for (std::size_t k = 0; k < fastVertices.size(); ++k)
    EXPECT_EQ(object.Mesh.Vertices[k].x, fastVertices[k].x);
}

TEST_F(PolygonizationDriverTest, NoSegmentsLeavesMeshEmptySilently) {
  ModelObject& object = scene.AppendObject();
  // A leftover triangle is planted so that the empty mesh below proves the run clears old data.
  object.Mesh.Indices = {0, 1, 2};
  PolygonizeObject(scene, FieldKind::Fast, notices, progress);
  EXPECT_TRUE(object.Mesh.Empty());
  EXPECT_TRUE(testing::MessagesOf(notices).empty());
}

TEST_F(PolygonizationDriverTest, FailureEmptiesAnEarlierMeshAndTellsTheUser) {
  ModelObject& object = testing::AppendObjectWith(scene, {testing::UnitCapsule()});
  PolygonizeObject(scene, FieldKind::Fast, notices, progress);
  ASSERT_FALSE(object.Mesh.Empty());
  object.Segments[0].Sign = -1.0;  // only subtracting: the field is positive everywhere
  PolygonizeObject(scene, FieldKind::Fast, notices, progress);
  EXPECT_TRUE(object.Mesh.Empty());
  EXPECT_THAT(testing::MessagesOf(notices), ElementsAre("can't find starting point"));
  // The successful first run already wrote its counts to the same notices, so only part of the
  // text is matched.
  EXPECT_THAT(testing::DiagnosticsOf(notices), ContainsRegex("can't find starting point\n"));
}

// The start search samples a box that widens by a factor of 1.0005 per try, to about 148 times the
// cube size after 10000 tries, so a start far from the surface can still reach the outside.
TEST_F(PolygonizationDriverTest, StartPointDeepInsideStillFindsTheSurface) {
  ModelObject& object =
      testing::AppendObjectWith(scene, {testing::MakeSegment({0, 0, 0}, {4, 0, 0}, 2.0, 2.0)});
  PolygonizeObject(scene, FieldKind::Fast, notices, progress);
  EXPECT_TRUE(testing::IsClosedMesh(object.Mesh.Indices));
}

TEST_F(PolygonizationDriverTest, PolygonizeAllStopsAfterFirstObjectWithFastField) {
  ModelObject& first = testing::AppendObjectWith(scene, {testing::UnitCapsule()});
  // The first reference is read after this append, so the scene must keep its objects at fixed
  // addresses.
  ModelObject& second =
      testing::AppendObjectWith(scene, {testing::MakeSegment({5, 0, 0}, {6, 0, 0}, 0.5, 0.5)});
  PolygonizeAll(scene, document, notices, progress);
  EXPECT_FALSE(first.Mesh.Empty());
  EXPECT_TRUE(second.Mesh.Empty());
  EXPECT_EQ(scene.CurrentObject, &first);
  // Stops the test before the [0] below could read an empty list.
  ASSERT_EQ(testing::MessagesOf(notices).size(), 1u);
  EXPECT_THAT(testing::MessagesOf(notices)[0],
              MatchesRegex("Polygonize algorithm takes [0-9]+\\.[0-9]{6} seconds\\. "));
  EXPECT_TRUE(document.Sketch.OutlineDone);
  EXPECT_TRUE(document.Display.SurfaceShown);
  EXPECT_TRUE(document.Display.RebuildDisplayLists);

  // Without fast evaluation the same call goes on past the first object, and the last one
  // processed stays current.
  document.FastEvaluation = false;
  PolygonizeAll(scene, document, notices, progress);
  EXPECT_FALSE(second.Mesh.Empty());
  EXPECT_EQ(scene.CurrentObject, &second);
}

TEST_F(PolygonizationDriverTest, PostLoadStepPolygonizesEveryObjectWithFastField) {
  testing::AppendObjectWith(scene, {testing::UnitCapsule()});
  ModelObject& second =
      testing::AppendObjectWith(scene, {testing::MakeSegment({5, 0, 0}, {6, 0, 0}, 0.5, 0.5)});
  document.Edit.BendSourceStroke.push_back({});
  // Fast evaluation is still on here, yet this step does not stop after the first object as
  // PolygonizeAll does.
  RunPostLoadStep(scene, document, notices, progress);
  EXPECT_FALSE(second.Mesh.Empty());
  EXPECT_EQ(scene.CurrentObject, &second);
  EXPECT_TRUE(document.Edit.BendSourceStroke.empty());
}

TEST_F(PolygonizationDriverTest, CommandsNeedACurrentObject) {
  // The scene is empty, so both calls must return before the timing message and the display flags.
  PolygonizeCommand(scene, document, notices, progress);
  PolygonizeAll(scene, document, notices, progress);
  EXPECT_TRUE(testing::MessagesOf(notices).empty());
  EXPECT_FALSE(document.Display.SurfaceShown);
}

TEST_F(PolygonizationDriverTest, PolygonizeCommandShowsSurfaceAndDropsBendStrokes) {
  testing::AppendObjectWith(scene, {testing::UnitCapsule()});
  document.Edit.BendTargetStroke.push_back({});
  document.Edit.BendTargetSamples.push_back({});
  PolygonizeCommand(scene, document, notices, progress);
  EXPECT_TRUE(document.Display.SurfaceShown);
  EXPECT_TRUE(document.Display.RebuildDisplayLists);
  EXPECT_TRUE(document.Edit.BendTargetStroke.empty());
  EXPECT_TRUE(document.Edit.BendTargetSamples.empty());
  EXPECT_FALSE(scene.CurrentObject->Mesh.Empty());
}

}  // namespace
}  // namespace brisel
