// The picture and skeleton file commands as the session runs them, without
// a GL context: the dialogs they ask for, Cancel, and a picture that cannot
// be had. The pictures themselves are checked in the desktop program.
#include "document/window_saver_command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "document/interaction_session.h"
#include "export/hyperfun_export.h"
#include "sketch/helpers.h"
#include "support/recording_framework.h"
#include "support/recording_surface.h"
#include "support/temp_folder.h"

namespace brisel {
namespace {

using ::testing::ElementsAre;

// Drives the commands through a whole session rather than calling them directly, so command lookup
// and the enabled state are covered too. No view is created, which leaves the session without a
// picture to read.
class PictureCommandTest : public ::testing::Test {
 protected:
  Scene scene;
  DocumentState document;
  SceneHistory history;
  testing::RecordingFramework framework;
  testing::RecordingSurface surface;
  // Built from references to the members above, so it must stay declared after them: members are
  // initialised in declaration order.
  InteractionSession session{scene, document, history, framework, surface};
  testing::TempFolder folder;
};

TEST_F(PictureCommandTest, WindowSaverAsksForAPictureFileAndCancelDrawsNothing) {
  EXPECT_TRUE(session.CommandState(kCmdWindowSaver)->Enabled);
  framework.FileAnswers.push_back(std::nullopt);
  EXPECT_TRUE(session.RunCommand(kCmdWindowSaver).Handled);
  EXPECT_THAT(framework.Dialogs,
              ElementsAre(FileDialogRequest{.Save = true,
                                            .InitialName = "work.jpg",
                                            .Filter = "BMP Files (*.bmp)| *.bmp|PNG Files (*.png)| *.png|"
                                                      "JPEG Files (*.jpg)| *.jpg|TGA Files (*.tga)| *.tga|"
                                                      "All Files (*.*)| *.*||",
                                            .OverwritePrompt = true,
                                            .HideReadOnly = true}));
  // The surface was never made current, so Cancel takes effect before any drawing starts.
  EXPECT_EQ(surface.MakeCurrentCalls, 0);
  EXPECT_TRUE(framework.Messages.empty());
  // A cancelled save must not leave an undo step behind.
  EXPECT_EQ(history.UndoCount(), 0u);
}

TEST_F(PictureCommandTest, WindowSaverWithoutAPictureSaysSoAndWritesNothing) {
  // A view that was never created has no picture to read.
  framework.FileAnswers.push_back(folder.File("shot.png"));
  session.RunCommand(kCmdWindowSaver);
  // Unlike the skeleton export, which stays silent when it fails, the picture command reports the
  // failure.
  EXPECT_EQ(framework.Messages, std::vector<std::string>{"Failed to save file!"});
  // Checks the whole folder, so an empty or partly written file under another name would also fail
  // the test.
  EXPECT_TRUE(folder.Entries().empty());
}

TEST_F(PictureCommandTest, ExportWritesTheLastOutlineBySkeletonExport) {
  ModelObject object;
  // The outline is loaded after the session was built, so the export has to read the document as
  // it is when the command runs.
  testing::LoadTriangulation(testing::Zigzag(), object, document);
  EXPECT_TRUE(session.CommandState(kCmdExport)->Enabled);
  framework.FileAnswers.push_back(folder.File("shape.hf"));
  EXPECT_TRUE(session.RunCommand(kCmdExport).Handled);
  // Asserts instead of expecting, because the next check indexes the first dialog and would read
  // past the end of an empty list.
  ASSERT_EQ(framework.Dialogs.size(), 1u);
  // This filter differs from the picture dialog's, which shows that the command id led to the
  // skeleton export.
  EXPECT_EQ(framework.Dialogs[0].Filter,
            "Hyperfun files (*.hf)|*.hf|Text files (*.txt)|*.txt|All files (*.*)|*.*||");
  EXPECT_EQ(testing::ReadFile(folder.File("shape.hf")),
            FormatHyperFunProgram(document.Triangulation.OutlineTriangles));
}

}  // namespace
}  // namespace brisel
