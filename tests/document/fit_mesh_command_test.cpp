/*
 * Runs FitMeshFileCommand and FitOutlineCommand on a scene holding a single capsule, with the
 * answers to the file dialog queued beforehand. The outcome is read from what the framework
 * recorded (dialogs, messages, diagnostics) and from the NormA weight of the first segment. A fit
 * that goes through has to change that weight, while a dismissed dialog, a bad file, a cancel or
 * an oversized group has to leave it exactly as it was.
 */
#include "document/fit_mesh_command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "core/modelling_range.h"
#include "editing/mesh_fitting.h"
#include "support/model_builders.h"
#include "support/recording_framework.h"
#include "support/scripted_interrupter.h"
#include "support/temp_folder.h"

namespace brisel {
namespace {

using ::testing::ElementsAre;

class FitMeshCommandTest : public ::testing::Test {
 protected:
  FitMeshCommandTest() {
    testing::AppendObjectWith(scene, {testing::UnitCapsule()});
    selection.SelectedGroup = 0;
  }

  // Needs a current object with at least one segment, so the test that clears CurrentObject cannot
  // call it. The tests compare its result exactly, without a tolerance, because a refused fit must
  // not write the weight.
  double NormA() const { return scene.CurrentObject->Segments[0].NormA; }

  Scene scene;
  SelectionState selection;
  testing::RecordingFramework framework;
  testing::TempFolder folder;
};

TEST_F(FitMeshCommandTest, AsksForAnObjFileAndFitsItsVertices) {
  const std::string path = folder.File("target.obj");
  testing::WriteFile(path, "v 0 0.6 0\nv 1 0.6 0\n");
  const double before = NormA();
  // The answer has to be queued before the command runs, since the command asks for the file and
  // fits within the one call.
  framework.FileAnswers.push_back(path);
  FitMeshFileCommand(scene, selection, framework);
  EXPECT_THAT(framework.Dialogs,
              ElementsAre(FileDialogRequest{.Save = false,
                                            .InitialName = "*.obj",
                                            .Filter = "OBJ Files (*.obj)| *.obj|All Files (*.*)| *.*||",
                                            .OverwritePrompt = true,
                                            .HideReadOnly = true}));
  EXPECT_NE(NormA(), before);
  EXPECT_TRUE(framework.Messages.empty());
  EXPECT_TRUE(framework.Diagnostics.empty());
}

TEST_F(FitMeshCommandTest, TellsWhyAFileCannotBeFitted) {
  const std::string bad = folder.File("bad.obj");
  testing::WriteFile(bad, "v 0.5 0.6\n");
  const std::string missing = folder.File("missing.obj");
  const double before = NormA();
  // One answer per attempt: a dismissed dialog, a file that does not exist and a file whose vertex
  // has two numbers. The dismissal leaves no trace beyond its dialog, the missing file adds only a
  // diagnostic, and the bad vertex adds both a diagnostic and a message. That is why three dialogs
  // lead to two diagnostic lines and one message.
  framework.FileAnswers = {std::nullopt, missing, bad};
  for (int attempt = 0; attempt < 3; ++attempt) FitMeshFileCommand(scene, selection, framework);
  EXPECT_EQ(framework.Dialogs.size(), 3u);
  EXPECT_EQ(framework.Diagnostics,
            "Fitting: cannot read " + missing + "\nFitting: bad vertex in " + bad + " at line 1\n");
  EXPECT_THAT(framework.Messages, ElementsAre("Line 1: a vertex needs three numbers"));
  EXPECT_EQ(NormA(), before);
}

TEST_F(FitMeshCommandTest, AFileWithoutUsableVerticesKeepsTheWeightsAndSaysWhy) {
  const struct {
    const char* Name;
    std::string Text;
    std::string Message;
  } cases[] = {
      {"faces and normals only", "vn 0 0 1\nf 1 1 1\n", "The file has no vertices to fit to"},
      {"empty", "", "The file has no vertices to fit to"},
      {"not a number", "v 0 0.6 0\nv 1 y 0\n", "Line 2: 'y' is not a number"},
      {"not finite", "v 0 0.6 0\n# far\nv 1 0.6 inf\n", "Line 3: 'inf' is not a finite number"},
      {"outside the modelling range", "v 3e6 0.6 0\n", "Line 1: " + ModellingRangeText(3e6)},
  };
  const double before = NormA();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The same name is reused, so each case's text takes the place of the one before.
    const std::string path = folder.File("target.obj");
    testing::WriteFile(path, c.Text);
    // Messages pile up over the loop; without clearing them the check for a single element would
    // fail from the second case on.
    framework.Messages.clear();
    framework.FileAnswers.push_back(path);
    FitMeshFileCommand(scene, selection, framework);
    EXPECT_THAT(framework.Messages, ElementsAre(c.Message));
    EXPECT_EQ(NormA(), before);
  }
}

// A framework whose progress runs cancel at a chosen poll.
class CancellingFramework : public testing::RecordingFramework {
 public:
  explicit CancellingFramework(int cancelAtPoll) : progress_(cancelAtPoll) {}
  // The caller owns the interrupter it gets, while titles and poll counts are read from progress_,
  // which lives as long as the framework. The test can therefore read them after the command has
  // returned.
  std::unique_ptr<Interrupter> StartProgress(std::string_view title) override {
    return progress_.StartProgress(title);
  }
  const testing::CountingProgress& Progress() const { return progress_; }

 private:
  testing::CountingProgress progress_;
};

TEST_F(FitMeshCommandTest, ACancelledFitKeepsTheWeightsAndSaysSo) {
  const std::string path = folder.File("target.obj");
  testing::WriteFile(path, "v 0 0.6 0\nv 1 0.6 0\n");
  // The edge gives the outline command something to fit to; without it the command would stop at
  // its "no outline edges" message and not reach a poll.
  scene.CurrentObject->Groups[0].OutlineEdges = {{{0, 0.6, 0}, {1, 0.6, 0}}};
  const double before = NormA();
  for (const bool outline : {false, true}) {
    SCOPED_TRACE(outline);
    // A new framework for each pass, so that the second command's polls and titles are not added
    // to the first one's.
    CancellingFramework cancelling(2);
    cancelling.FileAnswers.push_back(path);
    if (outline) {
      FitOutlineCommand(scene, selection, cancelling);
    } else {
      FitMeshFileCommand(scene, selection, cancelling);
    }
    EXPECT_THAT(cancelling.Progress().Titles, ElementsAre("Fitting"));
    // Exactly two polls: the fit stops asking once the second has told it to cancel.
    EXPECT_EQ(cancelling.Progress().Run.Polls, 2);
    EXPECT_THAT(cancelling.Messages, ElementsAre("Fitting was cancelled; the weights are unchanged"));
    EXPECT_EQ(NormA(), before);
  }
}

TEST_F(FitMeshCommandTest, OutlineFitTellsWhyItCannotFit) {
  const double before = NormA();
  FitOutlineCommand(scene, selection, framework);  // the capsule has no outline edges
  EXPECT_THAT(framework.Messages, ElementsAre("The group has no outline edges to fit to"));
  EXPECT_EQ(NormA(), before);

  // A group above the limit is refused whichever targets it would get.
  ModelObject& large = *scene.CurrentObject;
  large.Groups[0].OutlineEdges = {{{0, 0.6, 0}, {1, 0.6, 0}}};
  // The group already holds one capsule, so adding kMaxFitSegments more puts it just one above the
  // limit, the smallest size that is refused.
  for (std::size_t i = 1; i <= kMaxFitSegments; ++i) {
    // The index is taken before the segment is appended, when size() is still the position the new
    // one will get. With one segment present the first index added is 1.
    large.Groups[0].SegmentIndices.push_back(static_cast<int>(large.Segments.size()));
    large.Segments.push_back(testing::UnitCapsule());
  }
  const std::string path = folder.File("target.obj");
  // The file is valid on its own, so the refusal can only come from the size of the group.
  testing::WriteFile(path, "v 0 0.6 0\n");
  framework.Messages.clear();
  framework.FileAnswers.push_back(path);
  FitOutlineCommand(scene, selection, framework);
  FitMeshFileCommand(scene, selection, framework);
  const std::string tooMany = "The group has " + std::to_string(kMaxFitSegments + 1) +
                              " segments; fitting handles at most " + std::to_string(kMaxFitSegments);
  EXPECT_THAT(framework.Messages, ElementsAre(tooMany, tooMany));
  EXPECT_EQ(NormA(), before);
}

TEST_F(FitMeshCommandTest, WithoutCurrentObjectAsksNothing) {
  scene.CurrentObject = nullptr;
  FitMeshFileCommand(scene, selection, framework);
  // The missing object is noticed before the file dialog, so the user is not asked for a file that
  // could not be used.
  EXPECT_TRUE(framework.Dialogs.empty());
}

}  // namespace
}  // namespace brisel
