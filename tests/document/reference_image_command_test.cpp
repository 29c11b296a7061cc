/*
 * Follows a reference picture from the file dialog to the display switch. Most checks go through
 * the document command functions with a scripted framework, so a command's result, its enabled and
 * checked state and the messages told are seen as a menu would see them. The last test calls the
 * loader directly, as it is about an opacity handed in by the caller.
 */
#include "document/reference_image_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/document_commands.h"
#include "support/picture_files.h"
#include "support/recording_framework.h"
#include "support/temp_folder.h"

namespace brisel {
namespace {

constexpr testing::Rgba kRed{220, 40, 40, 255};
constexpr testing::Rgba kGreen{40, 180, 60, 255};

class ReferenceImageCommandTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test goes on without its picture.
  // PNG keeps colours without loss, which lets a pixel be compared exactly later.
  void SetUp() override {
    ASSERT_TRUE(
        testing::WritePicture(testing::TwoHalvesPicture(8, 4, kRed, kGreen), folder.File("sketch.png")));
  }

  ReferenceImageState& Image() { return document.Display.ReferenceImage; }
  DocumentCommandResult Run(int id) { return RunDocumentCommand(id, scene, document, framework); }
  // The state is optional, and value() throws for a command that has none, so a wrong id fails
  // loudly.
  CommandUiState State(int id) { return DocumentCommandState(id, scene, document).value(); }

  testing::TempFolder folder;
  Scene scene;
  DocumentState document;
  testing::RecordingFramework framework;
};

TEST_F(ReferenceImageCommandTest, TheChosenPictureIsShownAndTheDisplaySwitchFollowsIt) {
  EXPECT_FALSE(State(kCmdReferenceImage).Enabled) << "greyed without a picture";
  EXPECT_FALSE(State(kCmdReferenceImage).Checked);

  framework.FileAnswers = {folder.File("sketch.png")};
  EXPECT_TRUE(Run(kCmdLoadReferenceImage).RedrawAllViews);
  ASSERT_EQ(framework.Dialogs.size(), 1u);
  EXPECT_FALSE(framework.Dialogs[0].Save);
  EXPECT_EQ(framework.Dialogs[0].Filter,
            "Pictures (*.png;*.jpg;*.jpeg)| *.png;*.jpg;*.jpeg|All Files (*.*)| *.*||");
  EXPECT_TRUE(framework.Messages.empty());
  ASSERT_NE(Image().Picture, nullptr);
  EXPECT_EQ(Image().Picture->Width, 8);
  // The last pixel of the 8 x 4 picture, counting from zero, so a cut or shifted picture would
  // show.
  EXPECT_EQ(testing::PixelOf(*Image().Picture, 7, 3), kGreen);
  EXPECT_EQ(Image().Path, folder.File("sketch.png"));
  EXPECT_EQ(Image().OpacityPercent, 50);
  EXPECT_TRUE(State(kCmdReferenceImage).Enabled);
  EXPECT_TRUE(State(kCmdReferenceImage).Checked);

  // The switch only hides the picture. It stays loaded, so the command remains enabled and a
  // second run shows it again.
  EXPECT_TRUE(Run(kCmdReferenceImage).RedrawAllViews);
  EXPECT_FALSE(Image().Shown);
  EXPECT_FALSE(State(kCmdReferenceImage).Checked);
  EXPECT_TRUE(State(kCmdReferenceImage).Enabled);
  Run(kCmdReferenceImage);
  EXPECT_TRUE(Image().Shown);
}

TEST_F(ReferenceImageCommandTest, APictureThatCannotBeReadIsToldAndTheOneShownStays) {
  framework.FileAnswers = {folder.File("sketch.png")};
  Run(kCmdLoadReferenceImage);
  // Kept to compare pointers: after each failure the very same picture must be in place, not one
  // loaded again.
  const auto shown = Image().Picture;
  // The length is given so that exactly these four bytes are written. They are enough for the file
  // to be taken as a JPEG, but not to decode one.
  testing::WriteFile(folder.File("broken.jpg"), std::string("\xFF\xD8\xFF\xE0", 4));

  struct Case {
    std::string Name;
    std::string Message;
  };
  const std::string broken = folder.File("broken.jpg");
  const std::string missing = folder.File("missing.png");
  const std::string notes = folder.File("notes.png");
  testing::WriteFile(notes, "a list of things to draw\n");
  for (const Case& c :
       {Case{missing, "Failed to load reference image! (" + missing + ": No such file or directory)"},
        Case{notes, "Failed to load reference image! (" + notes + ": not a PNG or JPEG picture)"}}) {
    framework.Messages.clear();
    framework.FileAnswers = {c.Name};
    Run(kCmdLoadReferenceImage);
    EXPECT_EQ(framework.Messages, std::vector<std::string>{c.Message});
    EXPECT_EQ(Image().Picture, shown) << c.Name;
    EXPECT_EQ(Image().Path, folder.File("sketch.png"));
  }
  framework.Messages.clear();
  framework.FileAnswers = {broken};
  Run(kCmdLoadReferenceImage);
  ASSERT_EQ(framework.Messages.size(), 1u);
  // Only the beginning is compared, because the rest of the text is the decoder's own wording.
  EXPECT_TRUE(framework.Messages[0].starts_with("Failed to load reference image! (" + broken +
                                                ": damaged JPEG data ("))
      << framework.Messages[0];
}

TEST_F(ReferenceImageCommandTest, ACancelledDialogChangesNothing) {
  // No answer has been queued, which the framework treats as a cancelled dialog.
  Run(kCmdLoadReferenceImage);
  EXPECT_EQ(framework.Dialogs.size(), 1u);
  EXPECT_TRUE(framework.Messages.empty());
  EXPECT_EQ(Image().Picture, nullptr);
  EXPECT_FALSE(Image().Shown);
}

TEST_F(ReferenceImageCommandTest, RestoringKeepsTheOpacityGiven) {
  EXPECT_EQ(LoadReferenceImage(folder.File("sketch.png"), 80, Image()), std::nullopt);
  EXPECT_EQ(Image().OpacityPercent, 80);
  EXPECT_TRUE(Image().Shown);
  EXPECT_EQ(LoadReferenceImage(folder.File("gone.png"), 20, Image()), "No such file or directory");
  // The failed load asked for 20, so 80 shows that the opacity is not changed before the picture
  // has been read.
  EXPECT_EQ(Image().OpacityPercent, 80);
  EXPECT_EQ(ReferenceImageDroppedText("/p/gone.png", "No such file or directory"),
            "Reference image dropped (/p/gone.png: No such file or directory)");
}

}  // namespace
}  // namespace brisel
