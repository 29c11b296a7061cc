/*
 * Runs document commands by id against a scene, a document state and a recording framework, then
 * checks the result flags, the model and the dialogs opened. Tests that change the model build it
 * with AddFramedObject, queue an answer if the command will ask for a file, call Run and read the
 * same scene and document back. An id the document does not own shows as an empty state and an
 * unhandled result, while closing and saving come back only as a request. Redraws are asked for
 * through a result flag, and several tests use an empty mesh as proof that nothing was
 * polygonized.
 */
#include "document/document_commands.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "support/model_builders.h"
#include "support/recording_framework.h"
#include "support/temp_folder.h"

namespace brisel {
namespace {

// gtest builds a new fixture for each test, so display flags, selections and queued answers start
// at their defaults and never carry over.
class DocumentCommandsTest : public ::testing::Test {
 protected:
  // One group of two segments along x > 0 with a frame and a closed outline.
  ModelObject& AddFramedObject() {
    ModelObject& object =
        testing::AppendObjectWith(scene, {testing::MakeSegment({1, 0, 0}, {3, 0, 0}, 0.5, 0.4),
                                          testing::MakeSegment({3, 0, 0}, {3, 2, 0}, 0.4, 0.3)});
    SkeletonGroup& group = object.Groups.front();
    group.FrameCorners = {Point3D{0.5, -0.5, 0}, Point3D{3.5, -0.5, 0}, Point3D{0.5, 2.5, 0},
                          Point3D{3.5, 2.5, 0}};
    group.HasFrame = true;
    const auto& c = group.FrameCorners;
    // The corners are stored row by row: lower left, lower right, upper left, upper right. Walking
    // the rim therefore takes 0, 1, 3, 2 and back to 0; plain 0, 1, 2, 3 would cut across the
    // diagonal.
    group.OutlineEdges = {{c[0], c[1]}, {c[1], c[3]}, {c[3], c[2]}, {c[2], c[0]}};
    return object;
  }

  DocumentCommandResult Run(int id) { return RunDocumentCommand(id, scene, document, framework); }

  Scene scene;
  DocumentState document;
  testing::RecordingFramework framework;
};

TEST_F(DocumentCommandsTest, EveryDocumentCommandIsEnabledAndOnlyTheStyleSwitchesShowACheck) {
  for (const int id :
       {kCmdFileClose, kCmdCloseWindow, kCmdFileSave, kCmdFileSaveAs, kCmdImportText, kCmdExportText,
        kCmdExportObj, kCmdExportMesh, kCmdTriangleLoad, kCmdTriangleSave, kCmdSmoothing, kCmdMirror,
        kCmdClone, kCmdBlockShape, kCmdFitMesh, kCmdFitOutline, kCmdCartoonEffects, kCmdChangeDrawingState}) {
    // The ASSERT must come before the dereferences, since reading an empty optional is undefined.
    // The document is new, so both style switches are still off and report no check either.
    const std::optional<CommandUiState> state = DocumentCommandState(id, scene, document);
    ASSERT_TRUE(state.has_value()) << id;
    EXPECT_TRUE(state->Enabled) << id;
    EXPECT_FALSE(state->Checked) << id;
  }
  // The outline fit never shows its check mark, whatever it did.
  AddFramedObject();
  Run(kCmdFitOutline);
  EXPECT_FALSE(DocumentCommandState(kCmdFitOutline, scene, document)->Checked);
}

TEST_F(DocumentCommandsTest, DialogCommandsWithoutTheirDialogsAndViewCommandsAreNotTheDocuments) {
  AddFramedObject();
  for (const int id :
       std::initializer_list<int>{kCmdGroupParameters, kCmdProfileEditing, kCmdXYProfileEditing,
                                  kCmdUserInterface, kCmdBend, kCmdMergeObject, kCmdFileOpen, 12345}) {
    EXPECT_FALSE(DocumentCommandState(id, scene, document).has_value()) << id;
    // The state query and the run have to agree on whose id it is, so both are checked for the
    // same one.
    const DocumentCommandResult result = Run(id);
    EXPECT_FALSE(result.Handled) << id;
    EXPECT_FALSE(result.RedrawAllViews) << id;
  }
  EXPECT_TRUE(framework.Dialogs.empty());
}

TEST_F(DocumentCommandsTest, CloseAndSaveAreLeftToTheShell) {
  struct Case {
    int Id;
    DocumentRequest Request;
  };
  for (const Case& c :
       {Case{kCmdFileClose, DocumentRequest::Close}, Case{kCmdCloseWindow, DocumentRequest::Close},
        Case{kCmdFileSave, DocumentRequest::Save}, Case{kCmdFileSaveAs, DocumentRequest::SaveAs}}) {
    // Running these ids only names what is wanted. Even Save As opens no dialog here, which the
    // empty dialog list confirms after the loop.
    const DocumentCommandResult result = Run(c.Id);
    EXPECT_TRUE(result.Handled) << c.Id;
    EXPECT_EQ(result.Request, c.Request) << c.Id;
  }
  EXPECT_TRUE(framework.Dialogs.empty());
}

TEST_F(DocumentCommandsTest, DrawingStylesExcludeEachOtherAndRedrawEveryView) {
  DisplayState& display = document.Display;
  DocumentCommandResult result = Run(kCmdChangeDrawingState);
  EXPECT_TRUE(result.RedrawAllViews);
  EXPECT_TRUE(display.Transparent);
  EXPECT_TRUE(DocumentCommandState(kCmdChangeDrawingState, scene, document)->Checked);
  // Turning the outline on has to clear Transparent, which the first command left on; the two
  // check marks swap with the flags.
  result = Run(kCmdCartoonEffects);
  EXPECT_TRUE(result.RedrawAllViews);
  EXPECT_TRUE(display.CartoonOutline);
  EXPECT_FALSE(display.Transparent);
  EXPECT_TRUE(DocumentCommandState(kCmdCartoonEffects, scene, document)->Checked);
  EXPECT_FALSE(DocumentCommandState(kCmdChangeDrawingState, scene, document)->Checked);
  Run(kCmdCartoonEffects);  // switching off leaves the other as it is
  EXPECT_FALSE(display.CartoonOutline);
  EXPECT_FALSE(display.Transparent);
}

TEST_F(DocumentCommandsTest, MirrorAndCloneAddAGroupAndRedrawWithoutPolygonizing) {
  ModelObject& object = AddFramedObject();
  document.Selection.AxisSelector = 1;
  DocumentCommandResult result = Run(kCmdMirror);
  EXPECT_TRUE(result.Handled);
  EXPECT_TRUE(result.RedrawAllViews);
  ASSERT_EQ(object.Groups.size(), 2u);
  ASSERT_EQ(object.Segments.size(), 4u);
  // Copies go behind the originals, so segments 2 and 3 are the mirrored pair. Selector 1 negates
  // x alone: the end (3, 2, 0) of segment 1 becomes (-3, 2, 0) in segment 3.
  EXPECT_DOUBLE_EQ(object.Segments[2].PointA.x, -1.0);
  EXPECT_DOUBLE_EQ(object.Segments[3].PointB.x, -3.0);
  EXPECT_DOUBLE_EQ(object.Segments[3].PointB.y, 2.0);

  result = Run(kCmdClone);
  EXPECT_TRUE(result.RedrawAllViews);
  ASSERT_EQ(object.Groups.size(), 3u);
  ASSERT_EQ(object.Segments.size(), 6u);
  // An x of +1 shows that the clone was taken from the first group; a copy of the mirrored one
  // would start at -1.
  EXPECT_DOUBLE_EQ(object.Segments[4].PointA.x, 1.0);
  EXPECT_TRUE(object.Mesh.Empty());

  document.Selection.GroupSelection = false;  // both act on groups only
  Run(kCmdMirror);
  Run(kCmdClone);
  EXPECT_EQ(object.Groups.size(), 3u);
}

TEST_F(DocumentCommandsTest, BlockShapeMakesTheSelectedGroupBoxLike) {
  ModelObject& object = AddFramedObject();
  // The extra segment is in the object's list but in no group's indices, so it tells a change by
  // group from a change to the whole object.
  object.Segments.push_back(testing::MakeSegment({0, 5, 0}, {1, 5, 0}, 0.3, 0.3));  // in no group
  const DocumentCommandResult result = Run(kCmdBlockShape);
  EXPECT_TRUE(result.RedrawAllViews);
  for (int i : {0, 1}) {
    EXPECT_EQ(object.Segments[static_cast<std::size_t>(i)].ModelType, 3) << i;
    EXPECT_EQ(object.Segments[static_cast<std::size_t>(i)].Beta, 100.0) << i;
  }
  EXPECT_NE(object.Segments[2].ModelType, 3);
  EXPECT_TRUE(object.Mesh.Empty());
}

TEST_F(DocumentCommandsTest, MeshFitRedrawsEvenWhenTheDialogIsCancelled) {
  ModelObject& object = AddFramedObject();
  const std::vector<SkeletonSegment> before = object.Segments;
  // An empty answer stands for a cancelled dialog. The weights must then stay as copied in
  // `before`, though the redraw is still requested.
  framework.FileAnswers.push_back(std::nullopt);
  DocumentCommandResult result = Run(kCmdFitMesh);
  EXPECT_TRUE(result.Handled);
  EXPECT_TRUE(result.RedrawAllViews);
  ASSERT_EQ(framework.Dialogs.size(), 1u);
  EXPECT_FALSE(framework.Dialogs.front().Save);
  EXPECT_EQ(object.Segments[0].NormA, before[0].NormA);

  // A chosen file's vertices become the targets: near the segments the
  // field is strong, so weights well under the normalized ones reach 1.
  testing::TempFolder folder;
  const std::string path = folder.File("targets.obj");
  std::ofstream(path) << "v 2 0.9 0\nv 1 0.6 0\nv 3.6 1 0\nv 3 2.5 0\nf 1 2 3\n";
  framework.FileAnswers.push_back(path);
  result = Run(kCmdFitMesh);
  EXPECT_TRUE(result.RedrawAllViews);
  EXPECT_NE(object.Segments[0].NormA, before[0].NormA);
  EXPECT_EQ(object.Segments[0].NormMid, 1.0);
  EXPECT_TRUE(object.Mesh.Empty());
}

TEST_F(DocumentCommandsTest, OutlineFitSetsTheGroupsWeightsFromItsOwnOutline) {
  ModelObject& object = AddFramedObject();
  const std::vector<SkeletonSegment> before = object.Segments;
  // No file answer is queued, and the dialog list must stay empty: the targets come from the
  // group's own OutlineEdges.
  const DocumentCommandResult result = Run(kCmdFitOutline);
  EXPECT_TRUE(result.RedrawAllViews);
  EXPECT_NE(object.Segments[0].NormA, before[0].NormA);
  EXPECT_EQ(object.Segments[1].NormMid, 1.0);
  EXPECT_TRUE(framework.Dialogs.empty());
}

}  // namespace
}  // namespace brisel
