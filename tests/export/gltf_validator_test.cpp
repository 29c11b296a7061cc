// The glTF files pass the Khronos glTF validator where it is installed
// (npm install -g gltf-validator; run by Node.js).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "export/gltf_writer.h"
#include "support/example_scenes.h"
#include "support/temp_folder.h"

namespace brisel {
namespace {

// The exit status the test takes to mean that the validator package is missing. It leads to a
// skip, as does 127, which the shell gives when it can't find node.
constexpr int kValidatorMissing = 77;

struct Validation {
  int Status = -1;
  std::string Report;
};

Validation Validate(const std::string& path, const testing::TempFolder& folder) {
  const std::string report = folder.File("report.txt");
  // Node does not look in the global npm folder by itself, so NODE_PATH names it. The order of the
  // redirections matters: 2>&1 after the file sends both streams into the report.
  const std::string command = "NODE_PATH=\"$(npm root -g 2>/dev/null)\" node '" +
                              std::string(BRISEL_GLTF_VALIDATE) + "' '" + path + "' >'" + report + "' 2>&1";
  const int status = std::system(command.c_str());
  // std::system returns a wait status, not an exit code. A run ended by a signal becomes -1, which
  // matches neither skip value and so fails the test.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, testing::ReadFile(report)};
}

TEST(GltfValidatorTest, ExampleModelsHaveNoErrors) {
  testing::TempFolder folder;
  for (const char* model : testing::kExampleModels) {
    SCOPED_TRACE(model);
    Scene scene;
    ASSERT_TRUE(testing::LoadExampleScene(model, scene));
    scene.ObjectList.back().Color[3] = 0.5f;  // a blended material too
    const std::string path = folder.File(std::string(model) + ".glb");
    ASSERT_EQ(WriteGltfBinary(path, scene), 0);
    const Validation validation = Validate(path, folder);
    if (validation.Status == kValidatorMissing || validation.Status == 127)
      GTEST_SKIP() << "the Khronos glTF validator is not installed (npm install -g gltf-validator)";
    EXPECT_EQ(validation.Status, 0) << validation.Report;
  }
}

}  // namespace
}  // namespace brisel
