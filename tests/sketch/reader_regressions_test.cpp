// The .poly outlines and triangulation helper answers that once broke their
// readers: each is refused with a reason, or read to a sound outline.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "sketch/poly_file.h"
#include "sketch/triangle_protocol.h"
#include "support/reproducers.h"
#include "support/triangle_answer_checks.h"

namespace brisel {
namespace {

using ::testing::HasSubstr;
using testing::ReproducerRow;
using ::testing::StartsWith;

// Each row holds a file name, the cause shown when a check fails, and the line that the reported
// reason must name.
constexpr ReproducerRow kPolyRefused[] = {
    {"nan_coordinate.poly", "a coordinate that is not a number", 2},
    {"overflowing_coordinate.poly", "a coordinate past the largest double", 3},
    {"count_past_int.poly", "a vertex count past int", 1},
    {"count_past_lines.poly", "a vertex count past the lines that follow", 1},
    {"segment_end_past_vertices.poly", "a segment end naming no vertex", 6},
};

// Finite, but far past what the field, the lattice and Triangle can take.
constexpr ReproducerRow kPolyBeyondModellingRange[] = {
    {"coordinates_1e154.poly", "vertices at 1e154, which crash Triangle", 2},
    {"coordinates_1e15.poly", "vertices at 1e15, which snap the mesh", 2},
    {"vertex_beyond_range.poly", "a vertex at 1.1e6 after scaling", 3},
    {"hole_beyond_range.poly", "a hole at 3.3e7 after scaling", 4},
    {"vertex_scaled_to_infinity.poly", "a vertex at 1e308, infinite after scaling", 2},
    {"hole_scaled_to_infinity.poly", "a hole at -1e308, infinite after scaling", 4},
};

// Finite as written; the scaling on reading makes it infinite.
constexpr ReproducerRow kPolyAttributeToInfinity[] = {
    {"attribute_scaled_to_infinity.poly", "an attribute of 5e307, infinite after scaling", 2},
};

std::string LinePrefix(const ReproducerRow& row) { return "line " + std::to_string(row.Line) + ": "; }

TEST(PolyReaderRegressions, EveryReproducerHasARow) {
  // Compares the stored files with the rows of the three tables together. A file added without a
  // row fails here, as does a row without its file, and a new table has to be listed here as well.
  EXPECT_EQ(testing::ReproducerFiles("poly"),
            testing::RowFiles({kPolyRefused, kPolyBeyondModellingRange, kPolyAttributeToInfinity}));
}

TEST(PolyReaderRegressions, MalformedFilesAreRefusedByLine) {
  for (const ReproducerRow& row : kPolyRefused) {
    const PolyParse parse = ParsePolyText(testing::ReadReproducer("poly", row));
    // EXPECT rather than ASSERT, so one file that is wrongly accepted does not keep the remaining
    // rows from being checked.
    EXPECT_FALSE(parse.Input.has_value()) << row.File << ": " << row.Cause;
    EXPECT_THAT(parse.Problem, StartsWith(LinePrefix(row))) << row.File;
  }
}

TEST(PolyReaderRegressions, CoordinatesBeyondItAreRefused) {
  for (const ReproducerRow& row : kPolyBeyondModellingRange) {
    const PolyParse parse = ParsePolyText(testing::ReadReproducer("poly", row));
    // The streamed part is evaluated only when the assertion fails, that is, when Input holds a
    // value, so the dereference never meets an empty optional. A failure ends the whole test,
    // leaving later rows unchecked.
    ASSERT_FALSE(parse.Input.has_value()) << row.File << ": " << row.Cause << ", read as "
                                          << ::testing::PrintToString(testing::OutlineDefects(*parse.Input));
    EXPECT_THAT(parse.Problem, StartsWith(LinePrefix(row))) << row.File;
    // Infinite results belong here too: a vertex at 1e308 overflows when multiplied by ten, yet
    // must be refused for its range.
    EXPECT_THAT(parse.Problem, HasSubstr("outside the modelling range")) << row.File;
  }
}

// Attributes have no modelling range, so only the line is compared. 5e307 is a finite double, but
// ten times that exceeds the largest one, about 1.8e308.
TEST(PolyReaderRegressions, InfiniteAttributesAreRefused) {
  for (const ReproducerRow& row : kPolyAttributeToInfinity) {
    const PolyParse parse = ParsePolyText(testing::ReadReproducer("poly", row));
    ASSERT_FALSE(parse.Input.has_value()) << row.File << ": " << row.Cause << ", read as "
                                          << ::testing::PrintToString(testing::OutlineDefects(*parse.Input));
    EXPECT_THAT(parse.Problem, StartsWith(LinePrefix(row))) << row.File;
  }
}

// These rows give no line: the answers are binary messages, and the check uses only the file name
// and the cause.
constexpr ReproducerRow kAnswers[] = {
    {"corner_past_points.bin", "a triangle corner naming no point"},
    {"neighbour_below_none.bin", "a neighbour below -1"},
    {"count_past_bytes.bin", "a point count past the bytes of the message"},
};

constexpr ReproducerRow kAnswersNotFinite[] = {
    {"nan_point.bin", "a triangle corner at NaN"},
    {"nan_voronoi_point.bin", "a Voronoi point at NaN"},
};

TEST(TriangleAnswerRegressions, EveryReproducerHasARow) {
  // The same two-way comparison as for the .poly files, over both answer tables.
  EXPECT_EQ(testing::ReproducerFiles("triangle_answer"), testing::RowFiles({kAnswers, kAnswersNotFinite}));
}

// DecodeTriangleOutput gives an empty optional and no reason, so refusal is all that can be
// checked. If an answer is accepted, the log lists the defects found in the decoded triangulation.
void ExpectRefused(const ReproducerRow& row) {
  const std::optional<TriangleOutput> answer =
      DecodeTriangleOutput(testing::ReadReproducer("triangle_answer", row));
  // As above, the dereference in the message runs only if there is an answer. Being an EXPECT, it
  // lets the calling loop go on to the next row.
  EXPECT_FALSE(answer.has_value()) << row.File << ": " << row.Cause << ", read as "
                                   << ::testing::PrintToString(testing::TriangulationDefects(*answer));
}

TEST(TriangleAnswerRegressions, BrokenAnswersAreRefused) {
  for (const ReproducerRow& row : kAnswers) ExpectRefused(row);
}

// NaN compares false with everything, so a plain range comparison can let it through; these rows
// require that such points are refused as well.
TEST(TriangleAnswerRegressions, NonFiniteAnswersAreRefused) {
  for (const ReproducerRow& row : kAnswersNotFinite) ExpectRefused(row);
}

}  // namespace
}  // namespace brisel
