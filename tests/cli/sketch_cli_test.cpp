#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <sstream>
#include <string>

#include "support/mesh_checks.h"
#include "support/temp_folder.h"
#include "support/text_variants.h"

namespace brisel {
namespace {

using ::testing::MatchesRegex;

struct ObjMesh {
  std::vector<double> Coordinates;  // x, y, z per vertex
  std::vector<int> Indices;
};

ObjMesh ReadObj(const std::string& path) {
  ObjMesh mesh;
  std::istringstream in(testing::ReadFile(path));
  for (std::string line; std::getline(in, line);) {
    double x, y, z;
    int a, b, c;
    if (std::sscanf(line.c_str(), "v %lf %lf %lf", &x, &y, &z) == 3) {
      mesh.Coordinates.insert(mesh.Coordinates.end(), {x, y, z});
    } else if (std::sscanf(line.c_str(), "f %d//%*d %d//%*d %d//%*d", &a, &b, &c) == 3) {
      mesh.Indices.insert(mesh.Indices.end(), {a, b, c});
    }
  }
  return mesh;
}

int RunQuietly(const std::string& arguments) {
  const int status = std::system((std::string(BRISEL_CLI) + " " + arguments + " >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SketchCliTest : public ::testing::TestWithParam<std::string> {
 protected:
  testing::TempFolder folder;
};

// The whole road from an example outline gives a closed mesh, and the model
// it writes polygonizes back to the same mesh. The model text keeps six
// decimals, so where the surface passes within rounding of a lattice corner
// a cube can flip; then the reloaded mesh is another closed mesh of nearly
// the same size.
TEST_P(SketchCliTest, ExampleGivesClosedMeshThatTheModelFileReproduces) {
  const std::string input = std::string(BRISEL_EXAMPLES) + "/" + GetParam();
  const bool stroke = GetParam().find(".stroke.") != std::string::npos;
  const std::string model = folder.File("model.skt"), sketched = folder.File("sketched.obj"),
                    reloaded = folder.File("reloaded.obj");
  ASSERT_EQ(RunQuietly(std::string("sketch ") + (stroke ? "--stroke " : "") + input + " -o " + model +
                       " --obj " + sketched + " --hf " + folder.File("skeleton.hf")),
            0);
  ASSERT_EQ(RunQuietly("mesh " + model + " -o " + reloaded), 0);
  const ObjMesh first = ReadObj(sketched), second = ReadObj(reloaded);
  EXPECT_TRUE(testing::IsClosedMesh(first.Indices));
  EXPECT_TRUE(testing::IsClosedMesh(second.Indices));
  if (first.Indices != second.Indices) {
    const double sizes = static_cast<double>(first.Coordinates.size());
    EXPECT_NEAR(static_cast<double>(second.Coordinates.size()), sizes, 0.01 * sizes);
  } else {
    ASSERT_EQ(first.Coordinates.size(), second.Coordinates.size());
    for (std::size_t k = 0; k < first.Coordinates.size(); ++k)
      ASSERT_NEAR(first.Coordinates[k], second.Coordinates[k], 1e-3) << k;
  }
  EXPECT_THAT(testing::ReadFile(folder.File("skeleton.hf")), MatchesRegex("(.|\n)*my_model(.|\n)*"));
}

INSTANTIATE_TEST_SUITE_P(Examples, SketchCliTest,
                         ::testing::Values("blob.poly", "star.poly", "ring.poly", "hand.poly",
                                           "blob.stroke.txt", "star.stroke.txt", "ring.stroke.txt",
                                           "hand.stroke.txt"),
                         [](const ::testing::TestParamInfo<std::string>& testInfo) {
                           std::string name = testInfo.param;
                           for (char& ch : name)
                             if (ch == '.') ch = '_';
                           return name;
                         });

// An outline saved by another editor (a byte-order mark, CRLF or CR-only
// line ends; the ring's blank line starts its inner contour) sketches the
// same model.
TEST(SketchCliLineEndsTest, OtherEditorsOutlinesSketchTheSameModel) {
  testing::TempFolder folder;
  for (const std::string name : {"ring.stroke.txt", "blob.poly"}) {
    const bool stroke = name.find(".stroke.") != std::string::npos;
    const auto sketch = [&](const std::string& input, const std::string& model) {
      return RunQuietly(std::string("sketch ") + (stroke ? "--stroke " : "") + input + " -o " + model);
    };
    const std::string original = std::string(BRISEL_EXAMPLES) + "/" + name;
    ASSERT_EQ(sketch(original, folder.File("original.skt")), 0) << name;
    for (const testing::TextVariant& variant : testing::EditorVariants(testing::ReadFile(original))) {
      SCOPED_TRACE(name + " " + variant.Name);
      const std::string input = folder.File(std::string(variant.Name) + "_" + name);
      testing::WriteFile(input, variant.Text);
      ASSERT_EQ(sketch(input, folder.File("variant.skt")), 0);
      EXPECT_EQ(testing::ReadFile(folder.File("variant.skt")),
                testing::ReadFile(folder.File("original.skt")));
    }
  }
}

TEST(SketchCliUsageTest, BadInvocationsAndInputs) {
  testing::TempFolder folder;
  testing::WriteFile(folder.File("bad.txt"), "10 20\nnot a point\n");
  struct Case {
    std::string arguments;
    int status;
  };
  const Case cases[] = {
      {"sketch", 2},
      {"sketch a.poly --stroke b.txt", 2},
      {"sketch " + std::string(BRISEL_EXAMPLES) + "/blob.poly --line", 2},
      {"sketch " + folder.File("missing.poly"), 1},
      {"sketch --stroke " + folder.File("missing.txt"), 1},
      {"sketch --stroke " + folder.File("bad.txt"), 1},
      {"sketch --help", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(RunQuietly(c.arguments), c.status) << c.arguments;
}

}  // namespace
}  // namespace brisel
