// One row per input that a reader once got wrong: loaded slowly, refused
// though sound, accepted though unfit, or handed on to crash Triangle.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/document_archive.h"
#include "core/record_values.h"
#include "core/scene.h"
#include "core/skeleton_text.h"
#include "document/file_commands.h"
#include "sketch/joint_ids.h"
#include "sketch/poly_file.h"
#include "sketch/triangle_protocol.h"
#include "support/finite_model.h"
#include "support/old_archive_writer.h"
#include "support/temp_folder.h"

namespace brisel {
namespace {

const std::string kFaults = BRISEL_TEST_DATA "/reader_faults/";

// Model: a model file opened; ModelText: its bytes given to the checked text
// reader whatever they look like; Poly: a .poly outline; TriangleAnswer: the
// bytes a triangulation helper answered.
enum class Reader { Model, ModelText, Poly, TriangleAnswer };

// One row of the table: which reader to run, how to get its input file, and the refusal expected.
// The input is a function of the test's folder, so a row can either point at stored data or write
// its own file when it runs.
struct FaultCase {
  const char* name;
  Reader reader;
  // The file's path, in the folder when the row writes it.
  std::function<std::string(const testing::TempFolder&)> file;
  std::string problem;  // of a refusal; empty when the file must load (an answer is refused without one)
};

std::ostream& operator<<(std::ostream& out, const FaultCase& c) { return out << c.name; }

// Ignores the folder and names a stored file. The lambda keeps only the pointer, so the name must
// outlive the table, as a string literal does.
std::function<std::string(const testing::TempFolder&)> Data(const char* name) {
  return [name](const testing::TempFolder&) { return kFaults + name; };
}

// Takes a function instead of a string, so that the contents are built when the row runs and not
// while the table is being initialised. That matters for the row with 100000 segments.
std::function<std::string(const testing::TempFolder&)> Text(std::function<std::string()> text) {
  return [text](const testing::TempFolder& folder) {
    const std::string path = folder.File("fault");
    testing::WriteFile(path, text());
    return path;
  };
}

// Makes an archive that is sound but for one change: a stored save is decoded, altered by the
// given function and encoded again. Whatever the load then refuses can be put down to that change.
std::function<std::string(const testing::TempFolder&)> OldSaveWith(
    std::function<void(DocumentArchive&)> change) {
  return Text([change] {
    std::optional<DocumentArchive> archive =
        DecodeDocumentArchive(testing::ReadBytes(BRISEL_TEST_DATA "/old_save_archive.skt"));
    change(*archive);
    const std::vector<std::uint8_t> bytes = testing::EncodeDocumentArchive(*archive);
    return std::string(bytes.begin(), bytes.end());
  });
}

// 10^5 segments in chains whose ends meet, with a joint at every shared end:
// matching them took 52 s when every end was compared with every joint.
std::string HundredThousandSegments() {
  std::string text = "Object \nGroup 0\n";
  // Integer division picks the chain and the remainder the place in it: k = 0 to 99 run from x = 0
  // to x = 100 at y = 0, and k = 100 starts the next chain at x = 0, y = 1. That makes 1000 chains
  // of 100 segments.
  for (int k = 0; k < 100000; ++k) {
    const std::string y = std::to_string(k / 100) + ".000000, 0.000000";
    text += "Skeleton (" + std::to_string(k % 100) + ".000000, " + y + ") [0.3 1] (" +
            std::to_string(k % 100 + 1) + ".000000, " + y + ") [0.3 1] <0, 0, 1> [1 1] 1\n";
    // The joint sits at the segment's first end only. The last end of each chain, at x = 100, gets
    // no ConvPoint line, yet ExpectSoundModel demands a joint there too.
    text += "ConvPoint " + std::to_string(k) + " 1 (" + std::to_string(k % 100) + ".000000, " + y + ") 0.3\n";
  }
  return text;
}

// A loaded model: every end names a joint on it, and every derived value is
// what the ends, radii and kinds give.
void ExpectSoundModel(const Scene& scene) {
  EXPECT_THAT(testing::ModelDefects(scene), ::testing::IsEmpty());
  for (const ModelObject& object : scene.ObjectList) {
    for (const SkeletonSegment& segment : object.Segments) {
      for (const auto& [id, end] :
           {std::pair{segment.EndIdA, segment.PointA}, std::pair{segment.EndIdB, segment.PointB}}) {
        // Must be fatal, because the lookup below throws for an id that is not in the map. A fatal
        // failure leaves only this function, not the test that called it.
        ASSERT_EQ(object.PointIdMap.count(id), 1u);
        const ConvPoint& joint = object.Joints[static_cast<std::size_t>(object.PointIdMap.at(id))];
        ASSERT_LE(Length(joint.Position - end), kJointMatchTolerance);
      }
      // Recomputing works on a copy, so the loaded segment stays as the reader left it. The
      // comparisons are exact: both sides should come from the same calculation, and a weight
      // taken over from the file would differ.
      SkeletonSegment recomputed = segment;
      RecomputeDerivedValues(recomputed);
      ASSERT_EQ(segment.SegmentLength, recomputed.SegmentLength);
      ASSERT_EQ(segment.NormA, recomputed.NormA);
      ASSERT_EQ(segment.NormMid, recomputed.NormMid);
    }
  }
}

void ExpectSoundOutline(const TriangulationInput& input) {
  EXPECT_GE(input.NumberOfPoints(), 3);
  for (const double v : input.Points) EXPECT_TRUE(std::isfinite(v) && std::fabs(v) <= 1e6);
  // A closed outline: each segment starts where the one before ended.
  for (int i = 0; i < input.NumberOfSegments(); ++i) {
    // The remainder joins the last segment to the first: with three segments, i = 2 is compared
    // with segment 0. Without segments the loop body never runs, so there is no division by zero.
    const int next = (i + 1) % input.NumberOfSegments();
    // Segment i occupies entries 2i and 2i + 1, so the second entry of one must equal the first
    // entry of the next.
    EXPECT_EQ(input.Segments[2 * static_cast<std::size_t>(i) + 1],
              input.Segments[2 * static_cast<std::size_t>(next)]);
  }
}

class ReaderFault : public ::testing::TestWithParam<FaultCase> {};

// Runs one row through the reader it names, and each branch returns once its reader has been
// judged. An empty problem means the input must be taken and the result is examined in depth;
// otherwise the refusal must carry exactly the row's text, except for a triangle answer, which
// gives no text.
TEST_P(ReaderFault, IsGone) {
  const FaultCase& c = GetParam();
  testing::TempFolder folder;
  const std::string path = c.file(folder);
  if (c.reader == Reader::Model) {
    Scene scene;
    // An object already in the scene before loading. After a refusal it must still be the current
    // one, which shows that a bad file does not disturb the open model.
    ModelObject& kept = scene.AppendObject();
    DocumentState document;
    const std::optional<std::string> failure = LoadModelFile(path, scene, document);
    if (c.problem.empty()) {
      ASSERT_EQ(failure, std::nullopt);
      ExpectSoundModel(scene);
    } else {
      EXPECT_EQ(failure, c.problem);
      EXPECT_EQ(scene.CurrentObject, &kept);
    }
    return;
  }
  if (c.reader == Reader::ModelText) {
    Scene scene;
    DocumentState document;
    // Nothing here ever asks it to interrupt, so the read must end as Read or Refused.
    Interrupter never;
    const TextRead read = ReadCheckedSkeletonText(testing::ReadFile(path), scene, document, never);
    EXPECT_EQ(read.Status, c.problem.empty() ? TextReadStatus::Read : TextReadStatus::Refused);
    EXPECT_EQ(read.Problem, c.problem);
    return;
  }
  if (c.reader == Reader::TriangleAnswer) {
    // Only success or failure is compared here; the word in the row's problem serves as a mark
    // that the answer must be refused.
    EXPECT_EQ(DecodeTriangleOutput(testing::ReadFile(path)).has_value(), c.problem.empty());
    return;
  }
  TriangulationInput input;
  const PolyFileOutcome read = ReadPolyFile(path, input);
  if (c.problem.empty()) {
    ASSERT_EQ(read.Status, PolyFileStatus::Done) << read.Problem;
    ExpectSoundOutline(input);
  } else {
    EXPECT_EQ(read.Status, PolyFileStatus::Malformed);
    EXPECT_EQ(read.Problem, c.problem);
    // A malformed outline must not leave half its points behind in the caller's record.
    EXPECT_TRUE(input.Points.empty());
  }
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The .poly reader scales coordinates by 10 before checking them, so 1e15 in a file is reported as
// 1e+16, while the text reader reports 1e154 unchanged. The scaling can also overflow: 5e307 times
// 10 is above the largest double, about 1.8e308, and becomes infinite.
const FaultCase kFaultCases[] = {
    {"HundredThousandSegmentsLoad", Reader::Model, Text(HundredThousandSegments), ""},
    {"PolyInTrianglesConventions", Reader::Poly, Data("triangle_conventions.poly"), ""},
    {"PolyCoordinatesThatCrashTriangle", Reader::Poly, Data("coordinates_1e154.poly"),
     "line 2: coordinate 1e+155 lies outside the modelling range (-1e6 ... 1e6)"},
    {"PolyCoordinatesThatFlattenTheMesh", Reader::Poly,
     Text([] { return std::string("3 2 0 0\n0 0 0\n1 1e15 0\n2 0 1\n3 0\n0 0 1\n1 1 2\n2 2 0\n0\n"); }),
     "line 3: coordinate 1e+16 lies outside the modelling range (-1e6 ... 1e6)"},
    {"PolyVertexBeyondTheRangeFromTheFuzzer", Reader::Poly, Data("vertex_beyond_range.poly"),
     "line 3: coordinate 1148050 lies outside the modelling range (-1e6 ... 1e6)"},
    {"PolyHoleBeyondTheRangeFromTheFuzzer", Reader::Poly, Data("hole_beyond_range.poly"),
     "line 4: coordinate 33333330 lies outside the modelling range (-1e6 ... 1e6)"},
    // Finite numbers that scaling by 10 makes infinite.
    {"PolyVertexScaledToInfinity", Reader::Poly, Data("vertex_scaled_to_infinity.poly"),
     "line 2: coordinate inf lies outside the modelling range (-1e6 ... 1e6)"},
    {"PolyVertexScaledToInfinityFromTheFuzzer", Reader::Poly, Data("fuzzer_vertex_to_infinity.poly"),
     "line 2: coordinate inf lies outside the modelling range (-1e6 ... 1e6)"},
    {"PolyHoleScaledToInfinity", Reader::Poly, Data("hole_scaled_to_infinity.poly"),
     "line 4: coordinate -inf lies outside the modelling range (-1e6 ... 1e6)"},
    {"PolyAttributeScaledToInfinity", Reader::Poly, Data("attribute_scaled_to_infinity.poly"),
     "line 2: '5e307' is not a finite number once scaled by 10"},
    {"PolyAttributeScaledToInfinityFromTheFuzzer", Reader::Poly, Data("fuzzer_attribute_to_infinity.poly"),
     "line 2: '0.51e308' is not a finite number once scaled by 10"},
    // What a helper answers is checked like a file.
    {"TriangleAnswerWithNaNPoint", Reader::TriangleAnswer, Data("nan_point.bin"), "refused"},
    {"TriangleAnswerWithNaNVoronoiPoint", Reader::TriangleAnswer, Data("nan_voronoi_point.bin"), "refused"},
    {"TextCoordinatesThatCrashTriangle", Reader::Model,
     Text([] { return std::string("Object\nGroup\nEdge 0 0 0 1e154 0 0\n"); }),
     "line 3: coordinate 1e+154 lies outside the modelling range (-1e6 ... 1e6)"},
    {"TextWithNaN", Reader::Model, Text([] {
       // The second end's x is not a number, and the reader has to name the word as written
       // together with its line.
       return std::string("Object\nGroup\nSkeleton (0, 0, 0) [1 0] (nan, 0, 0) [1 0] <0, 1, 0> [1 1] 1\n");
     }),
     "line 3: 'nan' is not a finite number"},
    {"TextFrameBeyondTheRangeFromTheFuzzer", Reader::ModelText, Data("text_frame_beyond_range.skt"),
     "line 3: coordinate 2e+06 lies outside the modelling range (-1e6 ... 1e6)"},
    {"TextSegmentBeyondTheRangeFromTheFuzzer", Reader::ModelText, Data("text_segment_beyond_range.skt"),
     "line 3: coordinate 1e+154 lies outside the modelling range (-1e6 ... 1e6)"},
    {"TextEdgeBeyondTheRangeFromTheFuzzer", Reader::ModelText, Data("text_edge_beyond_range.skt"),
     "line 3: coordinate 1e+15 lies outside the modelling range (-1e6 ... 1e6)"},
    {"TextJointBeyondTheRangeFromTheFuzzer", Reader::ModelText, Data("text_joint_beyond_range.skt"),
     "line 3: coordinate -3e+06 lies outside the modelling range (-1e6 ... 1e6)"},
    {"TextFoundByTheFuzzer", Reader::ModelText, Data("text_found_beyond_range_1.skt"),
     "line 2: 'nan' is not a finite number"},
    {"OtherTextFoundByTheFuzzer", Reader::ModelText, Data("text_found_beyond_range_2.skt"),
     "line 7: coordinate -1.0001e+308 lies outside the modelling range (-1e6 ... 1e6)"},
    {"ArchiveBeyondTheRangeFromTheFuzzer", Reader::Model, Data("archive_coordinates_1e154.skt"),
     "not a model text or document archive"},
    {"ArchiveJointBeyondTheRangeFromTheFuzzer", Reader::Model, Data("archive_joint_beyond_range.skt"),
     "not a model text or document archive"},
    {"ArchiveWithNaNWeight", Reader::Model,
     OldSaveWith([](DocumentArchive& a) { a.Segments.at(1).NormB = kNaN; }),
     "not a model text or document archive"},
    {"ArchiveWithNaNNormal", Reader::Model,
     OldSaveWith([](DocumentArchive& a) { a.Segments.at(0).Orientation.Normal.y = kNaN; }),
     "not a model text or document archive"},
    {"ArchiveWithInconsistentLength", Reader::Model,
     OldSaveWith([](DocumentArchive& a) { a.Segments.at(2).SegmentLength += 1.0; }),
     "not a model text or document archive"},
    {"ArchiveBeyondTheRange", Reader::Model,
     OldSaveWith([](DocumentArchive& a) { a.StrokeSegments.at(0).To.x = 1e15; }),
     "not a model text or document archive"},
    // Weights are not checked against the ends but recomputed from them.
    {"ArchiveWithStaleWeights", Reader::Model, OldSaveWith([](DocumentArchive& a) {
       // Both weights of each segment get a value its ends cannot give. The load must succeed, and
       // ExpectSoundModel then finds the recomputed weights instead of 123. A wrong length, by
       // contrast, is refused in the row further up.
       for (SkeletonSegment& s : a.Segments) s.NormA = s.NormMid = 123.0;
     }),
     ""},
};

// The row's name becomes part of the test's name, so it must be unique in the table and hold only
// characters GoogleTest allows there.
INSTANTIATE_TEST_SUITE_P(Inputs, ReaderFault, ::testing::ValuesIn(kFaultCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace brisel
