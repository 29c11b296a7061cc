/*
 * Runs brisel-cli on scripts and checks the exit status, the message with its script line and, for
 * some, the files written. The working scripts come from the test data folder and the README. The
 * failing ones are short texts in tables, written to x.txt in a temporary folder where the program
 * is started, so messages begin with "x.txt:" and a line number. Other tests compare the script's
 * verdict on a number with that of the dialog's row, probe the limit on sketch points and check
 * the command line with its virtual window.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/scene.h"
#include "core/skeleton_text.h"
#include "document/group_parameter_rows.h"
#include "document/inspector_items.h"
#include "editing/group_parameters.h"
#include "support/archive_sized_text.h"
#include "support/mesh_checks.h"
#include "support/temp_folder.h"

namespace brisel {
namespace {

using ::testing::HasSubstr;

// Stays at -1 unless the program exits normally, a status no test here expects.
struct RunResult {
  int Status = -1;
  std::string Err;
};

// Runs brisel-cli in `folder` (where relative paths of the script lead).
RunResult RunCli(const std::string& arguments, const testing::TempFolder& folder) {
  const std::string err = folder.File("stderr.txt");
  // The redirection takes effect after the cd, so err has to be an absolute path. Standard output
  // is dropped, because the tests judge by status and stderr.
  const std::string command = "cd '" + folder.Path().string() + "' && " + std::string(BRISEL_CLI) + " " +
                              arguments + " >/dev/null 2>" + err;
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, testing::ReadFile(err)};
}

// Also called while gtest builds the parameter list, before a test body runs. A missing folder
// makes directory_iterator throw instead of giving an empty list.
std::vector<std::string> FixtureScripts() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(BRISEL_TEST_DATA "/scripts"))
    if (entry.path().extension() == ".txt") names.push_back(entry.path().filename().string());
  // The directory is listed in no particular order; sorting keeps the order of the tests the same
  // everywhere.
  std::sort(names.begin(), names.end());
  return names;
}

// gtest makes a new fixture for each script, so the files one script writes can't be found by the
// next.
class ScriptFixtureTest : public ::testing::TestWithParam<std::string> {
 protected:
  testing::TempFolder folder;
};

// Every operation's script runs to its end: each of its edits, undone and
// redone, held every expectation it states.
TEST_P(ScriptFixtureTest, RunsToItsEnd) {
  // The script is read from the test data, while the relative paths inside it lead to the
  // temporary folder, so the data folder stays as it is.
  const RunResult run = RunCli("run " + std::string(BRISEL_TEST_DATA) + "/scripts/" + GetParam(), folder);
  EXPECT_EQ(run.Status, 0) << run.Err;
}

INSTANTIATE_TEST_SUITE_P(Operations, ScriptFixtureTest, ::testing::ValuesIn(FixtureScripts()),
                         [](const ::testing::TestParamInfo<std::string>& testInfo) {
                           // Test names may hold only letters, digits and underscores, so the name
                           // ends before the first dot: "bend.txt" becomes "bend". Two scripts
                           // that differ only after that dot would clash.
                           return testInfo.param.substr(0, testInfo.param.find('.'));
                         });

// The suite above takes whatever scripts it finds, so a deleted or renamed one would just make it
// shorter. This list notices the loss; a script beyond the list is run but not asked for here.
TEST(ScriptFixturesTest, CoverEveryOperation) {
  const std::vector<std::string> names = FixtureScripts();
  for (const char* operation :
       {"sketch", "bend", "cut", "merge", "mirror_clone", "skeleton_drag", "scaling_keys", "block_shape",
        "fitting", "parameters", "settings_lod", "files", "save", "old_archive", "other_editors", "pick",
        "no_steps", "profile_sketch", "live_surface"})
    EXPECT_NE(std::find(names.begin(), names.end(), std::string(operation) + ".txt"), names.end())
        << operation;
}

// The example of the README's "Scripts" section, as printed there.
std::string ReadmeExample() {
  const std::string readme = testing::ReadFile(BRISEL_EXAMPLES "/../README.md");
  const std::size_t section = readme.find("## Scripts");
  // Each search starts where the one before it ended, and a search from npos finds nothing, so a
  // lost heading carries through to the check below. The opening fence must have no language word
  // after it, or the search would pass it by.
  const std::size_t open = readme.find("```\n", readme.find("An example", section));
  const std::size_t close = readme.find("```\n", open + 4);
  if (section == std::string::npos || open == std::string::npos || close == std::string::npos) return {};
  // The fence and its line end are four characters. With open at 100 and close at 160, the text
  // starts at 104 and is 56 long.
  return readme.substr(open + 4, close - open - 4);
}

TEST(ScriptReadmeTest, TheExampleSketchesBendsMirrorsAndExports) {
  testing::TempFolder folder;
  const std::string example = ReadmeExample();
  // ReadmeExample gives an empty text when the README's layout has changed. That fails here with a
  // clear cause, before a script without statements is run.
  ASSERT_THAT(example, HasSubstr("Mirror"));
  testing::WriteFile(folder.File("example.txt"), example);
  const RunResult run = RunCli("run example.txt", folder);
  ASSERT_EQ(run.Status, 0) << run.Err;

  Scene scene;
  DocumentState document;
  // The names sausages.skt and sausages.obj are those the README's example writes; renaming them
  // there means renaming them here.
  ASSERT_EQ(ReadSkeletonText(folder.File("sausages.skt"), scene, document), 0);
  ASSERT_EQ(scene.ObjectList.size(), 1u);
  EXPECT_EQ(scene.ObjectList.front().Groups.size(), 2u);
  std::vector<int> indices;
  std::istringstream obj(testing::ReadFile(folder.File("sausages.obj")));
  for (std::string line; std::getline(obj, line);) {
    int a, b, c;
    // %*d reads the normal's number without storing or counting it, so a triangle gives 3. "f
    // 12//12 13//13 14//14" yields 12, 13, 14, and lines of another form are skipped.
    if (std::sscanf(line.c_str(), "f %d//%*d %d//%*d %d//%*d", &a, &b, &c) == 3)
      indices.insert(indices.end(), {a, b, c});
  }
  EXPECT_TRUE(testing::IsClosedMesh(indices));
}

TEST(ScriptModelFilesTest, ATextThatFitsTheArchiveLayoutLoadsAsText) {
  testing::TempFolder folder;
  const std::string capsule = testing::ReadFile(BRISEL_EXAMPLES "/capsule.skt");
  testing::WriteFile(folder.File("padded.skt"), testing::TextOfArchiveSize(capsule));
  // Keeps the plain capsule as a checkpoint, loads the other text over it and compares the two.
  // The counts are stated as well, so that two scenes without any object could not pass as the
  // same.
  testing::WriteFile(folder.File("x.txt"),
                     "load " BRISEL_EXAMPLES
                     "/capsule.skt\ncheckpoint capsule\nload padded.skt\n"
                     "expect objects 1\nexpect segments 1\nexpect joints 2\nexpect same capsule\n");
  const RunResult run = RunCli("run x.txt", folder);
  EXPECT_EQ(run.Status, 0) << run.Err;
}

struct ScriptCase {
  const char* Name;
  const char* Text;
  int Status;
  const char* Err;  // what stderr says
};

// gtest finds this overload through the namespace of ScriptCase and shows the case's name where it
// would otherwise print the raw bytes of the struct.
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.Name; }

class ScriptErrorTest : public ::testing::TestWithParam<ScriptCase> {
 protected:
  testing::TempFolder folder;
};

// The script is always called x.txt and is run from its own folder, which is why the expected
// messages can name it without a path. Stderr may say more than the expected text.
TEST_P(ScriptErrorTest, FailsWithTheLineAndTheStatus) {
  testing::WriteFile(folder.File("x.txt"), GetParam().Text);
  const RunResult run = RunCli("run x.txt", folder);
  EXPECT_EQ(run.Status, GetParam().Status) << run.Err;
  EXPECT_THAT(run.Err, HasSubstr(GetParam().Err));
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptErrorTest,
    ::testing::Values(
        ScriptCase{"UnknownCommand", "expect objects 0\n\nFrobnicate\n", 2,
                   "x.txt:3: unknown command 'Frobnicate'"},
        ScriptCase{"NothingRunsBeforeASyntaxError", "export-obj out.obj\nexpect objects 3\npress 10\n", 2,
                   "x.txt:3: expected a pixel position y"},
        ScriptCase{"UnterminatedString", "expect message \"No Hit\n", 2, "x.txt:1: unterminated string"},
        ScriptCase{"UnknownVariable", "load ${BRISEL_NO_SUCH_VARIABLE}/a.skt\n", 2,
                   "x.txt:1: unknown variable 'BRISEL_NO_SUCH_VARIABLE'"},
        ScriptCase{"UnknownMember", "expect segment 0 frob == 1\n", 2,
                   "x.txt:1: unknown segment member 'frob'"},
        ScriptCase{"OnePointIsNoStroke", "stroke 10 20\n", 2, "x.txt:1: expected two stroke points"},
        ScriptCase{"UnknownSetting", "xy-profile gamma=2\n", 2, "x.txt:1: unknown setting 'gamma=2'"},
        ScriptCase{"TrailingWords", "undo 2 3\n", 2, "x.txt:1: unexpected '3'"},
        ScriptCase{"FailedExpectation", "# nothing yet\nexpect objects >= 3\n", 1,
                   "x.txt:2: expected objects >= 3, but it is 0"},
        ScriptCase{"ExpectationWithoutObject", "expect segments 0\n", 1,
                   "x.txt:1: expect segments: there is no current object"},
        ScriptCase{"MissingMessage", "stroke ellipse 300 300 100 50\nexpect message \"No Hit, :(\"\n", 1,
                   "x.txt:2: expected the message \"No Hit, :(\""},
        ScriptCase{"UnreadableModel", "load missing.skt\n", 1, "x.txt:1: cannot load 'missing.skt'"},
        ScriptCase{"UnreadableModelSaysWhy", "load missing.skt\n", 1,
                   "Failed to load file! (missing.skt: No such file or directory)"},
        // The script itself is no model.
        ScriptCase{"NotAModel", "load x.txt\n", 1,
                   "Failed to load file! (x.txt: not a model text or document archive)"},
        ScriptCase{"ByteOrderMarkAndCrLf", "\xEF\xBB\xBF# a note\r\nexpect objects 0\r\n", 0, ""},
        ScriptCase{"CrOnlyLinesAreCounted", "# a note\rexpect objects 0\r\rexpect objects 1\r", 1,
                   "x.txt:4: expected objects == 1, but it is 0"},
        ScriptCase{"UnwritableExport", "export-obj no/such/folder/out.obj\n", 1,
                   "x.txt:1: cannot write 'no/such/folder/out.obj'"},
        ScriptCase{"MissingFitTargets", "stroke ellipse 300 300 100 50\nfit-mesh none.obj\n", 1,
                   "x.txt:2: cannot read 'none.obj'"},
        ScriptCase{"NothingToUndo", "undo\n", 1, "x.txt:1: nothing to undo"},
        ScriptCase{"NothingToRedo", "stroke ellipse 300 300 100 50\nredo\n", 1, "x.txt:2: nothing to redo"},
        ScriptCase{"UndoWhileDragging", "stroke ellipse 300 300 100 50\nSkeleton\npress 300 300\nundo\n", 1,
                   "x.txt:4: a mouse button is still held"},
        ScriptCase{"GreyedCommand", "Redraw\n", 1, "x.txt:1: 'Redraw' is greyed"},
        ScriptCase{"FrameworkCommand", "About\n", 1, "x.txt:1: 'About' needs the desktop program"},
        ScriptCase{"NoGroupForParameters", "group-parameters beta=2\n", 1, "x.txt:1: group-parameters: "},
        ScriptCase{"LodPastTheTrackbar", "lod 101\n", 2, "x.txt:1: the trackbar runs from 0 to 100, got 101"},
        ScriptCase{"LodWithoutPosition", "lod\n", 2, "x.txt:1: expected a trackbar position"},
        ScriptCase{"CubeSizeOfNoSize", "settings cube-size=0\n", 2,
                   "x.txt:1: cube-size takes a positive number, got '0'"},
        ScriptCase{"AxisNotWhole", "settings axis=1.5\n", 2, "x.txt:1: expected a whole number for axis"},
        ScriptCase{"MissingCheckpoint", "expect same nowhere\n", 1, "x.txt:1: no checkpoint 'nowhere'"},
        ScriptCase{"WrongProfileValues", "stroke ellipse 300 300 100 50\nprofile pieces=4 values=1,2,3\n", 1,
                   "x.txt:2: profile: values= takes 8 numbers for 4 quadratic pieces"},
        ScriptCase{"SketchWithoutPoints", "profile sketch fit\n", 2,
                   "x.txt:1: expected sketch points \"X Y\""},
        ScriptCase{"SketchOfHalfAPoint", "profile sketch 1 2 3\n", 2, "x.txt:1: expected a sketch y"},
        ScriptCase{"SketchPointCutByTheFit", "profile sketch 1 2 3 fit\n", 2,
                   "x.txt:1: expected a sketch y, got 'fit'"},
        ScriptCase{"SketchOfAWord", "profile sketch 1 two\n", 2, "x.txt:1: expected a sketch y, got 'two'"},
        ScriptCase{"SketchFarOut", "profile sketch 0.5 -2e6 fit\n", 2,
                   "x.txt:1: sketch coordinates run from -1000000 to 1000000, got '-2e6'"},
        ScriptCase{"SettingAfterTheFit", "profile sketch 1 0 fit pieces=4\n", 2,
                   "x.txt:1: unexpected 'pieces=4'"},
        ScriptCase{"SketchWithoutGroup", "profile sketch 1 0 0 1 fit\n", 1,
                   "x.txt:1: profile: no group is selected"},
        ScriptCase{"QuotedKeysAndNames",
                   "key \"#\"  # a key the comment sign\n\"Polygonize\"\nexpect objects 0\n", 0, ""}),
    [](const ::testing::TestParamInfo<ScriptCase>& testInfo) { return std::string(testInfo.param.Name); });

// Scripts that once aborted, overflowed or ended with 0 though their work
// failed: each now ends with its status and says why at its line.
INSTANTIATE_TEST_SUITE_P(
    Reproducers, ScriptErrorTest,
    ::testing::Values(
        ScriptCase{"DragOfTwoBillionSteps", "drag 10 10 20 20 steps 2000000000\n", 2,
                   "x.txt:1: a drag takes at most 100000 steps, got 2000000000"},
        ScriptCase{"EllipseOfFortyBillionPixels", "stroke ellipse 300 200 40e9 0\n", 2,
                   "x.txt:1: radii run from -1000000 to 1000000, got '40e9'"},
        ScriptCase{"DragLongerThanItsSteps", "drag -1000000 0 1000000 0\n", 2,
                   "x.txt:1: a drag takes at most 100000 steps, got 500000"},
        ScriptCase{"StrokeLongerThanItsSteps", "stroke 0 0 1000000 0 0 0\n", 2,
                   "x.txt:1: a stroke takes at most 100000 steps, got 500000"},
        ScriptCase{"FuzzedEllipseRadiusOfThirtyFiveDigits",
                   "stroke ellipse 430 200 55555555555555555555555555555555530 60\n", 2,
                   "x.txt:1: radii run from -1000000 to 1000000, got '55555555555555555555555555555555530'"},
        ScriptCase{"FuzzedEllipseRadiusAmongStatements",
                   "# sketching\ncheckpoint one\n\nSketch\nexpect mode sketch\n"
                   "stroke ellipse 300 200 40 9777777777777770\nexpect objects 1\n",
                   2, "x.txt:6: radii run from -1000000 to 1000000, got '9777777777777770'"},
        ScriptCase{"EllipseOfTooManyPoints", "stroke ellipse 300 300 100 50 points 2000000000\n", 2,
                   "x.txt:1: an ellipse takes at most 100000 points, got 2000000000"},
        ScriptCase{"EllipseCentreFarOut", "stroke ellipse 300 -1e7 10 10\n", 2,
                   "x.txt:1: pixel positions run from -1000000 to 1000000, got '-1e7'"},
        ScriptCase{"LowestIntPixel",
                   "stroke ellipse 300 300 100 50\nSkeleton\npress -2147483648 -2147483648\n", 2,
                   "x.txt:3: pixel positions run from -1000000 to 1000000, got '-2147483648'"},
        ScriptCase{"HighestIntPixel", "move 0 2147483647\n", 2,
                   "x.txt:1: pixel positions run from -1000000 to 1000000, got '2147483647'"},
        ScriptCase{"PastInt", "release 2147483648 0\n", 2,
                   "x.txt:1: expected a pixel position x, got '2147483648'"},
        ScriptCase{"GestureAtTheLimits", "drag 10 10 20 20 steps 100000\nmove -1000000 1000000\n", 0, ""},
        ScriptCase{"SignPastTheDialogsRange",
                   "stroke ellipse 300 300 100 50\ngroup-parameters beta=2 sign=200\n", 2,
                   "x.txt:2: sign: Please enter a number between -100 and 10."},
        ScriptCase{"MaterialAlphaPastFloat", "group-parameters alpha=1e300\n", 2,
                   "x.txt:1: alpha: Please enter a number between 1.17549e-38 and 3.40282e+38."},
        ScriptCase{"UnexpectedFailureMessage",
                   "stroke ellipse 300 300 100 50\ngroup-parameters sign=-1\nPolygonize\n", 1,
                   "x.txt:3: failed with the message \"can't find starting point\""},
        ScriptCase{"FailureLeftUnexpectedTillTheNextAction",
                   "stroke ellipse 300 300 100 50\ngroup-parameters sign=-1\nPolygonize\nexpect vertices 0\n"
                   "checkpoint empty\nkey z\n",
                   1, "x.txt:3: failed with the message \"can't find starting point\""},
        ScriptCase{
            "FailureBeforeAFalseExpectation",
            "stroke ellipse 300 300 100 50\ngroup-parameters sign=-1\nPolygonize\nexpect vertices > 0\n", 1,
            "x.txt:3: failed with the message \"can't find starting point\""},
        ScriptCase{"ExpectedFailureMessage",
                   "stroke ellipse 300 300 100 50\ngroup-parameters sign=-1\nPolygonize\nexpect vertices 0\n"
                   "expect message \"can't find\"\nkey z\n",
                   0, ""},
        ScriptCase{"MissWithoutExpectation",
                   "stroke ellipse 300 300 150 60\nBend\npress 300 100 ctrl\n"
                   "release 300 100 ctrl\nexpect mode bend\n",
                   1, "x.txt:4: failed with the message \"No Hit, :(\""}),
    [](const ::testing::TestParamInfo<ScriptCase>& testInfo) { return std::string(testInfo.param.Name); });

// The statement enters every number into its row of the dialog: it takes
// what the dialog's OK would take and refuses the rest, with the warning
// the dialog shows.
TEST(ScriptGroupParametersTest, TakesWhatTheDialogsRowsTake) {
  // One number given to one parameter, both as the script's setting and as text typed into the
  // dialog's row.
  struct Entry {
    const char* Setting;
    const char* Label;  // of the dialog's row
    const char* Value;
  };
  // No expected verdict is listed, because the dialog's row supplies it below. A range changed in
  // the dialog needs no change here, but the script has to follow it. The signs 200 and 10.5 lie
  // beyond the range -100 to 10 that the warning names, and -100 lies on its edge.
  const Entry entries[] = {
      {"sign", "Sign(influence)", "200"},
      {"sign", "Sign(influence)", "-100"},
      {"sign", "Sign(influence)", "10.5"},
      {"s", "S(Conv Param)", "-1"},
      {"s", "S(Conv Param)", "10000"},
      {"alpha-x", "Alpha_x(flatness)", "0"},
      {"alpha-y", "Alpha_y(flatness)", "3"},
      {"beta", "Beta(shape)", "-2"},
      {"alpha", "Mat Alpha", "0"},
      {"alpha", "Mat Alpha", "0.25"},
      {"model", "Model", "-7"},
  };
  for (const Entry& entry : entries) {
    // Built anew for each entry, so a value accepted earlier can't influence the next verdict.
    GroupParameterValues values;
    InspectorItemList rows;
    AddGroupParameterRows(rows, values);
    const auto row = std::find_if(rows.Items().begin(), rows.Items().end(),
                                  [&entry](const auto& item) { return item->Label() == entry.Label; });
    // A label renamed in the dialog stops the test here, before the end iterator would be
    // dereferenced.
    ASSERT_NE(row, rows.Items().end()) << entry.Label;
    // Commits the text in this process, as the dialog would; whether it is accepted, and with what
    // warning, becomes the expectation for the child process.
    const InspectorCommit commit = rows.CommitItem(**row, std::string(entry.Value));

    testing::TempFolder folder;
    testing::WriteFile(folder.File("x.txt"), std::string("stroke ellipse 300 300 100 50\ngroup-parameters ") +
                                                 entry.Setting + "=" + entry.Value + "\n");
    const RunResult run = RunCli("run x.txt", folder);
    const std::string what = std::string(entry.Setting) + "=" + entry.Value;
    if (commit.Accepted) {
      EXPECT_EQ(run.Status, 0) << what << ": " << run.Err;
    } else {
      // The refusal has to carry the dialog's own warning after the setting's name, so the two
      // wordings can't drift apart.
      EXPECT_EQ(run.Status, 2) << what;
      EXPECT_THAT(run.Err, HasSubstr("x.txt:2: " + std::string(entry.Setting) + ": " + commit.Warning))
          << what;
    }
  }
}

// A sketch takes as many points as a stroke takes steps, and no more.
TEST(ScriptProfileSketchTest, TakesAtMostTheLimitOfPoints) {
  constexpr int kLimit = 100000;
  // Tries both sides of the limit: 100000 points must pass and 100001 must not.
  for (const int points : {kLimit, kLimit + 1}) {
    std::string line = "stroke ellipse 300 300 100 50\nprofile sketch";
    // Each turn adds one whole X Y pair, so the count is of points, not of numbers. The two
    // positions alternate so that no point repeats the one before it.
    for (int k = 0; k < points; ++k) line += k % 2 == 0 ? " 1 0.5" : " -1 -0.5";
    testing::TempFolder folder;
    testing::WriteFile(folder.File("x.txt"), line + " fit\n");
    const RunResult run = RunCli("run x.txt", folder);
    if (points == kLimit) {
      EXPECT_EQ(run.Status, 0) << run.Err;
    } else {
      EXPECT_EQ(run.Status, 2);
      EXPECT_THAT(run.Err, HasSubstr("x.txt:2: a sketch takes at most 100000 points"));
    }
  }
}

TEST(ScriptUsageTest, ArgumentsAndTheVirtualWindow) {
  testing::TempFolder folder;
  // An outline round the centre of a 300 x 300 window lies round the origin;
  // in the default 600 x 600 window the same pixels lie up and to the left.
  testing::WriteFile(folder.File("small.txt"), "stroke ellipse 150 150 60 30\nexpect field 0 0 0 < 0\n");
  // The centre of the 300 x 300 window is pixel 150 150, the middle of the ellipse, so the origin
  // lies inside, where the field is negative.
  EXPECT_EQ(RunCli("run small.txt --window 300 300", folder).Status, 0);
  // The default window has its centre at 300 300, while the ellipse reaches only from 90 to 210
  // across and from 120 to 180 down. The origin is outside, so the expectation fails with status
  // 1.
  EXPECT_EQ(RunCli("run small.txt", folder).Status, 1);
  struct Case {
    const char* Arguments;
    int Status;
  };
  // Status 2 is for a wrong command line, including window sides of 0 or past 1000000. A script
  // that can't be found ends with 1, and asking for help is no error.
  for (const Case c :
       {Case{"run", 2}, Case{"run small.txt small.txt", 2}, Case{"run small.txt --window 0 300", 2},
        Case{"run small.txt --window 300 1000001", 2}, Case{"run small.txt --window 2147483647 300", 2},
        Case{"run small.txt --window 300", 2}, Case{"run small.txt --frob", 2}, Case{"run missing.txt", 1},
        Case{"run --help", 0}})
    EXPECT_EQ(RunCli(c.Arguments, folder).Status, c.Status) << c.Arguments;
}

}  // namespace
}  // namespace brisel
