/*
 * Runs the commands that load and save .poly outlines against a scripted framework. Each test
 * queues the file dialog's answers in FileAnswers, runs the command, and then reads back the
 * dialogs asked for, the messages told and the document's triangulation state. Real files in a
 * temporary folder stand behind the answers, so reading, triangulating and writing are exercised
 * together with the dialog.
 */
#include "document/poly_commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/recording_framework.h"
#include "support/temp_folder.h"

namespace brisel {
namespace {

using ::testing::ElementsAre;

const std::string kData = BRISEL_TEST_DATA;
// Label and pattern alternate between the bars, and the doubled bar ends the list.
constexpr const char* kPolyFilter = "Poly Files (*.poly)| *.poly|All Files (*.*)| *.*||";

class PolyCommandTest : public ::testing::Test {
 protected:
  // The one-point bend stroke is there to be lost: a successful load must empty it, and a
  // cancelled or failed one must leave it at size 1.
  PolyCommandTest() {
    scene_.AppendObject();
    document_.Edit.BendSourceStroke = {{1, 1, 0}};
  }

  Scene scene_;
  DocumentState document_;
  testing::RecordingFramework framework_;
  testing::TempFolder folder_;
};

TEST_F(PolyCommandTest, LoadAsksForAPolyFileAndLoadsIt) {
  framework_.FileAnswers.push_back(kData + "/square_ring.poly");
  LoadPolyCommand(scene_, document_, framework_);

  EXPECT_THAT(framework_.Dialogs, ElementsAre(FileDialogRequest{.Save = false,
                                                                .InitialName = "*.poly",
                                                                .Filter = kPolyFilter,
                                                                .OverwritePrompt = true,
                                                                .HideReadOnly = true}));

  EXPECT_TRUE(framework_.Messages.empty());
  EXPECT_EQ(document_.Triangulation.SleeveTriangles.size(), 8u);
  EXPECT_TRUE(document_.Display.SurfaceShown);
  EXPECT_TRUE(document_.Edit.BendSourceStroke.empty());
}

TEST_F(PolyCommandTest, CancelledOrUnreadableLoadChangesNothing) {
  const std::string bad = folder_.File("bad.poly");
  testing::WriteFile(bad, "3 2 0\n");
  // One answer is used up per attempt: a cancelled dialog, a path with no file, and a malformed
  // file. Three dialogs therefore give only two messages, as cancelling is silent.
  framework_.FileAnswers = {std::nullopt, folder_.File("missing.poly"), bad};
  for (int attempt = 0; attempt < 3; ++attempt) LoadPolyCommand(scene_, document_, framework_);
  EXPECT_EQ(framework_.Dialogs.size(), 3u);
  EXPECT_EQ(framework_.Messages,
            (std::vector<std::string>{
                " Can't load  file: " + folder_.File("missing.poly"),
                "The file " + bad + " is not a valid .poly file (line 1: expected 4 numbers)."}));
  EXPECT_TRUE(document_.Triangulation.Input.Points.empty());
  EXPECT_TRUE(document_.Triangulation.OutlineTriangles.empty());
  EXPECT_FALSE(document_.Display.SurfaceShown);
  EXPECT_EQ(document_.Edit.BendSourceStroke.size(), 1u);
}

TEST_F(PolyCommandTest, LoadTellsATriangulationFailureAfterItsReasons) {
  const std::string path = folder_.File("two_points.poly");
  // Well formed but too small: two points, (0, 0) and (1, 0), one segment between them and no
  // holes. Reading succeeds, so the failure comes from the triangulation step, whose reason goes
  // to Diagnostics while the user gets the general message.
  testing::WriteFile(path, "2 2 0 0\n0 0 0\n1 1 0\n1 0\n0 0 1\n0\n");
  framework_.FileAnswers.push_back(path);
  LoadPolyCommand(scene_, document_, framework_);
  EXPECT_EQ(framework_.Messages,
            std::vector<std::string>{"triangulate(\"pzenv\", &in, &out, &vorout) failed!!!"});
  EXPECT_NE(framework_.Diagnostics.find("triangulation failed: fewer than three points"), std::string::npos)
      << framework_.Diagnostics;
  EXPECT_FALSE(document_.Sketch.OutlineDone);
}

TEST_F(PolyCommandTest, SaveWritesTheInputRecord) {
  // Points and holes are flat x, y pairs and segments are flat pairs of point indices, so these
  // six numbers are three points and the six below three segments. The written counts are half the
  // list lengths.
  document_.Triangulation.Input.Points = {0, 0, 1, 0, 0, 1.5};
  document_.Triangulation.Input.Segments = {0, 1, 1, 2, 2, 0};
  document_.Triangulation.Input.Holes = {0.25, 0.25};
  framework_.FileAnswers.push_back(folder_.File("saved.poly"));
  SavePolyCommand(document_, framework_);
  ASSERT_EQ(framework_.Dialogs.size(), 1u);
  EXPECT_TRUE(framework_.Dialogs[0].Save);
  EXPECT_EQ(framework_.Dialogs[0].Filter, kPolyFilter);
  EXPECT_EQ(testing::ReadFile(folder_.File("saved.poly")),
            "3 2 0 0\n"
            "0 0.000000 0.000000 \n"
            "1 1.000000 0.000000 \n"
            "2 0.000000 1.500000 \n"
            "3 0\n"
            "0 0 1 \n"
            "1 1 2 \n"
            "2 2 0 \n"
            "1\n"
            "0 0.250000 0.250000 \n");
  EXPECT_TRUE(framework_.Messages.empty());
}

TEST_F(PolyCommandTest, SaveToAnUnwritablePathSaysSo) {
  // The folders in this path do not exist, so opening the file for writing fails and the system's
  // reason ends the message.
  const std::string path = folder_.File("no/such/folder/out.poly");
  framework_.FileAnswers = {std::nullopt, path};
  SavePolyCommand(document_, framework_);  // cancelled: says nothing
  SavePolyCommand(document_, framework_);
  EXPECT_EQ(framework_.Messages,
            std::vector<std::string>{" Can't load  file: " + path + ": No such file or directory"});
}

}  // namespace
}  // namespace brisel
