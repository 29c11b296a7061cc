#include "document/fit_mesh_command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "support/model_builders.h"
#include "support/recording_framework.h"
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

TEST_F(FitMeshCommandTest, TellsTheLogWhyAFileCannotBeFitted) {
  const std::string bad = folder.File("bad.obj");
  testing::WriteFile(bad, "v 0.5 0.6\n");
  const std::string missing = folder.File("missing.obj");
  const double before = NormA();
  framework.FileAnswers = {std::nullopt, missing, bad};
  for (int attempt = 0; attempt < 3; ++attempt) FitMeshFileCommand(scene, selection, framework);
  EXPECT_EQ(framework.Dialogs.size(), 3u);
  EXPECT_EQ(framework.Diagnostics,
            "Fitting: cannot read " + missing + "\nFitting: bad vertex in " + bad + " at line 1\n");
  EXPECT_TRUE(framework.Messages.empty());
  EXPECT_EQ(NormA(), before);
}

TEST_F(FitMeshCommandTest, WithoutCurrentObjectAsksNothing) {
  scene.CurrentObject = nullptr;
  FitMeshFileCommand(scene, selection, framework);
  EXPECT_TRUE(framework.Dialogs.empty());
}

}  // namespace
}  // namespace brisel
