/*
 * Runs the command-line tool as a child process and checks its exit status, its two output streams
 * and the files it writes. RunCli does each run through a shell, and CliTest supplies a temporary
 * folder and the file that catches standard error. A test builds an argument string, runs it, then
 * reads Err() or the output file; meshes are read back as vertex numbers to see whether they are
 * closed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/scene.h"
#include "core/skeleton_text.h"
#include "implicit/convolution_field.h"
#include "implicit/polygonization_driver.h"
#include "support/mesh_checks.h"
#include "support/model_builders.h"
#include "support/temp_folder.h"

namespace brisel {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;

struct RunResult {
  int Status;
  std::string Out;  // standard output only
};

// Runs brisel-cli with the arguments; standard error goes to errPath.
RunResult RunCli(const std::string& arguments, const std::string& errPath) {
  // The shell splits this line, so arguments and paths go in unquoted and must hold no spaces or
  // shell characters. The redirection empties errPath at the start of each run.
  const std::string command = std::string(BRISEL_CLI) + " " + arguments + " 2>" + errPath;
  RunResult result{-1, ""};
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> buffer;
  // Reads to the end of the output before pclose, so a long output cannot block the child on a
  // full pipe. Only the n bytes read are appended, since the buffer has no terminator.
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
    result.Out.append(buffer.data(), n);
  const int status = pclose(pipe);
  // Only a normal exit has a code to pass on; anything else becomes -1, which no test here
  // expects.
  result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

class CliTest : public ::testing::Test {
 protected:
  std::string Example(const char* name) const { return std::string(BRISEL_EXAMPLES) + "/" + name; }
  std::string Err() const { return testing::ReadFile(errPath); }
  testing::TempFolder folder;
  // Has to stay declared after folder, whose File() it calls during construction.
  std::string errPath = folder.File("stderr.txt");
};

TEST_F(CliTest, MeshWritesObjAndReportsOnStderrOnly) {
  const std::string obj = folder.File("figure.obj");
  const RunResult run = RunCli("mesh " + Example("stick_figure.skt") + " -o " + obj, errPath);
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, "");
  // MatchesRegex has to match the whole text, so the groups at both ends let other lines stand
  // before and after the counts.
  EXPECT_THAT(Err(), MatchesRegex("(.|\n)*[0-9]+ triangles, [0-9]+ vertices\n(.|\n)*"));
  EXPECT_THAT(Err(), HasSubstr("Polygonize algorithm takes "));
  const std::string text = testing::ReadFile(obj);
  EXPECT_THAT(text, HasSubstr("\nf "));
}

// Each row pairs a command line with its status: 2 when the command line itself is refused, 1 when
// a file cannot be read or written, 0 for help.
TEST_F(CliTest, ExitStatuses) {
  struct Case {
    std::string arguments;
    int status;
  };
  const Case cases[] = {
      {"", 2},
      {"frobnicate", 2},
      {"mesh --help", 0},
      {"field --help", 0},
      {"info --help", 0},
      {"mesh " + Example("capsule.skt"), 2},  // no -o
      {"mesh " + Example("capsule.skt") + " -o x.obj --cube-size zero", 2},
      {"mesh " + Example("capsule.skt") + " -o x.obj --bogus", 2},
      // Another extension is refused before the model is even read.
      {"mesh " + folder.File("missing.skt") + " -o " + folder.File("x.gltf"), 2},
      {"mesh " + folder.File("missing.skt") + " -o " + folder.File("x.obj"), 1},
      {"mesh " + Example("capsule.skt") + " -o " + folder.File("no/dir/x.obj"), 1},
      {"field " + Example("capsule.skt") + " 1 nan 0", 2},
      {"info " + folder.File("missing.skt"), 1},
  };
  for (const Case& c : cases) EXPECT_EQ(RunCli(c.arguments, errPath).Status, c.status) << c.arguments;
}

// The extension of -o, in any case, picks the writer; each format is told by
// its first bytes (binary STL by its size, 84 bytes and 50 a triangle).
TEST_F(CliTest, MeshPicksTheWriterByTheExtension) {
  const struct {
    std::string Name;
    std::string Begins;
  } cases[] = {
      {"m.obj", "# This model is generated"},
      {"m.GLB", "glTF"},
      {"m.glb", "glTF"},
      {"m.Stl", "Brisel binary STL"},
      {"m.ply", "ply\nformat binary_little_endian 1.0\n"},
      {"m", "# This model is generated"},
  };
  for (const auto& c : cases) {
    const std::string path = folder.File(c.Name);
    ASSERT_EQ(RunCli("mesh " + Example("capsule.skt") + " -o " + path, errPath).Status, 0) << c.Name;
    const std::string bytes = testing::ReadFile(path);
    EXPECT_EQ(bytes.substr(0, c.Begins.size()), c.Begins) << c.Name;
    if (c.Name == "m.Stl") {
      // The triangle count starts at byte 80, low byte first. Two bytes suffice below 65536
      // triangles: 44 and 1 give 44 + 256 = 300, hence a file of 84 + 15000 = 15084 bytes. The
      // casts keep bytes above 127 from turning negative.
      const std::size_t triangles =
          static_cast<unsigned char>(bytes[80]) + 256u * static_cast<unsigned char>(bytes[81]);
      EXPECT_GT(triangles, 0u);
      EXPECT_EQ(bytes.size(), 84 + 50 * triangles);
    }
  }
  const std::string refused = folder.File("m.gltf");
  EXPECT_EQ(RunCli("mesh " + Example("capsule.skt") + " -o " + refused, errPath).Status, 2);
  EXPECT_THAT(Err(), HasSubstr("-o needs a .obj, .glb, .stl or .ply name"));
  EXPECT_FALSE(std::filesystem::exists(refused));
}

TEST_F(CliTest, SaveFailuresNameThePathAndTheSystemsReason) {
  // A path below a regular file fails with "Not a directory", whereas a folder that does not exist
  // gives "No such file or directory". /dev/full can be opened but refuses the data written to it.
  testing::WriteFile(folder.File("plain.txt"), "a file, no folder");
  const std::string missing = folder.File("no/dir/x.obj"), underFile = folder.File("plain.txt/x.hf");
  // In the sketch row all three outputs fail: each is still tried after the one before, and the
  // messages come in the order -o, --obj, --hf.
  const struct {
    std::string Arguments;
    std::string Told;
  } cases[] = {
      {"mesh " + Example("capsule.skt") + " -o " + missing,
       "Failed to save file! (" + missing + ": No such file or directory)\n"},
      {"mesh " + Example("capsule.skt") + " -o /dev/full",
       "Failed to save file! (/dev/full: No space left on device)\n"},
      {"sketch " + Example("blob.poly") + " -o /dev/full --obj " + missing + " --hf " + underFile,
       "Failed to save file! (/dev/full: No space left on device)\n"
       "Failed to save file! (" +
           missing +
           ": No such file or directory)\n"
           "Failed to save file! (" +
           underFile + ": Not a directory)\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RunCli(c.Arguments, errPath).Status, 1) << c.Arguments;
    EXPECT_THAT(Err(), HasSubstr(c.Told)) << c.Arguments;
  }
}

TEST_F(CliTest, FieldPrintsSeventeenDigitsOfTheCurrentObject) {
  const RunResult run = RunCli("field " + Example("two_objects.skt") + " 3 -1.2 0.2", errPath);
  ASSERT_EQ(run.Status, 0);
  Scene scene;
  DocumentState document;
  ASSERT_EQ(ReadSkeletonText(Example("two_objects.skt"), scene, document), 0);
  char expected[64];
  // Seventeen significant digits tell any two doubles apart, so equal text means the tool computed
  // the very same value. The longest such number has 24 characters and fits the buffer.
  std::snprintf(expected, sizeof expected, "%.17g\n", FastField(*scene.CurrentObject, 3, -1.2, 0.2));
  EXPECT_EQ(run.Out, expected);
  const RunResult full = RunCli("field " + Example("two_objects.skt") + " 3 -1.2 0.2 --full-field", errPath);
  EXPECT_EQ(full.Status, 0);
}

TEST_F(CliTest, InfoListsObjectsGroupsAndColours) {
  const RunResult run = RunCli("info " + Example("two_objects.skt"), errPath);
  ASSERT_EQ(run.Status, 0);
  EXPECT_THAT(run.Out, HasSubstr("objects: 2\n"));
  EXPECT_THAT(run.Out, HasSubstr("object 0: groups 2, segments 3, joints 5, colour (0.85, 0.2, 0.15, 1)\n"));
  EXPECT_THAT(run.Out, HasSubstr("object 1: groups 1, segments 3, joints 4"));
}

// The triangles of an OBJ file, as vertex numbers.
std::vector<int> ObjIndices(const std::string& path) {
  std::vector<int> indices;
  std::istringstream in(testing::ReadFile(path));
  for (std::string line; std::getline(in, line);) {
    int a, b, c;
    // Reads `f 1//1 2//2 3//3` as 1, 2, 3: the starred numbers are parsed but neither stored nor
    // counted, so such a line gives 3, and lines that fall short are skipped.
    if (std::sscanf(line.c_str(), "f %d//%*d %d//%*d %d//%*d", &a, &b, &c) == 3)
      indices.insert(indices.end(), {a, b, c});
  }
  return indices;
}

TEST_F(CliTest, EveryExampleMeshesIntoClosedSurfaces) {
  for (const char* name : {"capsule.skt", "stick_figure.skt", "two_objects.skt"}) {
    const std::string obj = folder.File("example.obj");
    ASSERT_EQ(RunCli("mesh " + Example(name) + " -o " + obj + " --full-field", errPath).Status, 0) << name;
    EXPECT_TRUE(testing::IsClosedMesh(ObjIndices(obj))) << name;
  }
}

TEST_F(CliTest, MeshTakesItsBoundsFromTheCubeSizeAndTellsASurfaceCutOpen) {
  struct Case {
    std::string Options;
    int Status;
    bool Cut;
  };
  // At cube size 0.1 a bound of 150 holds the whole figure and 30 cuts it, also with the reference
  // engine. A cut surface gives status 3, yet its mesh is still written.
  const Case cases[] = {
      {"--cube-size 0.1", 0, false},  // bounds 150
      {"--cube-size 0.1 --cube-bounds 150", 0, false},
      {"--cube-size 0.1 --cube-bounds 30", 3, true},
      {"--cube-size 0.1 --cube-bounds 30 --engine reference", 3, true},
      {"--cube-size 0.5 --cube-bounds 3", 3, true},
  };
  for (const Case& c : cases) {
    const std::string obj = folder.File("figure.obj");
    // Removes the file of the row before, so the indices read below can only come from this run.
    std::remove(obj.c_str());
    const RunResult run =
        RunCli("mesh " + Example("stick_figure.skt") + " -o " + obj + " " + c.Options, errPath);
    EXPECT_EQ(run.Status, c.Status) << c.Options;
    EXPECT_EQ(Err().find(std::string(kSurfaceCutText) + "\n") != std::string::npos, c.Cut) << c.Options;
    const std::vector<int> indices = ObjIndices(obj);  // written either way
    EXPECT_FALSE(indices.empty()) << c.Options;
    EXPECT_EQ(testing::IsClosedMesh(indices), !c.Cut) << c.Options;
  }
}

TEST_F(CliTest, MeshWithoutAnySurfaceWritesNothingAndSaysWhy) {
  // Only a subtracting segment: the field is positive everywhere.
  Scene hollow;
  testing::AppendObjectWith(hollow, {testing::UnitCapsule()}).Segments[0].Sign = -1.0;
  const std::string hollowModel = folder.File("hollow.skt");
  ASSERT_EQ(WriteSkeletonText(hollowModel, hollow, SkeletonTextDetail::WholeScene), 0);
  struct Case {
    std::string Arguments;
    std::string Reason;
  };
  // The first row finds no point to start from; the other two are stopped by the estimated number
  // of cubes.
  const Case cases[] = {
      {hollowModel, "can't find starting point\n"},
      {Example("capsule.skt") + " --max-cubes 10", "would visit about "},
      {Example("capsule.skt") + " --cube-size 0.0005 --cube-bounds 100000", "would visit about "},
  };
  for (const Case& c : cases) {
    const std::string obj = folder.File("kept.obj");
    // The earlier content shows that the tool leaves the target alone and does not empty it before
    // finding there is nothing to write.
    testing::WriteFile(obj, "an earlier mesh");
    const RunResult run = RunCli("mesh " + c.Arguments + " -o " + obj, errPath);
    EXPECT_EQ(run.Status, 4) << c.Arguments;
    EXPECT_THAT(Err(), HasSubstr(c.Reason)) << c.Arguments;
    EXPECT_THAT(Err(), HasSubstr("no object has a surface: " + obj + " not written\n")) << c.Arguments;
    EXPECT_EQ(testing::ReadFile(obj), "an earlier mesh") << c.Arguments;
  }
}

TEST_F(CliTest, MeshRefusesABadCubeLimit) {
  // Zero, a negative number, a word, and twenty nines, which exceed the 64-bit maximum of about
  // 1.8e19.
  for (const char* limit : {"0", "-5", "many", "99999999999999999999"}) {
    const RunResult run = RunCli(
        "mesh " + Example("capsule.skt") + " -o " + folder.File("x.obj") + " --max-cubes " + limit, errPath);
    EXPECT_EQ(run.Status, 2) << limit;
    EXPECT_THAT(Err(), HasSubstr("--max-cubes needs a positive integer")) << limit;
  }
}

}  // namespace
}  // namespace brisel
