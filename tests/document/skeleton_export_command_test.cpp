/*
 * Runs the skeleton export command against scripted file dialog answers and a real temporary
 * folder. A test queues one answer, calls the command, then checks the recorded dialogs, the
 * messages and the disk. The answer has to be queued before the call, because the command asks for
 * its file while it runs.
 */
#include "document/skeleton_export_command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "export/hyperfun_export.h"
#include "sketch/helpers.h"
#include "support/recording_framework.h"
#include "support/temp_folder.h"

namespace brisel {
namespace {

using ::testing::ElementsAre;

class SkeletonExportCommandTest : public ::testing::Test {
 protected:
  // The object is local to the constructor; the tests read only the triangulation that loading
  // leaves in the document.
  SkeletonExportCommandTest() {
    ModelObject object;
    testing::LoadTriangulation(testing::Zigzag(), object, document);
  }

  testing::TempFolder folder;
  DocumentState document;
  testing::RecordingFramework framework;
};

TEST_F(SkeletonExportCommandTest, AsksForAFileAndWritesTheLastOutline) {
  framework.FileAnswers.push_back(folder.File("shape.hf"));
  ExportSkeletonCommand(document, framework);

  EXPECT_THAT(framework.Dialogs,
              ElementsAre(FileDialogRequest{
                  .Save = true,
                  .InitialName = "",
                  .Filter = "Hyperfun files (*.hf)|*.hf|Text files (*.txt)|*.txt|All files (*.*)|*.*||",
                  .OverwritePrompt = false,
                  .HideReadOnly = false}));
  // The expected text comes from the formatter itself, so this checks which triangles are exported
  // and that they reach the file whole, not the format.
  EXPECT_EQ(testing::ReadFile(folder.File("shape.hf")),
            FormatHyperFunProgram(document.Triangulation.OutlineTriangles));
  EXPECT_TRUE(framework.Messages.empty());
}

TEST_F(SkeletonExportCommandTest, CancelledWritesNothingAndSaysNothing) {
  // An empty optional is the dialog's Cancel.
  framework.FileAnswers.push_back(std::nullopt);
  ExportSkeletonCommand(document, framework);
  EXPECT_EQ(framework.Dialogs.size(), 1u);
  EXPECT_TRUE(framework.Messages.empty());
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST_F(SkeletonExportCommandTest, FailureSaysNothing) {
  // The subfolder does not exist, so the file cannot be opened; the last check makes sure the
  // command did not create it.
  framework.FileAnswers.push_back(folder.File("missing/shape.txt"));
  ExportSkeletonCommand(document, framework);
  EXPECT_EQ(framework.Dialogs.size(), 1u);
  EXPECT_TRUE(framework.Messages.empty());
  EXPECT_FALSE(std::filesystem::exists(folder.File("missing")));
}

}  // namespace
}  // namespace brisel
