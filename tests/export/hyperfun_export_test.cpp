/*
 * Checks the HyperFun program and the plain listing made from a list of triangles, first as
 * strings and then as files. Terminal triangles become points from their circles, and sleeves
 * become lines between the midpoints of their inner edges. The triangle lists come from two
 * helpers that set the circles by hand, so the expected numbers can be worked out on paper. The
 * file tests take the formatters' output as their reference, so they rest on the string tests
 * before them.
 */
#include "export/hyperfun_export.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sketch/helpers.h"

namespace brisel {
namespace {

namespace fs = std::filesystem;

// Two ears with circles set by hand, nothing else.
std::vector<TriangleRecord> TwoEars() {
  // The two ears name each other as neighbours and there is no sleeve, so the program has two
  // points and no line: vect holds 2 x 3 = 6 numbers, and begin, end and T stay empty.
  TriangleRecord first;
  first.Kind = Terminal;
  first.CircleCentre = {1.5, 2.0};
  first.CircleRadius = 0.5;
  first.Neighbours = {1, -1, -1};
  TriangleRecord second = first;
  second.CircleCentre = {-1234567.0, 0.000123456789};
  // S is 1 / radius^2, so radius 0.5 gives 4 and radius 2 gives 0.25. Two unequal radii show that
  // the order of the points is kept too.
  second.CircleRadius = 2.0;
  second.Neighbours = {0, -1, -1};
  return {first, second};
}

// The zigzag of five triangles with its ear circles set by hand: (1, 0) and
// (5, 0), radius 1 (the circumcircles of (0, 0), (1, 1), (2, 0) and of
// (4, 0), (5, 1), (6, 0)).
std::vector<TriangleRecord> Zigzag() {
  ModelObject object;
  DocumentState document;
  testing::LoadTriangulation(testing::Zigzag(), object, document);
  // Copied, because the document is local to this function. Index 0 and index 4 are the ears at
  // the two ends of the strip, and 1 to 3 are the sleeves between them.
  std::vector<TriangleRecord> triangles = document.Triangulation.OutlineTriangles;
  triangles[0].CircleCentre = {1.0, 0.0};
  triangles[0].CircleRadius = 1.0;
  triangles[4].CircleCentre = {5.0, 0.0};
  triangles[4].CircleRadius = 1.0;
  return triangles;
}

// Binary mode keeps the line ends as written. A file that can't be opened gives an empty string,
// so a comparison with expected text fails instead of throwing.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Gives each test a folder of its own, named after the process and the test so that parallel runs
// don't meet, and removes it with its contents afterwards.
class ExportFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("brisel_hf_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path Path(const std::string& name) const { return folder_ / name; }

 private:
  fs::path folder_;
};

TEST(HyperFunExportTest, TwoPointsAreLaidOutOnePerLine) {
  EXPECT_EQ(FormatHyperFunProgram(TwoEars()),
            "my_model(x[3], a[1])\n"
            "{\n"
            "array vect[6];\n"
            "array S[2];\n"
            "array begin[0];\n"
            "array end[0];\n"
            "array T[0];\n"
            "\n"
            // Six significant digits, exponent form where shorter.
            "vect = [1.5, 2, 0,\n"
            "-1.23457e+06, 0.000123457, 0];\n"
            "\n"
            "S = [4, 0.25];\n"
            "\n"
            "mypoint = hfConvPoint(x,vect,S,0.5);\n"
            "\n"
            "begin = [];\n"
            "\n"
            "end = [];\n"
            "\n"
            "T = [];\n"
            "\n"
            "myline = hfConvLine(x,begin,end,T,0.3);\n"
            "\n"
            "my_model = hfBlendInt(mypoint,myline,0.45,1,1);\n"
            "}");
}

TEST(HyperFunExportTest, OnlySleevesAwayFromEarsBecomeLines) {
  // Triangles 1 and 3 touch the ears 0 and 4 and are left out, so only triangle 2 gives a line:
  // one T, and three coordinates each in begin and end.
  const std::string program = FormatHyperFunProgram(Zigzag());
  // The middle sleeve (2, 0), (3, 1), (4, 0): inner edges 0 and 2 with
  // midpoints (3.5, 0.5) and (2.5, 0.5), each half an edge of length sqrt 2
  // from its corner, so T = 3.5 / (sqrt 2 / 2).
  EXPECT_NE(program.find("array vect[6];\narray S[2];\narray begin[3];\narray end[3];\narray T[1];\n"),
            std::string::npos);
  EXPECT_NE(program.find("vect = [1, 0, 0,\n5, 0, 0];\n\nS = [1, 1];\n"), std::string::npos);
  EXPECT_NE(program.find("begin = [3.5, 0.5, 0];\n\nend = [2.5, 0.5, 0];\n\nT = [4.94975];\n"),
            std::string::npos);
}

TEST(HyperFunExportTest, LinesAreSeparatedLikePoints) {
  std::vector<TriangleRecord> triangles = Zigzag();
  // Without ears every sleeve is a line.
  triangles[0].Kind = triangles[4].Kind = kKindNone;
  const std::string program = FormatHyperFunProgram(triangles);
  EXPECT_NE(program.find("array vect[0];\narray S[0];\narray begin[9];\narray end[9];\narray T[3];\n"),
            std::string::npos);
  EXPECT_NE(program.find("vect = [];\n\nS = [];\n"), std::string::npos);
  EXPECT_NE(program.find("begin = [2.5, 0.5, 0,\n3.5, 0.5, 0,\n4.5, 0.5, 0];\n\n"
                         "end = [1.5, 0.5, 0,\n2.5, 0.5, 0,\n3.5, 0.5, 0];\n\n"
                         "T = [4.94975, 4.94975, 4.94975];\n"),
            std::string::npos);
}

TEST(HyperFunExportTest, NeighbourOutsideTheListIsNoNeighbour) {
  std::vector<TriangleRecord> triangles = Zigzag();
  // The list has five triangles, so 9 must be passed over and not used as an index. Triangle 1
  // then has no ear beside it and becomes a line along with triangle 2, while triangle 3 still
  // touches ear 4: two lines.
  triangles[1].Neighbours = {2, -1, 9};  // its ear neighbour replaced by a stale index
  const std::string program = FormatHyperFunProgram(triangles);
  EXPECT_NE(program.find("array T[2];"), std::string::npos);
}

TEST(HyperFunExportTest, EmptyTriangulationStillWritesTheProgram) {
  const std::string program = FormatHyperFunProgram({});
  // rfind with position 0 can match only at the very start, so this is a prefix check.
  EXPECT_EQ(program.rfind("my_model(x[3], a[1])\n{\narray vect[0];\narray S[0];\n", 0), 0u);
  EXPECT_NE(program.find("vect = [];\n\nS = [];\n\nmypoint"), std::string::npos);
  EXPECT_EQ(program.substr(program.size() - 2), "\n}");
}

TEST(SkeletonListingTest, ListsEarCirclesThenSleeveEdgePoints) {
  // Unlike the HyperFun program, the listing keeps the sleeves next to the ears, so all three
  // appear.
  EXPECT_EQ(FormatSkeletonListing(Zigzag()),
            "Ear Circle(s)\n"
            "1 0 1\n"
            "5 0 1\n"
            "\n"
            "Inner skeleton(s)\n"
            "2.5, 0.5 1.5, 0.5\n"
            "3.5, 0.5 2.5, 0.5\n"
            "4.5, 0.5 3.5, 0.5\n");
}

struct FormatCase {
  std::string Path;
  SkeletonExportFormat Expected;
};

TEST(SkeletonExportFormatTest, ExtensionChoosesTheFormatInAnyCase) {
  // Only the text after the last dot of the file name counts, and it must match whole: "a.hf.dat"
  // is a dat file, "a.hff" is not hf, and the dot in "notes.txt/model" belongs to a folder.
  const std::vector<FormatCase> cases{
      {"/tmp/a.hf", SkeletonExportFormat::kHyperFun},
      {"/tmp/a.HF", SkeletonExportFormat::kHyperFun},
      {"/tmp/a.Hf", SkeletonExportFormat::kHyperFun},
      {"/tmp/a.txt", SkeletonExportFormat::kListing},
      {"/tmp/a.TxT", SkeletonExportFormat::kListing},
      {"/tmp/a.hf.dat", SkeletonExportFormat::kNothing},
      {"/tmp/a.dat", SkeletonExportFormat::kNothing},
      {"/tmp/hf", SkeletonExportFormat::kNothing},
      {"/tmp/notes.txt/model", SkeletonExportFormat::kNothing},
      {"/tmp/a.", SkeletonExportFormat::kNothing},
      {"/tmp/a.hff", SkeletonExportFormat::kNothing},
  };
  for (const FormatCase& c : cases) EXPECT_EQ(SkeletonExportFormatFor(c.Path), c.Expected) << c.Path;
}

TEST_F(ExportFileTest, WritesTheFormatOfTheExtension) {
  const std::vector<TriangleRecord> triangles = Zigzag();
  ASSERT_EQ(WriteSkeletonExport(Path("upper.HF").string(), triangles), 0);
  EXPECT_EQ(ReadFile(Path("upper.HF")), FormatHyperFunProgram(triangles));
  ASSERT_EQ(WriteSkeletonExport(Path("list.txt").string(), triangles), 0);
  EXPECT_EQ(ReadFile(Path("list.txt")), FormatSkeletonListing(triangles));
}

TEST_F(ExportFileTest, OtherExtensionLeavesAnEmptyFile) {
  {
    // The inner block closes the stream, so the old contents are in the file before the export has
    // to clear them.
    std::ofstream old(Path("model.dat"));
    old << "previous contents";
  }
  // An extension without a format still counts as success: the file is emptied and the result is
  // 0.
  ASSERT_EQ(WriteSkeletonExport(Path("model.dat").string(), Zigzag()), 0);
  ASSERT_TRUE(fs::exists(Path("model.dat")));
  EXPECT_EQ(fs::file_size(Path("model.dat")), 0u);
}

TEST_F(ExportFileTest, UncreatableFileWritesNothing) {
  // The result is an errno value. The parent folder does not exist, and the export must not create
  // it.
  EXPECT_EQ(WriteSkeletonExport(Path("missing/model.hf").string(), Zigzag()), ENOENT);
  EXPECT_FALSE(fs::exists(Path("missing")));
}

}  // namespace
}  // namespace brisel
