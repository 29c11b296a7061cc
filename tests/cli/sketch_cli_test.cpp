/*
 * Runs the sketch subcommand of brisel-cli on outlines, given as .poly files or as stroke files,
 * and checks the status, the messages and the files it writes. The bundled examples must give
 * closed meshes, and the mesh subcommand must get nearly the same mesh back from the written
 * model. The same outline with other line ends must give an identical model text. Refused outlines
 * must leave existing output files untouched, which the tests see by filling those files
 * beforehand.
 */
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
  // Three per triangle, with the numbers as they stand in the file.
  std::vector<int> Indices;
};

ObjMesh ReadObj(const std::string& path) {
  ObjMesh mesh;
  std::istringstream in(testing::ReadFile(path));
  for (std::string line; std::getline(in, line);) {
    double x, y, z;
    int a, b, c;
    // A "vn" line fails at its n and matches neither pattern, so normals are passed over. In a
    // face, %*d reads the normal's number without counting it, and so three vertex numbers give 3.
    if (std::sscanf(line.c_str(), "v %lf %lf %lf", &x, &y, &z) == 3) {
      mesh.Coordinates.insert(mesh.Coordinates.end(), {x, y, z});
    } else if (std::sscanf(line.c_str(), "f %d//%*d %d//%*d %d//%*d", &a, &b, &c) == 3) {
      mesh.Indices.insert(mesh.Indices.end(), {a, b, c});
    }
  }
  return mesh;
}

int RunQuietly(const std::string& arguments) {
  // Standard error is sent after standard output to /dev/null, so only the status is left to judge
  // by; RunSketch is the one that keeps the messages.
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
  // The file's name decides how it is passed: "blob.stroke.txt" needs --stroke, "blob.poly" goes
  // in as it is.
  const bool stroke = GetParam().find(".stroke.") != std::string::npos;
  const std::string model = folder.File("model.skt"), sketched = folder.File("sketched.obj"),
                    reloaded = folder.File("reloaded.obj");
  ASSERT_EQ(RunQuietly(std::string("sketch ") + (stroke ? "--stroke " : "") + input + " -o " + model +
                       " --obj " + sketched + " --hf " + folder.File("skeleton.hf")),
            0);
  // Meshes the model text in a second process, so nothing but the file carries the shape across.
  ASSERT_EQ(RunQuietly("mesh " + model + " -o " + reloaded), 0);
  const ObjMesh first = ReadObj(sketched), second = ReadObj(reloaded);
  EXPECT_TRUE(testing::IsClosedMesh(first.Indices));
  EXPECT_TRUE(testing::IsClosedMesh(second.Indices));
  // Equal index lists mean that vertex k is the same corner in both meshes, and the positions can
  // be compared one by one. Otherwise only the sizes are comparable: with 30000 coordinates the
  // other mesh may have 300 more or fewer.
  if (first.Indices != second.Indices) {
    const double sizes = static_cast<double>(first.Coordinates.size());
    EXPECT_NEAR(static_cast<double>(second.Coordinates.size()), sizes, 0.01 * sizes);
  } else {
    ASSERT_EQ(first.Coordinates.size(), second.Coordinates.size());
    for (std::size_t k = 0; k < first.Coordinates.size(); ++k)
      ASSERT_NEAR(first.Coordinates[k], second.Coordinates[k], 1e-3) << k;
  }
  // MatchesRegex has to match the whole file, so the text on both sides of the name is allowed to
  // run over line ends.
  EXPECT_THAT(testing::ReadFile(folder.File("skeleton.hf")), MatchesRegex("(.|\n)*my_model(.|\n)*"));
}

INSTANTIATE_TEST_SUITE_P(Examples, SketchCliTest,
                         ::testing::Values("blob.poly", "star.poly", "ring.poly", "hand.poly",
                                           "blob.stroke.txt", "star.stroke.txt", "ring.stroke.txt",
                                           "hand.stroke.txt"),
                         [](const ::testing::TestParamInfo<std::string>& testInfo) {
                           // Dots are not allowed in test names. They are replaced, not cut off,
                           // because "blob.poly" and "blob.stroke.txt" would otherwise both be
                           // called "blob".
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
  // One outline of each kind, since stroke files and .poly files are passed to the command
  // differently.
  for (const std::string name : {"ring.stroke.txt", "blob.poly"}) {
    const bool stroke = name.find(".stroke.") != std::string::npos;
    const auto sketch = [&](const std::string& input, const std::string& model) {
      return RunQuietly(std::string("sketch ") + (stroke ? "--stroke " : "") + input + " -o " + model);
    };
    const std::string original = std::string(BRISEL_EXAMPLES) + "/" + name;
    // The untouched outline is sketched once as the reference for its variants.
    ASSERT_EQ(sketch(original, folder.File("original.skt")), 0) << name;
    for (const testing::TextVariant& variant : testing::EditorVariants(testing::ReadFile(original))) {
      SCOPED_TRACE(name + " " + variant.Name);
      // The variant's name goes in front, so the file keeps its original ending.
      const std::string input = folder.File(std::string(variant.Name) + "_" + name);
      testing::WriteFile(input, variant.Text);
      ASSERT_EQ(sketch(input, folder.File("variant.skt")), 0);
      // The model texts must agree in every byte, a stricter test than comparing meshes.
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

struct SketchRun {
  int Status = -1;
  std::string Err;
};

SketchRun RunSketch(const std::string& arguments, const testing::TempFolder& folder) {
  const std::string err = folder.File("stderr.txt");
  const int status =
      std::system((std::string(BRISEL_CLI) + " sketch " + arguments + " >/dev/null 2>" + err).c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, testing::ReadFile(err)};
}

// A square of pixel positions, a move every ten pixels, in a stroke file's lines.
std::string SquareStroke(int left, int top, int size) {
  std::string lines;
  const int corners[][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int side = 0; side < 4; ++side) {
    const int* from = corners[side];
    const int* to = corners[(side + 1) % 4];
    // Stops short of the side's end, because that corner is the first point of the next side.
    // SquareStroke(200, 200, 200) starts with 200 200, leaves the first side at 390 200, goes on
    // with 400 200 and ends at 200 210: 80 points, none of them twice.
    for (int step = 0; step < size; step += 10) {
      lines += std::to_string(left + from[0] * size + (to[0] - from[0]) * step) + " " +
               std::to_string(top + from[1] * size + (to[1] - from[1]) * step) + "\n";
    }
  }
  return lines;
}

struct ExitCase {
  std::string Name;
  std::string Input;      // the file's text
  bool Stroke;            // a stroke file, else a .poly file
  int Status;             // 0: the model, mesh and skeleton are written
  std::string ErrorText;  // a line the run prints to stderr
};

class SketchExitTest : public ::testing::TestWithParam<ExitCase> {
 protected:
  testing::TempFolder folder;
};

// Whenever the command makes nothing it says why and ends with status 1,
// leaving the output paths as they were; otherwise it writes them all.
TEST_P(SketchExitTest, StatusSaysWhetherTheModelWasMade) {
  const ExitCase& c = GetParam();
  const std::string input = folder.File(c.Stroke ? "outline.txt" : "outline.poly");
  testing::WriteFile(input, c.Input);
  const std::string outputs[] = {folder.File("model.skt"), folder.File("mesh.obj"),
                                 folder.File("skeleton.hf")};
  // Filled beforehand so that both outcomes can be seen: a refused outline must not empty or
  // remove a file, and a good one must replace all three.
  for (const std::string& output : outputs) testing::WriteFile(output, "earlier content\n");
  const SketchRun run = RunSketch((c.Stroke ? "--stroke " : "") + input + " -o " + outputs[0] + " --obj " +
                                      outputs[1] + " --hf " + outputs[2],
                                  folder);
  EXPECT_EQ(run.Status, c.Status) << run.Err;
  EXPECT_THAT(run.Err, ::testing::HasSubstr(c.ErrorText));
  for (const std::string& output : outputs) {
    if (c.Status == 0) {
      EXPECT_NE(testing::ReadFile(output), "earlier content\n") << output;
      // An output that was opened and left empty also differs from the earlier content, so it is
      // ruled out separately.
      EXPECT_FALSE(testing::ReadFile(output).empty()) << output;
    } else {
      EXPECT_EQ(testing::ReadFile(output), "earlier content\n") << output;
    }
  }
}

// .poly coordinates are read times ten.
const std::string kPolySquare = "4 2 0 0\n0 0 0\n1 1 0\n2 1 1\n3 0 1\n";
// Joins points 0, 1, 2, 3 and back to 0, and stops before the count of holes, which the case adds.
// With PolyFigureEight's points, sides 0-1 and 2-3 are the two diagonals of the square, so the
// loop crosses itself.
const std::string kPolySquareSegments = "4 0\n0 0 1\n1 1 2\n2 2 3\n3 3 0\n";

// A blank line starts the next contour. The hole of SquareWithHole runs from 270 to 330, inside
// the outline's 200 to 400; that of HoleOutside starts at 400, past the outline's end at 300, and
// is named as contour 2. The coordinate reported for pixel y -70000000 equals (300 + 70000000) /
// 60 = 1166671.67, so the range is tested after pixels are turned into model units.
INSTANTIATE_TEST_SUITE_P(
    Cases, SketchExitTest,
    ::testing::Values(
        ExitCase{"Square", SquareStroke(200, 200, 200), true, 0, "whole road"},
        ExitCase{"SquareWithHole", SquareStroke(200, 200, 200) + "\n" + SquareStroke(270, 270, 60), true, 0,
                 "whole road"},
        ExitCase{"TwoPoints", "100 100\n200 100\n", true, 1,
                 "sketch: the stroke has fewer than three points and was discarded; nothing written"},
        ExitCase{"FigureEight", "200 200\n400 400\n400 200\n200 400\n", true, 1,
                 "The outline crosses itself; draw it without crossing"},
        ExitCase{"HoleOutside", SquareStroke(200, 200, 100) + "\n" + SquareStroke(400, 400, 60), true, 1,
                 "sketch: contour 2: the outline was refused; nothing written"},
        ExitCase{"NotANumber", "100 100\n200 nan\n300 300\n", true, 1,
                 "outline.txt:2: nan is not a finite number"},
        ExitCase{"Overflow", "100 100\n1e400 100\n300 300\n", true, 1,
                 "outline.txt:2: 1e400 is not a finite number"},
        ExitCase{"OutsideTheModellingRange", "100 100\n100 -70000000\n300 300\n", true, 1,
                 "outline.txt:2: coordinate 1166671.6666666667 lies outside the modelling range"},
        ExitCase{"PolyFigureEight", "4 2 0 0\n0 0 0\n1 1 1\n2 1 0\n3 0 1\n" + kPolySquareSegments + "0\n",
                 false, 1, "The outline crosses itself; draw it without crossing"},
        ExitCase{"PolyHoleOutside",
                 "8 2 0 0\n0 0 0\n1 1 0\n2 1 1\n3 0 1\n4 2 2\n5 3 2\n6 3 3\n7 2 3\n"
                 "8 0\n0 0 1\n1 1 2\n2 2 3\n3 3 0\n4 4 5\n5 5 6\n6 6 7\n7 7 4\n1\n0 2.5 2.5\n",
                 false, 1, "A hole crosses or lies outside the outline; draw holes inside it"},
        ExitCase{"PolyTooFewPoints", "2 2 0 0\n0 0 0\n1 1 0\n1 0\n0 0 1\n0\n", false, 1,
                 "sketch: the outline was not triangulated; nothing written"}),
    [](const ::testing::TestParamInfo<ExitCase>& testInfo) { return testInfo.param.Name; });

}  // namespace
}  // namespace brisel
