#include "document/file_commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>

#include "core/document_archive.h"
#include "core/skeleton_text.h"
#include "support/mesh_checks.h"
#include "support/model_builders.h"
#include "support/recording_framework.h"
#include "support/temp_folder.h"

namespace brisel {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

class FileCommandsTest : public ::testing::Test {
 protected:
  testing::TempFolder folder;
  Scene scene;
  DocumentState document;
  testing::RecordingFramework framework;
};

TEST_F(FileCommandsTest, ExportTextAsksForSktFileAndReports) {
  testing::AppendObjectWith(scene, {testing::UnitCapsule()});
  const std::string path = folder.File("out.skt");
  const std::string missing = folder.File("no/such/dir/out.skt");
  framework.FileAnswers = {path, missing, std::nullopt};
  ExportTextCommand(scene, framework);
  ExportTextCommand(scene, framework);
  ExportTextCommand(scene, framework);  // cancelled: says nothing
  ASSERT_EQ(framework.Dialogs.size(), 3u);
  EXPECT_TRUE(framework.Dialogs[0].Save);
  EXPECT_EQ(framework.Dialogs[0].InitialName, "*.skt");
  EXPECT_EQ(framework.Dialogs[0].Filter, "skt Files (*.skt)| *.skt|All Files (*.*)| *.*||");
  EXPECT_THAT(framework.Messages, ElementsAre("File saved!", "Failed to save file! (" + missing +
                                                                 ": No such file or directory)"));
  EXPECT_THAT(testing::ReadFile(path), StartsWith("Object \n"));
}

TEST_F(FileCommandsTest, ImportTextReplacesScenePolygonizesAndTimes) {
  Scene source;
  testing::AppendObjectWith(source, {testing::UnitCapsule()});
  testing::AppendObjectWith(source, {testing::MakeSegment({5, 0, 0}, {6, 0, 0}, 0.5, 0.5)});
  const std::string path = folder.File("two.skt");
  ASSERT_EQ(WriteSkeletonText(path, source), 0);

  scene.AppendObject();
  framework.FileAnswers = {path};
  ImportTextCommand(scene, document, framework);
  EXPECT_FALSE(framework.Dialogs[0].Save);
  ASSERT_EQ(scene.ObjectList.size(), 2u);
  for (const ModelObject& object : scene.ObjectList) EXPECT_TRUE(testing::IsClosedMesh(object.Mesh.Indices));
  EXPECT_EQ(scene.CurrentObject, &scene.ObjectList.back());
  ASSERT_EQ(framework.Messages.size(), 1u);
  EXPECT_THAT(framework.Messages[0], StartsWith("Polygonize algorithm takes "));
  EXPECT_TRUE(document.Sketch.OutlineDone);
  EXPECT_TRUE(document.Display.SurfaceShown);
}

TEST_F(FileCommandsTest, LoadingGivesSegmentEndsTheIdsOfTheirJoints) {
  OpenDocument(std::string(BRISEL_EXAMPLES) + "/stick_figure.skt", scene, document, framework);
  const ModelObject& figure = *scene.CurrentObject;
  ASSERT_EQ(figure.Joints.size(), 14u);
  for (const SkeletonSegment& segment : figure.Segments) {
    for (const auto& [id, end] :
         {std::pair{segment.EndIdA, segment.PointA}, std::pair{segment.EndIdB, segment.PointB}}) {
      ASSERT_EQ(figure.PointIdMap.count(id), 1u);
      const ConvPoint& joint = figure.Joints[static_cast<std::size_t>(figure.PointIdMap.at(id))];
      EXPECT_NEAR(joint.Position.x, end.x, 1e-9);
      EXPECT_NEAR(joint.Position.y, end.y, 1e-9);
    }
  }
}

TEST_F(FileCommandsTest, LoadFailureKeepsSceneAndSays) {
  ModelObject& kept = scene.AppendObject();
  framework.FileAnswers = {folder.File("missing.skt")};
  ImportTextCommand(scene, document, framework);
  EXPECT_EQ(OpenDocument(folder.File("missing.skt"), scene, document, framework), OpenOutcome::Unreadable);
  EXPECT_THAT(framework.Messages, ElementsAre("Failed to load file!", "Failed to load file!"));
  EXPECT_EQ(scene.CurrentObject, &kept);
  EXPECT_FALSE(document.Display.SurfaceShown);
}

TEST_F(FileCommandsTest, SaveThenOpenRestoresTheCurrentObject) {
  ModelObject& object = testing::AppendObjectWith(
      scene, {testing::UnitCapsule(), testing::MakeSegment({2, 0, 0}, {3, 1, 0}, 0.5, 0.3, 1, 0)});
  object.Joints = {{0, 10, {0, 0, 0}, 0.5}, {1, 11, {2, 0, 0}, 0.5}, {0, 12, {3, 1, 0}, 0.3}};
  document.Sketch.StrokeSegments = {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {0, 1, 0}}};
  const std::string path = folder.File("saved.skt");
  ASSERT_EQ(SaveDocument(path, scene, document, framework), SaveOutcome::Saved);

  Scene reopened;
  DocumentState reopenedDocument;
  ASSERT_EQ(OpenDocument(path, reopened, reopenedDocument, framework), OpenOutcome::Opened);
  ASSERT_EQ(reopened.ObjectList.size(), 1u);
  const ModelObject& loaded = reopened.ObjectList.front();
  ASSERT_EQ(loaded.Segments.size(), 2u);
  EXPECT_EQ(loaded.Segments[1].PointB.y, 1.0);
  EXPECT_EQ(loaded.Segments[1].EndKindA, 1);
  EXPECT_EQ(loaded.Segments[1].NormA, object.Segments[1].NormA);
  ASSERT_EQ(loaded.Joints.size(), 3u);
  EXPECT_EQ(loaded.Joints[2].Id, 12);
  ASSERT_EQ(loaded.Groups.size(), 1u);
  EXPECT_THAT(loaded.Groups[0].SegmentIndices, ElementsAre(0, 1));
  EXPECT_EQ(reopenedDocument.Sketch.StrokeSegments.size(), 2u);
  EXPECT_TRUE(testing::IsClosedMesh(loaded.Mesh.Indices));
}

TEST_F(FileCommandsTest, SaveToUnwritablePathReports) {
  const std::string path = folder.File("no/dir/x.skt");
  EXPECT_EQ(SaveDocument(path, scene, document, framework), SaveOutcome::WriteFailed);
  EXPECT_THAT(framework.Messages,
              ElementsAre("Failed to save file! (" + path + ": No such file or directory)"));
}

TEST(SaveOutcomeTextTest, AFailureNamesThePathAndTheSystemsReason) {
  const struct {
    SaveOutcome Outcome;
    int Error;
    const char* Text;
  } cases[] = {
      {SaveOutcome::Saved, 0, "File saved!"},
      {SaveOutcome::WriteFailed, ENOSPC, "Failed to save file! (/x/y.skt: No space left on device)"},
      {SaveOutcome::WriteFailed, EACCES, "Failed to save file! (/x/y.skt: Permission denied)"},
      {SaveOutcome::WriteFailed, EROFS, "Failed to save file! (/x/y.skt: Read-only file system)"},
  };
  for (const auto& c : cases) EXPECT_EQ(SaveOutcomeText(c.Outcome, "/x/y.skt", c.Error), c.Text);
}

TEST_F(FileCommandsTest, ExportObjUsesObjFilter) {
  testing::AppendObjectWith(scene, {testing::UnitCapsule()});
  const std::string path = folder.File("mesh.obj");
  framework.FileAnswers = {path};
  ExportObjCommand(scene, framework);
  EXPECT_EQ(framework.Dialogs[0].InitialName, "*.obj");
  EXPECT_EQ(framework.Dialogs[0].Filter, "skt Files (*.obj)| *.obj|All Files (*.*)| *.*||");
  EXPECT_THAT(framework.Messages, ElementsAre("File saved!"));
  EXPECT_THAT(testing::ReadFile(path), StartsWith("# This model is generated by Quillmark 1.0\n"));
}

}  // namespace
}  // namespace brisel
