/*
 * Pins the byte layout of the document archive and the rules for accepting one. ArchiveState
 * supplies records with known numbers, EncodeDocumentArchive from the test support turns them into
 * bytes, and the tests read those bytes at fixed offsets or pass them to DecodeDocumentArchive and
 * LoadDocumentArchive and compare the records. The size and offset tests tie the encoder to
 * literal numbers, so the round trips do not merely compare it with its own mirror image. Decoding
 * judges the layout alone; FindArchiveDefect judges the numbers, and RecogniseDocumentArchive
 * accepts bytes that pass both.
 */
#include "core/document_archive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/skeleton_text.h"
#include "support/geometry_matchers.h"
#include "support/old_archive_writer.h"
#include "tests/core/model_file_helpers.h"

namespace brisel {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::EncodeDocumentArchive;
using testing::JointsAre;
using testing::PointAndNormalEq;
using testing::TempFolder;

// A point whose six doubles are all different and nonzero.
Point3D Distinct(double base) {
  // The steps are eighths, which binary floating point holds exactly, so the tests may compare
  // with ==. Distinct(11) has x 11.125 and a normal with z 11.75.
  Point3D p{base + 0.125, base + 0.25, base + 0.375, {}};
  p.Normal = {base + 0.5, base + 0.625, base + 0.75};
  return p;
}

// Every field of every record holds its own nonzero value, so a field written
// at the wrong place shows up as a wrong value or a nonzero reserved byte.
// Only the layout is sound: the numbers are no saved document's.
struct ArchiveState {
  Scene scene;
  DocumentState document;

  // Takes the three counts and fills one object, so the same counts always yield the same records.
  // The tests use this to build a second, equal state to compare with.
  ArchiveState(int edges, int segments, int joints) {
    for (int i = 0; i < edges; ++i) {
      // The two ends have opposite signs, so swapping From and To shows at once.
      document.Sketch.StrokeSegments.push_back({Distinct(10.0 * i + 1), Distinct(-10.0 * i - 1)});
    }
    ModelObject& object = scene.AppendObject();
    for (int i = 0; i < segments; ++i) {
      SkeletonSegment s;
      // Each segment gets its own thousand: segment 1 starts at 2000, which puts its PointA.x at
      // 2001.125 and its RadiusA at 2007. A wrong value therefore tells which segment and field it
      // came from.
      const double b = 1000.0 * (i + 1);
      s.EndKindA = 11 + i;
      s.EndKindB = 21 + i;
      s.EndIdA = 31 + i;
      // Negative on purpose, to show that the sign survives the four stored bytes.
      s.EndIdB = -41 - i;
      s.GroupIndex = 51 + i;
      s.PointA = Distinct(b + 1);
      s.PointB = Distinct(b + 2);
      s.Orientation = Distinct(b + 3);
      s.Axis = Distinct(b + 4);
      s.CrossAxis = Distinct(b + 5);
      s.SegmentLength = b + 6;
      // Halves are exact in a float. Element 13 of segment 1 is 0.5 * 14 + 1 = 8, so elements and
      // segments can both be told apart.
      for (int k = 0; k < 16; ++k)
        s.SegmentRotation[k] = 0.5f * static_cast<float>(k + 1) + static_cast<float>(i);
      s.RadiusA = b + 7;
      s.RadiusB = b + 8;
      s.AlphaX = b + 9;
      s.AlphaY = b + 10;
      s.Beta = b + 11;
      s.Sign = -(b + 12);
      s.NormA = b + 13;
      s.NormB = b + 14;
      s.NormMid = b + 15;
      s.S = b + 16;
      s.ModelType = 61 + i;
      object.Segments.push_back(s);
    }
    for (int i = 0; i < joints; ++i) {
      // The order is kind, id, position, radius. Kinds grow with the index and soon pass any
      // sensible kind, which decoding must accept because it does not judge numbers.
      object.Joints.push_back({1 + i, 100 + i, P3(i), 0.5 + i});
    }
  }

  static Point3D P3(int i) { return Point3D{1.0 + i, 2.0 + i, 3.0 + i, {}}; }
};

// Reads size bytes, at most 8, with the lowest byte first, by walking from the last byte down. The
// bytes FE FF become 0xFF, then 0xFFFE, which is 65534. Building the value by shifts makes the
// result independent of the machine's byte order, and at() throws instead of reading past the end.
std::uint64_t UnsignedAt(const Bytes& bytes, std::size_t offset, int size) {
  std::uint64_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes.at(offset + static_cast<std::size_t>(i));
  return value;
}
double DoubleAt(const Bytes& bytes, std::size_t offset) {
  // Reinterprets the bits rather than converting the number, so the comparison covers all eight
  // bytes.
  return std::bit_cast<double>(UnsignedAt(bytes, offset, 8));
}
float FloatAt(const Bytes& bytes, std::size_t offset) {
  return std::bit_cast<float>(static_cast<std::uint32_t>(UnsignedAt(bytes, offset, 4)));
}
int IntAt(const Bytes& bytes, std::size_t offset) {
  // The cast through 32 unsigned bits brings negative numbers back: 0xFFFFFFD6 becomes -42.
  return static_cast<int>(static_cast<std::uint32_t>(UnsignedAt(bytes, offset, 4)));
}

// --- Sizes -------------------------------------------------------------------

struct SizeCase {
  int edges, segments, joints;
  // Expected size of the whole archive, counts included.
  std::size_t bytes;
};

// Lets a failing case print its counts instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const SizeCase& c) {
  return out << c.edges << " edges, " << c.segments << " segments, " << c.joints << " joints";
}

class ArchiveSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ArchiveSize, CountsAndImagesAddUp) {
  const SizeCase& c = GetParam();
  const ArchiveState state(c.edges, c.segments, c.joints);
  const Bytes bytes = EncodeDocumentArchive(state.scene, state.document);
  // The size is checked before decoding, so a layout error shared by encoder and decoder cannot
  // cancel out.
  EXPECT_EQ(bytes.size(), c.bytes);
  const std::optional<DocumentArchive> decoded = DecodeDocumentArchive(bytes);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->StrokeSegments.size(), static_cast<std::size_t>(c.edges));
  EXPECT_EQ(decoded->Segments.size(), static_cast<std::size_t>(c.segments));
  EXPECT_EQ(decoded->Joints.size(), static_cast<std::size_t>(c.joints));
}

// An edge takes 120 bytes, a segment 480 and a joint 48, and each count takes 2. Two edges, three
// segments and four joints give 6 + 240 + 1440 + 192 = 1878. From 65535 upwards a count takes 4
// more bytes, so 65534 and 65535 stand on either side of that step.
INSTANTIATE_TEST_SUITE_P(Cases, ArchiveSize,
                         ::testing::Values(SizeCase{0, 0, 0, 6},
                                           SizeCase{2, 3, 4, 2 + 2 * 120 + 2 + 3 * 480 + 2 + 4 * 48},
                                           SizeCase{70000, 1, 0, 2 + 4 + 70000 * 120 + 2 + 480 + 2},
                                           SizeCase{0, 0, 65534, 2 + 2 + 2 + 65534 * 48},
                                           SizeCase{0, 0, 65535, 2 + 2 + 2 + 4 + 65535 * 48}));

TEST(ArchiveEncode, NewDocumentIsThreeZeroCounts) {
  Scene scene;
  DocumentState document;
  // Three counts of two bytes each, all zero.
  EXPECT_EQ(EncodeDocumentArchive(scene, document), Bytes(6, 0));
  // Objects without a current one store no segments or joints either.
  ArchiveState state(0, 2, 2);
  // The two segments and two joints remain in the object, but the encoder reaches them through
  // CurrentObject, so with that null it writes empty arrays.
  state.scene.CurrentObject = nullptr;
  EXPECT_EQ(EncodeDocumentArchive(state.scene, state.document), Bytes(6, 0));
}

struct CountCase {
  int joints;
  // The bytes of the count alone, in stored order.
  Bytes countBytes;
};

std::ostream& operator<<(std::ostream& out, const CountCase& c) { return out << c.joints << " joints"; }

class ArchiveCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(ArchiveCount, LargeCountsUseTheEscapeWord) {
  // With no edges and no segments, two zero counts fill bytes 0 to 3 and the joint count starts at
  // byte 4.
  const ArchiveState state(0, 0, GetParam().joints);
  const Bytes bytes = EncodeDocumentArchive(state.scene, state.document);
  const Bytes& expected = GetParam().countBytes;
  // Must hold before the next line forms an iterator that far into the bytes; past the end, that
  // would be undefined.
  ASSERT_GT(bytes.size(), 4 + expected.size());
  EXPECT_EQ(Bytes(bytes.begin() + 4, bytes.begin() + 4 + static_cast<std::ptrdiff_t>(expected.size())),
            expected);
  // The first joint image follows the count directly.
  EXPECT_EQ(IntAt(bytes, 4 + expected.size() + 12), 100);
}

// The word 0xFFFF announces a four-byte count, so 65535 itself has to use the wide form: as a
// plain word it would read as the escape. 70000 is 0x00011170, stored as 70 11 01 00.
INSTANTIATE_TEST_SUITE_P(Cases, ArchiveCount,
                         ::testing::Values(CountCase{65534, {0xFE, 0xFF}},
                                           CountCase{65535, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
                                           CountCase{70000, {0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}}));

// --- Byte offsets --------------------------------------------------------------

// Two edges, three segments, four joints: the arrays start at these offsets.
constexpr std::size_t kEdge1 = 2 + 120;
// 242, right after the edge count and both edges.
constexpr std::size_t kSegmentCount = 2 + 2 * 120;
// 724, the second segment. Looking past the first one also tests the distance between records.
constexpr std::size_t kSegment1 = kSegmentCount + 2 + 480;
constexpr std::size_t kJointCount = kSegmentCount + 2 + 3 * 480;
// 1830, the last joint; its 48 bytes end the archive at 1878.
constexpr std::size_t kJoint3 = kJointCount + 2 + 3 * 48;

// Word is a two-byte count; the others are the stored widths of a record's fields.
enum class FieldType { Word, Int, Float, Double };

struct FieldCase {
  const char* name;
  std::size_t offset;
  FieldType type;
  // A double holds the counts and ints used here exactly, so one member serves all four types.
  double expected;
};

std::ostream& operator<<(std::ostream& out, const FieldCase& c) { return out << c.name; }

class ArchiveField : public ::testing::TestWithParam<FieldCase> {};

// A point image is 56 bytes: 8 reserved, then x, y, z and the normal at 8 to 48. The cases also
// pin two orders that are easy to get wrong: an edge stores To before From, and a joint stores z,
// y, x. EdgeFromZ, for example, is read at 122 + 64 + 24 = 210.
TEST_P(ArchiveField, StoredAtItsOffset) {
  const ArchiveState state(2, 3, 4);
  const Bytes bytes = EncodeDocumentArchive(state.scene, state.document);
  const FieldCase& c = GetParam();
  switch (c.type) {
    case FieldType::Word:
      EXPECT_EQ(static_cast<double>(UnsignedAt(bytes, c.offset, 2)), c.expected);
      break;
    case FieldType::Int:
      EXPECT_EQ(IntAt(bytes, c.offset), static_cast<int>(c.expected));
      break;
    case FieldType::Float:
      EXPECT_EQ(FloatAt(bytes, c.offset), static_cast<float>(c.expected));
      break;
    case FieldType::Double:
      EXPECT_EQ(DoubleAt(bytes, c.offset), c.expected);
      break;
  }
}

// Values follow from ArchiveState: edge 1 is From = Distinct(11), To = Distinct(-11);
// segment 1 has base 2000; joint 3 is Kind 4, Id 103, Position (4, 5, 6), Radius 3.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArchiveField,
    ::testing::Values(FieldCase{"EdgeCount", 0, FieldType::Word, 2},
                      FieldCase{"EdgeToFirst", kEdge1 + 8 + 8, FieldType::Double, -11 + 0.125},
                      FieldCase{"EdgeToNormalZ", kEdge1 + 8 + 48, FieldType::Double, -11 + 0.75},
                      FieldCase{"EdgeFromX", kEdge1 + 64 + 8, FieldType::Double, 11 + 0.125},
                      FieldCase{"EdgeFromZ", kEdge1 + 64 + 24, FieldType::Double, 11 + 0.375},
                      FieldCase{"SegmentCount", kSegmentCount, FieldType::Word, 3},
                      FieldCase{"EndKindA", kSegment1 + 8, FieldType::Int, 12},
                      FieldCase{"EndKindB", kSegment1 + 12, FieldType::Int, 22},
                      FieldCase{"EndIdA", kSegment1 + 16, FieldType::Int, 32},
                      FieldCase{"EndIdB", kSegment1 + 20, FieldType::Int, -42},
                      FieldCase{"GroupIndex", kSegment1 + 24, FieldType::Int, 52},
                      FieldCase{"PointAX", kSegment1 + 32 + 8, FieldType::Double, 2001.125},
                      FieldCase{"PointBY", kSegment1 + 88 + 16, FieldType::Double, 2002.25},
                      FieldCase{"OrientationZ", kSegment1 + 144 + 24, FieldType::Double, 2003.375},
                      FieldCase{"AxisNormalX", kSegment1 + 200 + 32, FieldType::Double, 2004.5},
                      FieldCase{"CrossAxisNormalZ", kSegment1 + 256 + 48, FieldType::Double, 2005.75},
                      FieldCase{"SegmentLength", kSegment1 + 312, FieldType::Double, 2006},
                      FieldCase{"Rotation0", kSegment1 + 324, FieldType::Float, 1.5},
                      FieldCase{"Rotation13", kSegment1 + 324 + 13 * 4, FieldType::Float, 8.0},
                      FieldCase{"Rotation15", kSegment1 + 324 + 15 * 4, FieldType::Float, 9.0},
                      FieldCase{"RadiusA", kSegment1 + 392, FieldType::Double, 2007},
                      FieldCase{"RadiusB", kSegment1 + 400, FieldType::Double, 2008},
                      FieldCase{"AlphaX", kSegment1 + 408, FieldType::Double, 2009},
                      FieldCase{"AlphaY", kSegment1 + 416, FieldType::Double, 2010},
                      FieldCase{"Beta", kSegment1 + 424, FieldType::Double, 2011},
                      FieldCase{"Sign", kSegment1 + 432, FieldType::Double, -2012},
                      FieldCase{"NormA", kSegment1 + 440, FieldType::Double, 2013},
                      FieldCase{"NormB", kSegment1 + 448, FieldType::Double, 2014},
                      FieldCase{"NormMid", kSegment1 + 456, FieldType::Double, 2015},
                      FieldCase{"S", kSegment1 + 464, FieldType::Double, 2016},
                      FieldCase{"ModelType", kSegment1 + 472, FieldType::Int, 62},
                      FieldCase{"JointCount", kJointCount, FieldType::Word, 4},
                      FieldCase{"JointKind", kJoint3 + 8, FieldType::Int, 4},
                      FieldCase{"JointId", kJoint3 + 12, FieldType::Int, 103},
                      FieldCase{"JointZFirst", kJoint3 + 16, FieldType::Double, 6},
                      FieldCase{"JointY", kJoint3 + 24, FieldType::Double, 5},
                      FieldCase{"JointXLast", kJoint3 + 32, FieldType::Double, 4},
                      FieldCase{"JointRadius", kJoint3 + 40, FieldType::Double, 3.5}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(ArchiveEncode, ReservedBytesAreZero) {
  const ArchiveState state(2, 3, 4);
  const Bytes bytes = EncodeDocumentArchive(state.scene, state.document);
  // Guards the fixed offsets below: if the sizes were off, they would point into other fields.
  ASSERT_EQ(bytes.size(), kJoint3 + 48);
  std::vector<std::pair<std::size_t, std::size_t>> reserved;  // offset, size
  // Each point image opens with 8 reserved bytes.
  auto point = [&](std::size_t at) { reserved.emplace_back(at, 8); };
  for (std::size_t e = 0; e < 2; ++e) {
    const std::size_t at = 2 + e * 120;
    reserved.emplace_back(at, 8);
    point(at + 8);
    // The second point follows the edge's own 8 bytes and the first point's 56.
    point(at + 64);
  }
  for (std::size_t s = 0; s < 3; ++s) {
    const std::size_t at = kSegmentCount + 2 + s * 480;
    reserved.emplace_back(at, 8);
    // Segment gaps: 28 follows the five ints, 320 the length, 388 the sixteen floats that start at
    // 324, and 476 the model type. They bring the next field, or the next record, to a multiple of
    // 8, except at 320, where the floats follow at 324.
    reserved.emplace_back(at + 28, 4);
    // Five points, 56 bytes apart, fill the segment from 32 to 312.
    for (std::size_t p : {32u, 88u, 144u, 200u, 256u}) point(at + p);
    reserved.emplace_back(at + 320, 4);
    reserved.emplace_back(at + 388, 4);
    reserved.emplace_back(at + 476, 4);
  }
  for (std::size_t j = 0; j < 4; ++j) reserved.emplace_back(kJointCount + 2 + j * 48, 8);
  // Reading a gap as one unsigned number gives 0 exactly when all its bytes are 0. The offset is
  // printed to identify the gap.
  for (const auto& [at, size] : reserved) EXPECT_EQ(UnsignedAt(bytes, at, static_cast<int>(size)), 0u) << at;
}

// --- Decoding and loading ------------------------------------------------------

void ExpectSameRecords(const std::vector<GroupEdge>& edges, const std::vector<SkeletonSegment>& segments,
                       const std::vector<ConvPoint>& joints, const ArchiveState& original) {
  const std::vector<GroupEdge>& e0 = original.document.Sketch.StrokeSegments;
  // A failed assertion leaves only this function, not the calling test. It is needed here because
  // the loop indexes both vectors by the same count.
  ASSERT_EQ(edges.size(), e0.size());
  for (std::size_t i = 0; i < edges.size(); ++i) {
    EXPECT_THAT(edges[i].From, PointAndNormalEq(e0[i].From));
    EXPECT_THAT(edges[i].To, PointAndNormalEq(e0[i].To));
  }
  const std::vector<SkeletonSegment>& s0 = original.scene.CurrentObject->Segments;
  ASSERT_EQ(segments.size(), s0.size());
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const SkeletonSegment& a = segments[i];
    const SkeletonSegment& b = s0[i];
    // Numbers are compared exactly, since storing and reading back must not change a bit. After
    // loading, the recomputed values match because the same functions ran on the same input.
    EXPECT_EQ(a.EndKindA, b.EndKindA);
    EXPECT_EQ(a.EndKindB, b.EndKindB);
    EXPECT_EQ(a.EndIdA, b.EndIdA);
    EXPECT_EQ(a.EndIdB, b.EndIdB);
    EXPECT_EQ(a.GroupIndex, b.GroupIndex);
    EXPECT_THAT(a.PointA, PointAndNormalEq(b.PointA));
    EXPECT_THAT(a.PointB, PointAndNormalEq(b.PointB));
    EXPECT_THAT(a.Orientation, PointAndNormalEq(b.Orientation));
    EXPECT_THAT(a.Axis, PointAndNormalEq(b.Axis));
    EXPECT_THAT(a.CrossAxis, PointAndNormalEq(b.CrossAxis));
    EXPECT_EQ(a.SegmentLength, b.SegmentLength);
    EXPECT_EQ(a.SegmentRotation, b.SegmentRotation);
    EXPECT_EQ(a.RadiusA, b.RadiusA);
    EXPECT_EQ(a.RadiusB, b.RadiusB);
    EXPECT_EQ(a.AlphaX, b.AlphaX);
    EXPECT_EQ(a.AlphaY, b.AlphaY);
    EXPECT_EQ(a.Beta, b.Beta);
    EXPECT_EQ(a.Sign, b.Sign);
    EXPECT_EQ(a.NormA, b.NormA);
    EXPECT_EQ(a.NormB, b.NormB);
    EXPECT_EQ(a.NormMid, b.NormMid);
    EXPECT_EQ(a.S, b.S);
    EXPECT_EQ(a.ModelType, b.ModelType);
  }
  EXPECT_THAT(joints, JointsAre(original.scene.CurrentObject->Joints));
}

TEST(ArchiveRoundTrip, EncodeDecodeLoadRestoresTheRecords) {
  const ArchiveState saved(2, 3, 4);
  std::optional<DocumentArchive> archive =
      DecodeDocumentArchive(EncodeDocumentArchive(saved.scene, saved.document));
  ASSERT_TRUE(archive.has_value());
  // Has to come before the load below, which takes the archive by move.
  ExpectSameRecords(archive->StrokeSegments, archive->Segments, archive->Joints, saved);

  Scene scene;
  // Two objects and a selected third group stand for a document in use, so the test sees whether
  // loading replaces the old state instead of adding to it.
  scene.AppendObject();
  scene.AppendObject();
  DocumentState document;
  document.Selection.SelectedGroup = 3;
  LoadDocumentArchive(std::move(*archive), scene, document);
  ASSERT_EQ(scene.ObjectList.size(), 1u);
  const ModelObject& object = scene.ObjectList.front();
  // CurrentObject must point at the object inside ObjectList, not at a copy or at one of the
  // objects removed.
  EXPECT_EQ(scene.CurrentObject, &object);
  EXPECT_EQ(object.ObjectIndex, 0);
  // The stored frames and weights are not taken: loading computes them from
  // the ends, radii and kinds.
  ArchiveState recomputed(2, 3, 4);
  // Repeats on a second copy of the records what loading is expected to do to them.
  for (SkeletonSegment& s : recomputed.scene.CurrentObject->Segments) {
    const SkeletonSegment stored = s;
    UpdateSegmentFrame(s);
    UpdateNormalization(s);
    // Makes sure the comparison below can fail: if stored and recomputed values were equal, it
    // could not tell which of them loading had kept.
    EXPECT_NE(s.Axis.x, stored.Axis.x);
    EXPECT_NE(s.NormA, stored.NormA);
  }
  ExpectSameRecords(document.Sketch.StrokeSegments, object.Segments, object.Joints, recomputed);
  ASSERT_EQ(object.Groups.size(), 1u);
  // The archive stores no groups, so loading puts all three segments into a single one.
  EXPECT_EQ(object.Groups[0].SegmentIndices, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(document.Selection.SelectedGroup, 0);
}

TEST(ArchiveRoundTrip, EmptyArchiveLoadsOneEmptyObject) {
  std::optional<DocumentArchive> archive = DecodeDocumentArchive(Bytes(6, 0));
  ASSERT_TRUE(archive.has_value());
  Scene scene;
  DocumentState document;
  // A leftover stroke segment, which loading an archive without edges has to clear.
  document.Sketch.StrokeSegments.push_back({});
  LoadDocumentArchive(std::move(*archive), scene, document);
  ASSERT_EQ(scene.ObjectList.size(), 1u);
  EXPECT_TRUE(scene.CurrentObject->Segments.empty());
  EXPECT_TRUE(scene.CurrentObject->Joints.empty());
  // Even without segments the object gets its one group, with an empty index list.
  ASSERT_EQ(scene.CurrentObject->Groups.size(), 1u);
  EXPECT_TRUE(scene.CurrentObject->Groups[0].SegmentIndices.empty());
  EXPECT_TRUE(document.Sketch.StrokeSegments.empty());
}

struct RejectCase {
  const char* name;
  Bytes bytes;
};

std::ostream& operator<<(std::ostream& out, const RejectCase& c) { return out << c.name; }

class ArchiveReject : public ::testing::TestWithParam<RejectCase> {};

TEST_P(ArchiveReject, NotAnArchive) { EXPECT_FALSE(DecodeDocumentArchive(GetParam().bytes).has_value()); }

// The 1878-byte archive that the rejection and truncation tests damage.
Bytes ValidArchive() {
  const ArchiveState state(2, 3, 4);
  return EncodeDocumentArchive(state.scene, state.document);
}

Bytes WithTrailingByte() {
  Bytes bytes = ValidArchive();
  // A single zero is enough: decoding has to end exactly at the last byte.
  bytes.push_back(0);
  return bytes;
}

// One edge, its count in the wide form that only counts from 0xFFFF take.
Bytes SmallCountWrittenWide() {
  // The wide count says 1, then come 120 zero bytes for the edge and two zero counts: 130 bytes
  // that would fit exactly. The form of the count is thus the one thing wrong.
  Bytes bytes = {0xFF, 0xFF, 1, 0, 0, 0};
  bytes.resize(bytes.size() + 120, 0);
  bytes.insert(bytes.end(), {0, 0, 0, 0});
  return bytes;
}

Bytes ModelText() {
  ArchiveState state(2, 3, 4);
  // The constructor of ArchiveState fills no groups, so the text gets one here that covers the
  // three segments.
  state.scene.CurrentObject->Groups.emplace_back().SegmentIndices = {0, 1, 2};
  TempFolder folder;
  EXPECT_EQ(WriteSkeletonText(folder.File("model.skt"), state.scene), 0);
  return testing::ReadBytes(folder.File("model.skt"));
}

// The cases cover input that ends too early, goes on too long or claims more records than its
// bytes can hold. HugeCount asks for 4294967295 edges with 6 bytes left, so a count has to be
// checked against the remaining size before memory is reserved for it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArchiveReject,
    ::testing::Values(RejectCase{"NoBytes", {}}, RejectCase{"LoneCount", {0, 0}},
                      RejectCase{"ModelText", ModelText()}, RejectCase{"TrailingByte", WithTrailingByte()},
                      // An escaped count of four billion edges in a dozen bytes.
                      RejectCase{"HugeCount", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0}},
                      RejectCase{"EscapeWithoutWideCount", {0xFF, 0xFF, 0x01}},
                      RejectCase{"SmallCountWrittenWide", SmallCountWrittenWide()},
                      // 2^31 joints: a count no int holds, negative as one.
                      RejectCase{"NegativeCount", {0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0x80}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(ArchiveDecode, EveryTruncationIsRejected) {
  const Bytes bytes = ValidArchive();
  // Without this check, a decoder that rejected everything would pass the loop.
  ASSERT_TRUE(DecodeDocumentArchive(bytes).has_value());
  // Runs over all lengths from 0 to 1877, including cuts that fall exactly between two records.
  // There the counts read earlier still reveal what is lacking.
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    EXPECT_FALSE(
        DecodeDocumentArchive(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length))))
        << length;
  }
}

// --- An archive the earlier Save wrote ----------------------------------------

// tests/data/old_save_archive.skt: Save of the object sketched by
// "stroke ellipse 300 300 120 50 points 20" in a 600 x 600 view, written
// before Save wrote model text: 23 stroke segments, 4 segments, 5 joints.
Bytes OldSave() { return testing::ReadBytes(BRISEL_TEST_DATA "/old_save_archive.skt"); }

TEST(ArchiveOldSave, IsRecognisedAndReadBackByteForByte) {
  const Bytes bytes = OldSave();
  // 6 + 2760 + 1920 + 240 = 4926 bytes. It also catches a data file that could not be read or was
  // altered, before the decoder is blamed.
  ASSERT_EQ(bytes.size(), 2 + 23 * 120 + 2 + 4 * 480 + 2 + 5 * 48);
  // Recognising is stricter than decoding: the numbers of a really saved document have to pass as
  // sound too.
  const std::optional<DocumentArchive> archive = RecogniseDocumentArchive(bytes);
  ASSERT_TRUE(archive.has_value());
  EXPECT_EQ(archive->StrokeSegments.size(), 23u);
  EXPECT_EQ(archive->Segments.size(), 4u);
  EXPECT_EQ(archive->Joints.size(), 5u);
  // The tests' archive writer is the one that wrote the file.
  EXPECT_EQ(EncodeDocumentArchive(*archive), bytes);
}

// --- Soundness -----------------------------------------------------------------

struct DefectCase {
  const char* name;
  // Edits a decoded archive in place; the test then encodes it again.
  std::function<void(DocumentArchive&)> corrupt;
  std::optional<ArchiveDefect> defect;  // none: still sound
};

std::ostream& operator<<(std::ostream& out, const DefectCase& c) { return out << c.name; }

class ArchiveSoundness : public ::testing::TestWithParam<DefectCase> {};

// One change to the saved archive, written back: the layout still fits, and
// the numbers decide.
TEST_P(ArchiveSoundness, NumbersDecide) {
  // Each case decodes the file afresh, so no case sees the change made by another.
  std::optional<DocumentArchive> archive = DecodeDocumentArchive(OldSave());
  ASSERT_TRUE(archive.has_value());
  GetParam().corrupt(*archive);
  const Bytes bytes = EncodeDocumentArchive(*archive);
  const std::optional<DocumentArchive> decoded = DecodeDocumentArchive(bytes);
  // Decoding has to succeed even for NaN or an index out of range; otherwise the case would test
  // the layout and not the numbers.
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(FindArchiveDefect(*decoded), GetParam().defect);
  // Ties the two functions together: bytes are recognised exactly when no defect is found in what
  // they decode to.
  EXPECT_EQ(RecogniseDocumentArchive(bytes).has_value(), !GetParam().defect.has_value());
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// at() throws on a bad index, so a mistaken case stops instead of writing outside the vector.
SkeletonSegment& Segment(DocumentArchive& archive, std::size_t k) { return archive.Segments.at(k); }

// Except for the two that stay sound, the cases expect one particular defect, not just a refusal.
// A case should therefore break a single rule, or the order of the checks would decide the result.
const DefectCase kDefectCases[] = {
    {"AsSaved", [](DocumentArchive&) {}, std::nullopt},
    // A group dragged far keeps the frame it had, rounded: still sound.
    {"EndsMovedAlike",
     [](DocumentArchive& a) {
       // Both ends move by the same vector, but the sums are rounded, as 10000 / 3 has no exact
       // double. The difference of the ends can then differ in its last bits from the stored
       // length and axis, so the soundness check needs a tolerance.
       for (SkeletonSegment& s : a.Segments) {
         s.PointA = s.PointA + Point3D{1e4 / 3, -2e4 / 7, 0.1};
         s.PointB = s.PointB + Point3D{1e4 / 3, -2e4 / 7, 0.1};
       }
     },
     std::nullopt},
    {"NaNCoordinate", [](DocumentArchive& a) { Segment(a, 1).PointA.y = kNaN; },
     ArchiveDefect::NonFiniteNumber},
    {"InfiniteRadius", [](DocumentArchive& a) { Segment(a, 0).RadiusB = kInfinity; },
     ArchiveDefect::NonFiniteNumber},
    {"NaNWeight", [](DocumentArchive& a) { Segment(a, 3).NormMid = kNaN; }, ArchiveDefect::NonFiniteNumber},
    {"NaNRotationElement",
     [](DocumentArchive& a) { Segment(a, 2).SegmentRotation[5] = std::numeric_limits<float>::quiet_NaN(); },
     ArchiveDefect::NonFiniteNumber},
    {"NaNStrokeSegment", [](DocumentArchive& a) { a.StrokeSegments.at(7).To.x = kNaN; },
     ArchiveDefect::NonFiniteNumber},
    {"NaNNormal", [](DocumentArchive& a) { a.StrokeSegments.at(0).From.Normal.z = kNaN; },
     ArchiveDefect::NonFiniteNumber},
    {"InfiniteJointRadius", [](DocumentArchive& a) { a.Joints.at(4).Radius = -kInfinity; },
     ArchiveDefect::NonFiniteNumber},
    {"CoordinateOutsideTheModellingRange", [](DocumentArchive& a) { Segment(a, 2).PointB.z = -2e6; },
     ArchiveDefect::OutsideModellingRange},
    {"JointOutsideTheModellingRange", [](DocumentArchive& a) { a.Joints.at(1).Position.x = 1e154; },
     ArchiveDefect::OutsideModellingRange},
    {"StrokeSegmentOutsideTheModellingRange",
     [](DocumentArchive& a) { a.StrokeSegments.at(3).From.y = 1e15; }, ArchiveDefect::OutsideModellingRange},
    {"LengthDisagreesWithEnds", [](DocumentArchive& a) { Segment(a, 1).SegmentLength *= 1.5; },
     ArchiveDefect::InconsistentSegment},
    {"NegativeLength",
     [](DocumentArchive& a) {
       SkeletonSegment& s = Segment(a, 0);
       // With length and axis both negated, their product still leads from one end to the other.
       // Comparing that product with the ends would not reveal the change; the sign of the length
       // has to count as well.
       s.SegmentLength = -s.SegmentLength;
       s.Axis = -1.0 * s.Axis;
     },
     ArchiveDefect::InconsistentSegment},
    {"AxisNotAUnitVector", [](DocumentArchive& a) { Segment(a, 2).Axis = 2.0 * Segment(a, 2).Axis; },
     ArchiveDefect::InconsistentSegment},
    {"CrossAxisOfAnotherOrientation", [](DocumentArchive& a) { Segment(a, 3).Orientation.z += 0.5; },
     ArchiveDefect::InconsistentSegment},
    {"EndKindOutOfRange", [](DocumentArchive& a) { Segment(a, 0).EndKindB = 7; },
     ArchiveDefect::IndexOutOfRange},
    {"JointKindOutOfRange", [](DocumentArchive& a) { a.Joints.at(2).Kind = -2; },
     ArchiveDefect::IndexOutOfRange},
    {"NegativeGroupIndex", [](DocumentArchive& a) { Segment(a, 1).GroupIndex = -1; },
     ArchiveDefect::IndexOutOfRange},
};

// The case name becomes the test name, so it has to be unique and may hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ArchiveSoundness, ::testing::ValuesIn(kDefectCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(ArchiveSoundness, ZeroLengthSegmentHasNoAxis) {
  DocumentArchive archive;
  SkeletonSegment& s = archive.Segments.emplace_back();
  // Equal ends give a length of 0, so there is no direction from which an axis could be formed.
  s.PointA = s.PointB = Point3D{1, 2, 3, {}};
  UpdateSegmentFrame(s);
  // What UpdateSegmentFrame makes of such a segment has to pass, or a document holding one would
  // be refused.
  EXPECT_EQ(FindArchiveDefect(archive), std::nullopt);
  s.Axis = Point3D{0.3, 0, 0, {}};
  // The cross axis is recomputed to agree with the false axis, which leaves the axis itself as the
  // only thing to object to. With length 0, length times axis still fits the ends, so that product
  // alone cannot expose it.
  s.CrossAxis = Cross(s.Axis, s.Orientation);
  EXPECT_EQ(FindArchiveDefect(archive), ArchiveDefect::InconsistentSegment);
}

}  // namespace
}  // namespace brisel
