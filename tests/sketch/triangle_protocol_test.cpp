/*
 * Sends triangulation inputs and outputs through their byte encoding and back, and checks that the
 * decoder returns equal data or nothing at all. One small valid answer serves as the base: it must
 * survive the round trip, and versions of it that are altered, cut short or padded must be
 * refused.
 */
#include "sketch/triangle_protocol.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

namespace brisel {
namespace {

// Two triangles across a diagonal, with their circle centres.
TriangleOutput Square() {
  TriangleOutput output;
  output.Points = {0, 0, 1, 0, 1, 1, 0, 1};
  output.Triangles = {0, 1, 2, 0, 2, 3};
  // Entry i of a triangle names the triangle across the edge opposite its corner i, and -1 marks
  // the boundary. The diagonal joins points 0 and 2, so it lies opposite corner 1 of triangle 0
  // and corner 2 of triangle 1.
  output.Neighbours = {-1, 1, -1, -1, -1, 0};
  output.VoronoiPoints = {0.5, 0.5, 0.5, 0.5};
  return output;
}

TEST(TriangleProtocol, MessagesDecodeToWhatWasEncoded) {
  const std::optional<TriangleOutput> output = DecodeTriangleOutput(EncodeTriangleOutput(Square()));
  ASSERT_TRUE(output.has_value());
  EXPECT_EQ(output->Points, Square().Points);
  EXPECT_EQ(output->Triangles, Square().Triangles);
  EXPECT_EQ(output->Neighbours, Square().Neighbours);
  EXPECT_EQ(output->VoronoiPoints, Square().VoronoiPoints);

  TriangulationInput input;
  input.Points = {0, 0, 1, 0, 0, 1};
  input.NumberOfPointAttributes = 1;
  input.PointAttributes = {1, 2, 3};
  input.Segments = {0, 1, 1, 2, 2, 0};
  input.Holes = {0.2, 0.2};
  const std::optional<TriangulationInput> decoded = DecodeTriangleInput(EncodeTriangleInput(input));
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->Points, input.Points);
  EXPECT_EQ(decoded->PointAttributes, input.PointAttributes);
  EXPECT_EQ(decoded->Segments, input.Segments);
  EXPECT_EQ(decoded->Holes, input.Holes);
}

struct AnswerCase {
  const char* name;
  std::function<void(TriangleOutput&)> change;
};

std::ostream& operator<<(std::ostream& out, const AnswerCase& c) { return out << c.name; }

class BadAnswer : public ::testing::TestWithParam<AnswerCase> {};

// The change is the one difference from an answer that decodes, so it must be the cause of the
// refusal. With four points and two triangles, corner 4 and neighbour 2 are the first indices out
// of range.
TEST_P(BadAnswer, IsRefused) {
  TriangleOutput output = Square();
  GetParam().change(output);
  EXPECT_FALSE(DecodeTriangleOutput(EncodeTriangleOutput(output)).has_value());
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Cases, BadAnswer,
    ::testing::Values(
        AnswerCase{"NaNPoint", [](TriangleOutput& o) { o.Points[3] = kNaN; }},
        AnswerCase{"InfinitePoint", [](TriangleOutput& o) { o.Points[6] = -kInfinity; }},
        AnswerCase{"NaNVoronoiPoint", [](TriangleOutput& o) { o.VoronoiPoints[1] = kNaN; }},
        AnswerCase{"InfiniteVoronoiPoint", [](TriangleOutput& o) { o.VoronoiPoints[2] = kInfinity; }},
        AnswerCase{"CornerPastThePoints", [](TriangleOutput& o) { o.Triangles[4] = 4; }},
        AnswerCase{"NeighbourPastTheTriangles", [](TriangleOutput& o) { o.Neighbours[0] = 2; }}),
    [](const ::testing::TestParamInfo<AnswerCase>& testInfo) { return std::string(testInfo.param.name); });

TEST(TriangleProtocol, CutOrPaddedAnswersAreRefused) {
  const std::string bytes = EncodeTriangleOutput(Square());
  for (std::size_t size = 0; size < bytes.size(); ++size)
    EXPECT_FALSE(DecodeTriangleOutput(bytes.substr(0, size)).has_value()) << size;
  // One byte too many is refused as well: a message has to be used up exactly, not just begin with
  // a valid answer.
  EXPECT_FALSE(DecodeTriangleOutput(bytes + '\0').has_value());
}

}  // namespace
}  // namespace brisel
