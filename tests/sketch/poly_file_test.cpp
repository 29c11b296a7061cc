/*
 * Checks how .poly outline text becomes a TriangulationInput, how such a record is written back,
 * and what the user is told when either fails. Texts go straight to ParsePolyText or through a
 * temporary file to ReadPolyFile, and the parsed records or the reported reasons are compared. Two
 * parameterised suites feed in broken texts, which must leave a prefilled record alone, and other
 * spellings of one outline, which must give the same record. The closing fixture follows a file
 * through LoadPolyOutline into a scene and a document.
 */
#include "sketch/poly_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

#include "core/document_state.h"
#include "core/scene.h"
#include "sketch/poly_outline.h"
#include "support/notice_texts.h"
#include "support/temp_folder.h"
#include "support/text_variants.h"

namespace brisel {
namespace {

const std::string kData = BRISEL_TEST_DATA;

// A record no reader result looks like, to see that failures leave it alone.
TriangulationInput Sentinel() {
  // Members not set here keep their defaults; ExpectSentinel counts on the attribute count being 0
  // by default.
  TriangulationInput input;
  input.Points = {7, 8, 9, 10, 11, 12};
  input.Segments = {0, 1};
  input.Holes = {1, 1};
  return input;
}

void ExpectDone(const PolyFileOutcome& outcome) {
  // The streamed Problem puts the reader's own reason into the test log when the status is not
  // Done.
  EXPECT_EQ(outcome.Status, PolyFileStatus::Done) << outcome.Problem;
}

void ExpectSentinel(const TriangulationInput& input) {
  EXPECT_EQ(input.Points, Sentinel().Points);
  EXPECT_EQ(input.Segments, Sentinel().Segments);
  EXPECT_EQ(input.Holes, Sentinel().Holes);
  EXPECT_EQ(input.NumberOfPointAttributes, 0);
}

// Reading multiplies by ten and writing does not divide: 1.5 and 2 are held as 15 and 20 and go
// out as 15.000000 and 20.000000.
TEST(PolyFileTest, VertexLineIsScaledByTenOnReadingAndWrittenAsHeld) {
  testing::TempFolder folder;
  const std::string source = folder.File("in.poly");
  // The smallest complete file: a header for one vertex in two dimensions with no attributes and
  // no markers, the vertex, a segment header with count 0 and a hole count of 0.
  testing::WriteFile(source, "1 2 0 0\n0 1.5 2\n0 0\n0\n");
  TriangulationInput input;
  ExpectDone(ReadPolyFile(source, input));
  EXPECT_EQ(input.Points, (std::vector<double>{15.0, 20.0}));

  const std::string target = folder.File("out.poly");
  ExpectDone(WritePolyFile(target, input));
  // The comparison is exact, so the six decimals and the blank after the last coordinate belong to
  // the written format.
  EXPECT_EQ(testing::ReadFile(target), "1 2 0 0\n0 15.000000 20.000000 \n0 0\n0\n");
}

TEST(PolyFileTest, ReadsVerticesSegmentsHolesAndOneAttribute) {
  TriangulationInput ring;
  ExpectDone(ReadPolyFile(kData + "/square_ring.poly", ring));
  // Expected values are those held after scaling, so a corner at 4 stands as 0.4 in the file. The
  // outer square comes first, then the inner one.
  const std::vector<double> corners = {0, 0, 4, 0, 4, 4, 0, 4, 1, 1, 3, 1, 3, 3, 1, 3};
  // A wrong size has to end the test here, since the loop below indexes both vectors by the
  // expected length.
  ASSERT_EQ(ring.Points.size(), corners.size());
  for (std::size_t i = 0; i < corners.size(); ++i) EXPECT_DOUBLE_EQ(ring.Points[i], corners[i]) << i;
  // Flat pairs of vertex indices counted from 0. They form two closed loops, 0-1-2-3 and 4-5-6-7,
  // with the last pair of each leading back to its start.
  EXPECT_EQ(ring.Segments, (std::vector<int>{0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6, 6, 7, 7, 4}));
  // Holes are flat x, y pairs too, so two numbers are one hole point; (2, 2) lies in the middle of
  // the inner square.
  ASSERT_EQ(ring.Holes.size(), 2u);
  EXPECT_DOUBLE_EQ(ring.Holes[0], 2.0);
  EXPECT_DOUBLE_EQ(ring.Holes[1], 2.0);
  EXPECT_EQ(ring.NumberOfPointAttributes, 0);
  EXPECT_TRUE(ring.PointAttributes.empty());
  EXPECT_EQ(ring.NumberOfRegions, 0);

  // Markers after the first attribute and on the segment lines are ignored.
  TriangulationInput triangle;
  ExpectDone(ReadPolyFile(kData + "/triangle_with_attribute.poly", triangle));
  EXPECT_EQ(triangle.Points, (std::vector<double>{0, 0, 10, 0, 0, 10}));
  EXPECT_EQ(triangle.NumberOfPointAttributes, 1);
  // One value per vertex, in vertex order. Attributes are scaled by ten like coordinates, so 2.5
  // is held for a written 0.25.
  EXPECT_EQ(triangle.PointAttributes, (std::vector<double>{5.0, 2.5, -10.0}));
  EXPECT_EQ(triangle.Segments, (std::vector<int>{0, 1, 1, 2, 2, 0}));
  EXPECT_TRUE(triangle.Holes.empty());
}

// A write followed by a read is not an identity: the held 4 is written as 4.000000 and comes back
// as 40. Each further round trip would multiply by ten again.
TEST(PolyFileTest, WrittenFileReadsBackTenTimesLarger) {
  testing::TempFolder folder;
  TriangulationInput ring;
  ExpectDone(ReadPolyFile(kData + "/square_ring.poly", ring));
  const std::string path = folder.File("ring.poly");
  ExpectDone(WritePolyFile(path, ring));
  const std::string text = testing::ReadFile(path);
  // The inner find stops at the end of the first line and the outer one at the end of the second;
  // the final + 1 turns that position into a length that includes the newline.
  EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n') + 1) + 1), "8 2 0 0\n0 0.000000 0.000000 \n");
  // The leading newline ties the match to a whole segment header line, followed directly by the
  // first segment.
  EXPECT_NE(text.find("\n8 0\n0 0 1 \n"), std::string::npos);
  EXPECT_NE(text.find("\n1\n0 2.000000 2.000000 \n"), std::string::npos);

  TriangulationInput again;
  ExpectDone(ReadPolyFile(path, again));
  ASSERT_EQ(again.Points.size(), ring.Points.size());
  for (std::size_t i = 0; i < ring.Points.size(); ++i) EXPECT_DOUBLE_EQ(again.Points[i], 10 * ring.Points[i]);
  // Segment ends are vertex indices, not lengths, so they must come back without the factor of
  // ten.
  EXPECT_EQ(again.Segments, ring.Segments);
  EXPECT_DOUBLE_EQ(again.Holes[0], 20.0);
}

TEST(PolyFileTest, UnopenableFilesAreReportedAndChangeNothing) {
  testing::TempFolder folder;
  TriangulationInput input = Sentinel();
  EXPECT_EQ(ReadPolyFile(folder.File("missing.poly"), input).Status, PolyFileStatus::Unreadable);
  ExpectSentinel(input);
  // The parent folders do not exist and the writer must not create them, so opening fails with
  // ENOENT, which the outcome has to carry in Error.
  const std::string unwritable = folder.File("no/such/folder/out.poly");
  const PolyFileOutcome written = WritePolyFile(unwritable, input);
  EXPECT_EQ(written.Status, PolyFileStatus::Unwritable);
  EXPECT_EQ(written.Error, ENOENT);
  // Neither the failed read nor the failed write may leave anything behind, such as an empty file
  // or the first part of the missing path.
  EXPECT_TRUE(folder.Entries().empty());
}

TEST(PolyFileTest, EveryOutcomeHasTheTextTheUserIsShown) {
  const std::string path = "/somewhere/outline.poly";
  // Problem matters for Malformed and Error for Unwritable; with Error 0 no system reason is
  // appended. The leading blank and the double blank in the texts are compared as they stand, and
  // the ENOSPC wording is the platform's own.
  const struct {
    PolyFileStatus Status;
    const char* Problem;
    int Error;
    const char* Text;
  } cases[] = {
      {PolyFileStatus::Done, "", 0, ""},
      {PolyFileStatus::Unreadable, "", 0, " Can't load  file: /somewhere/outline.poly"},
      {PolyFileStatus::Unwritable, "", ENOSPC,
       " Can't load  file: /somewhere/outline.poly: No space left on device"},
      {PolyFileStatus::Malformed, "line 2: expected 3 numbers", 0,
       "The file /somewhere/outline.poly is not a valid .poly file (line 2: expected 3 numbers)."},
  };
  for (const auto& c : cases) EXPECT_EQ(PolyFileText({c.Status, c.Problem, c.Error}, path), c.Text);
}

struct MalformedCase {
  // Used as the test name suffix, so it has to be unique within the suite and made of letters,
  // digits or underscores, as GoogleTest demands.
  const char* Name;
  std::string Text;
  const char* Problem;  // part of the reported reason
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MalformedCase; without it a failing case would be printed as raw bytes.
void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.Name; }

class MalformedPolyTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedPolyTest, IsReportedAndLeavesTheRecordUnchanged) {
  const MalformedCase& bad = GetParam();
  const PolyParse parse = ParsePolyText(bad.Text);
  EXPECT_FALSE(parse.Input.has_value());
  // Only a part of the reason is compared, so a case can leave out the line number or the end of
  // the message.
  EXPECT_NE(parse.Problem.find(bad.Problem), std::string::npos) << parse.Problem;

  testing::TempFolder folder;
  const std::string path = folder.File("bad.poly");
  testing::WriteFile(path, bad.Text);
  TriangulationInput input = Sentinel();
  const PolyFileOutcome read = ReadPolyFile(path, input);
  EXPECT_EQ(read.Status, PolyFileStatus::Malformed);
  // Going through a file must give the very reason that parsing the text gave, so the two entry
  // points cannot drift apart.
  EXPECT_EQ(read.Problem, parse.Problem);
  ExpectSentinel(input);
}

const std::string kTriangleTail = "0 0 0\n1 1 0\n2 0 1\n3 0\n0 0 1\n1 1 2\n2 2 0\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedPolyTest,
    ::testing::Values(
        MalformedCase{"Empty", "", "line 1 is missing"},
        MalformedCase{"ShortHeader", "3 2 0\n" + kTriangleTail + "0\n", "line 1: expected 4 numbers"},
        MalformedCase{"WordInHeader", "three 2 0 0\n" + kTriangleTail + "0\n", "'three' is not an integer"},
        MalformedCase{"FractionAsNumber", "3 2 0 0\n0.5 0 0\n1 1 0\n2 0 1\n3 0\n0 0 1\n1 1 2\n2 2 0\n0\n",
                      "line 2: '0.5' is not an integer"},
        MalformedCase{"WordAsCoordinate", "3 2 0 0\n0 0 zero\n1 1 0\n2 0 1\n3 0\n0 0 1\n1 1 2\n2 2 0\n0\n",
                      "line 2: 'zero' is not a finite number"},
        MalformedCase{"NaNCoordinate", "3 2 0 0\n0 0 0\n1 nan 0\n2 0 1\n3 0\n0 0 1\n1 1 2\n2 2 0\n0\n",
                      "line 3: 'nan' is not a finite number"},
        MalformedCase{"HugeVertexCount", "1000000000 2 0 0\n" + kTriangleTail + "0\n",
                      "1000000000 vertices announced, but only 8 lines follow"},
        MalformedCase{"NegativeVertexCount", "-3 2 0 0\n" + kTriangleTail + "0\n",
                      "negative number of vertices"},
        MalformedCase{"MissingAttribute", "3 2 1 0\n" + kTriangleTail + "0\n", "line 2: expected 4 numbers"},
        MalformedCase{"MissingSegmentHeader", "3 2 0 0\n0 0 0\n1 1 0\n2 0 1\n", "line 5 is missing"},
        MalformedCase{"HugeSegmentCount", "3 2 0 0\n0 0 0\n1 1 0\n2 0 1\n99999 0\n0 0 1\n0\n",
                      "99999 segments announced"},
        MalformedCase{"ShortSegmentLine", "3 2 0 0\n0 0 0\n1 1 0\n2 0 1\n3 0\n0 0 1\n1 1\n2 2 0\n0\n",
                      "line 7: expected 3 numbers"},
        MalformedCase{"SegmentEndOutOfRange", "3 2 0 0\n0 0 0\n1 1 0\n2 0 1\n3 0\n0 0 1\n1 1 7\n2 2 0\n0\n",
                      "segment end 7 is not one of the 3 vertices"},
        MalformedCase{"MissingHoleHeader", "3 2 0 0\n" + kTriangleTail, "line 9 is missing"},
        MalformedCase{"MissingHoleLine", "3 2 0 0\n" + kTriangleTail + "1\n",
                      "1 holes announced, but only 0"},
        MalformedCase{"BlankLineCountedInTheMessage",
                      "3 2 0 0\n0 0 0\n\n# a comment\n1 1\n2 0 1\n3 0\n0 0 1\n1 1 2\n2 2 0\n0\n",
                      "line 5: expected 3 numbers"},
        MalformedCase{"CommentHidesTheNumbers",
                      "3 2 0 0\n0 0 0\n1 1 # 0\n2 0 1\n3 0\n0 0 1\n1 1 2\n2 2 0\n0\n",
                      "line 3: expected 3 numbers"},
        MalformedCase{"OneBasedEndPastTheLast", "3 2 0 0\n1 0 0\n2 1 0\n3 0 1\n3 0\n1 1 2\n2 2 4\n3 3 1\n0\n",
                      "line 7: segment end 4 is not one of the 3 vertices numbered from 1"},
        MalformedCase{"OneBasedEndZero", "3 2 0 0\n1 0 0\n2 1 0\n3 0 1\n3 0\n1 1 2\n2 2 3\n3 3 0\n0\n",
                      "line 8: segment end 0 is not one of the 3 vertices numbered from 1"},
        // Coordinates count as the scene holds them, ten times those written.
        MalformedCase{"ScaledPastTheModellingRange",
                      "3 2 0 0\n0 0 0\n1 150000 0\n2 0 1\n3 0\n0 0 1\n1 1 2\n2 2 0\n0\n",
                      "line 3: coordinate 1500000 lies outside the modelling range (-1e6 ... 1e6)"},
        MalformedCase{"FarPastTheModellingRange",
                      "3 2 0 0\n0 0 0\n1 1 0\n2 0 -1e154\n3 0\n0 0 1\n1 1 2\n2 2 0\n0\n",
                      "line 4: coordinate -1e+155 lies outside the modelling range"},
        MalformedCase{"ScaledToInfinity", "3 2 0 0\n0 0 0\n1 1 0\n2 1e308 1\n3 0\n0 0 1\n1 1 2\n2 2 0\n0\n",
                      "line 4: coordinate inf lies outside the modelling range"},
        MalformedCase{"HoleOutsideTheModellingRange", "3 2 0 0\n" + kTriangleTail + "1\n0 0.5 1e15\n",
                      "line 10: coordinate 1e+16 lies outside the modelling range"},
        MalformedCase{
            "OverlongLine",
            "3 2 0 0\n0 0 0" + std::string(1100, ' ') + "\n1 1 0\n2 0 1\n" + "3 0\n0 0 1\n1 1 2\n2 2 0\n0\n",
            "line 2: longer than 1024 characters"}),
    [](const ::testing::TestParamInfo<MalformedCase>& testInfo) { return std::string(testInfo.param.Name); });

TEST(PolyFileTest, OtherEditorsFilesReadAlike) {
  const std::string text = testing::ReadFile(kData + "/square_ring.poly");
  const PolyParse plain = ParsePolyText(text);
  // The loop dereferences plain.Input, so a failed parse has to end the test here.
  ASSERT_TRUE(plain.Input.has_value()) << plain.Problem;
  for (const testing::TextVariant& variant : testing::EditorVariants(text)) {
    const PolyParse parse = ParsePolyText(variant.Text);
    ASSERT_TRUE(parse.Input.has_value()) << variant.Name << ": " << parse.Problem;
    // Exact equality is right here: the same digits must be parsed and scaled to the same doubles,
    // whatever surrounds them.
    EXPECT_EQ(parse.Input->Points, plain.Input->Points) << variant.Name;
    EXPECT_EQ(parse.Input->Segments, plain.Input->Segments) << variant.Name;
    EXPECT_EQ(parse.Input->Holes, plain.Input->Holes) << variant.Name;
  }
  // Lines ended by CR alone are counted as lines.
  EXPECT_EQ(ParsePolyText("3 2 0 0\r0 0 0\r1 nan 0\r2 0 1\r3 0\r0 0 1\r1 1 2\r2 2 0\r0\r").Problem,
            "line 3: 'nan' is not a finite number");
}

struct ConventionCase {
  const char* Name;
  std::string Text;  // the same outline as kPlainRing, written another way
};
void PrintTo(const ConventionCase& c, std::ostream* os) { *os << c.Name; }

// A square with a square hole, as this program writes it.
const std::string kPlainRing =
    "8 2 0 0\n0 0 0\n1 4 0\n2 4 4\n3 0 4\n4 1 1\n5 3 1\n6 3 3\n7 1 3\n"
    "8 0\n0 0 1\n1 1 2\n2 2 3\n3 3 0\n4 4 5\n5 5 6\n6 6 7\n7 7 4\n1\n0 2 2\n";

class TriangleConventionsTest : public ::testing::TestWithParam<ConventionCase> {};

// The records must match in full, so differences of spelling have to vanish in parsing. In
// NumberedFromOne the segment line "4 4 1" must become the ends 3 and 0, just as "3 3 0" does in
// the plain file; in BoundaryMarkers the extra last column must be dropped.
TEST_P(TriangleConventionsTest, ReadAsThePlainFile) {
  const PolyParse plain = ParsePolyText(kPlainRing);
  ASSERT_TRUE(plain.Input.has_value()) << plain.Problem;
  const PolyParse parse = ParsePolyText(GetParam().Text);
  ASSERT_TRUE(parse.Input.has_value()) << parse.Problem;
  EXPECT_EQ(parse.Input->Points, plain.Input->Points);
  EXPECT_EQ(parse.Input->Segments, plain.Input->Segments);
  EXPECT_EQ(parse.Input->Holes, plain.Input->Holes);
  // RegionalAttributesAfterTheHoles announces one region after the holes; it is accepted but not
  // kept, so the count stays 0.
  EXPECT_EQ(parse.Input->NumberOfRegions, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TriangleConventionsTest,
    ::testing::Values(
        ConventionCase{
            "CommentsAndBlankLines",
            "# a square ring\n\n8 2 0 0 # vertices\n0 0 0\n1 4 0\n\n2 4 4\n3 0 4\n  # inner\n4 1 1\n"
            "5 3 1\n6 3 3\n7 1 3\n#\n8 0\n0 0 1\n1 1 2\n2 2 3\n3 3 0\n4 4 5\n5 5 6\n6 6 7\n"
            "7 7 4\n\t\n1 # one hole\n0 2 2\n# end\n"},
        ConventionCase{"NumberedFromOne",
                       "8 2 0 0\n1 0 0\n2 4 0\n3 4 4\n4 0 4\n5 1 1\n6 3 1\n7 3 3\n8 1 3\n"
                       "8 0\n1 1 2\n2 2 3\n3 3 4\n4 4 1\n5 5 6\n6 6 7\n7 7 8\n8 8 5\n1\n1 2 2\n"},
        ConventionCase{
            "BoundaryMarkers",
            "8 2 0 1\n0 0 0 1\n1 4 0 1\n2 4 4 1\n3 0 4 1\n4 1 1 2\n5 3 1 2\n6 3 3 2\n7 1 3 2\n"
            "8 1\n0 0 1 1\n1 1 2 1\n2 2 3 1\n3 3 0 1\n4 4 5 2\n5 5 6 2\n6 6 7 2\n7 7 4 2\n1\n0 2 2\n"},
        ConventionCase{"RegionalAttributesAfterTheHoles", kPlainRing + "1\n0 0.5 0.5 7 0.1\n"}),
    [](const ::testing::TestParamInfo<ConventionCase>& testInfo) {
      return std::string(testInfo.param.Name);
    });

// The header announces two attributes, so each vertex line must hold five numbers. From "0 0 0 1
// 9" the 1 is kept and scaled to 10, while the 9 is read past.
TEST(PolyFileTest, AttributesPastTheFirstAreIgnored) {
  const PolyParse parse =
      ParsePolyText("3 2 2 0\n0 0 0 1 9\n1 1 0 2 9\n2 0 1 3 9\n3 0\n0 0 1\n1 1 2\n2 2 0\n0\n");
  ASSERT_TRUE(parse.Input.has_value()) << parse.Problem;
  EXPECT_EQ(parse.Input->NumberOfPointAttributes, 1);
  EXPECT_EQ(parse.Input->PointAttributes, (std::vector<double>{10, 20, 30}));
  EXPECT_EQ(parse.Input->Points, (std::vector<double>{0, 0, 10, 0, 0, 10}));
}

// GoogleTest builds a new fixture for each test, so one load cannot affect the next.
class PolyOutlineTest : public ::testing::Test {
 protected:
  PolyOutlineTest() {
    // The load test looks at scene_.CurrentObject afterwards, so an object has to exist before
    // anything is loaded.
    scene_.AppendObject();
    // The three bend lists start with one point each, which makes clearing visible: they must be
    // empty after a successful load, while the source stroke must still hold its point after a
    // failed one.
    document_.Edit.BendSourceStroke = {{1, 1, 0}};
    document_.Edit.BendTargetStroke = {{2, 2, 0}};
    document_.Edit.BendTargetSamples = {{3, 3, 0}};
  }

  Scene scene_;
  DocumentState document_;
  Notices notices_;
  ProgressSource progress_;
};

TEST_F(PolyOutlineTest, LoadTriangulatesTheFileAndShowsTheSurface) {
  ExpectDone(LoadPolyOutline(kData + "/square_ring.poly", scene_, document_, notices_, progress_));
  EXPECT_TRUE(testing::MessagesOf(notices_).empty());
  EXPECT_TRUE(document_.Sketch.OutlineDone);
  // A ring with 8 corners and one hole splits into 8 + 2 * 1 - 2 = 8 triangles if no vertex is
  // added. All of them are sleeves, and the graph has one node for each.
  EXPECT_EQ(document_.Triangulation.SleeveTriangles.size(), 8u);
  EXPECT_EQ(scene_.CurrentObject->SkeletonGraph.Nodes.size(), 8u);
  // No skeleton is extracted: no joints, no segments, so no mesh.
  EXPECT_TRUE(scene_.CurrentObject->Joints.empty());
  EXPECT_TRUE(scene_.CurrentObject->Segments.empty());
  EXPECT_TRUE(document_.Display.SurfaceShown);
  EXPECT_TRUE(document_.Display.RebuildDisplayLists);
  EXPECT_TRUE(document_.Edit.BendSourceStroke.empty());
  EXPECT_TRUE(document_.Edit.BendTargetStroke.empty());
  EXPECT_TRUE(document_.Edit.BendTargetSamples.empty());
}

// The failure comes back only as the returned status; the loader itself must add no notice, or a
// caller that shows PolyFileText would report it twice.
TEST_F(PolyOutlineTest, UnreadableFileChangesNothingAndSaysNothingElse) {
  testing::TempFolder folder;
  EXPECT_EQ(LoadPolyOutline(folder.File("missing.poly"), scene_, document_, notices_, progress_).Status,
            PolyFileStatus::Unreadable);
  EXPECT_TRUE(notices_.Empty());
  EXPECT_TRUE(document_.Triangulation.Input.Points.empty());
  EXPECT_TRUE(document_.Triangulation.OutlineTriangles.empty());
  EXPECT_FALSE(document_.Display.SurfaceShown);
  // The strokes may be cleared only once the file has been read, so the fixture's point is still
  // there.
  EXPECT_EQ(document_.Edit.BendSourceStroke.size(), 1u);
}

}  // namespace
}  // namespace brisel
