/*
 * Pins down the text form of a scene: what WriteSkeletonText puts in a file, and what the readers
 * make of sound, short, damaged or foreign text. Exchange text rounds to six decimals and drops
 * some fields, while WholeScene text adds records and digits so that a scene comes back exactly.
 * ParseSkeletonText passes over what it cannot use; ReadCheckedSkeletonText stops at the first bad
 * number and names its line; ReadSkeletonText works on a file and leaves the caller's scene alone
 * when it fails. Parameterised tables hold the cases for recognising, parsing and refusing text.
 */
#include "core/skeleton_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "support/finite_model.h"
#include "support/geometry_matchers.h"
#include "support/old_archive_writer.h"
#include "support/scripted_interrupter.h"
#include "support/text_variants.h"
#include "tests/core/model_file_helpers.h"

namespace brisel {
namespace {

using testing::EdgesAre;
using testing::JointsAre;
using testing::ModelDefects;
using testing::P;
using testing::PointEq;
using testing::TempFolder;

// Sets the ends and nothing else. Orientation stays (1, 0, 0), AlphaX, AlphaY, Beta and Sign stay
// 1, and S stays 500. Axis, length and norms are not computed here, so call Refresh once the other
// fields are set.
SkeletonSegment MakeSegment(Point3D a, double radiusA, int kindA, Point3D b, double radiusB, int kindB) {
  SkeletonSegment s;
  s.PointA = a;
  s.RadiusA = radiusA;
  s.EndKindA = kindA;
  s.PointB = b;
  s.RadiusB = radiusB;
  s.EndKindB = kindB;
  return s;
}

// WholeSceneComesBackExactly compares the built Axis, CrossAxis and SegmentLength with what the
// reader worked out, so a builder has to call this once a segment's ends and Orientation are
// final.
void Refresh(SkeletonSegment& s) {
  UpdateSegmentFrame(s);
  UpdateNormalization(s);
}

// --- Writing ---------------------------------------------------------------

// One object with a framed group holding a segment and an edge, a bare group
// with one edge, a segment in no group, and a joint.
void BuildSmallScene(Scene& scene) {
  ModelObject& object = scene.AppendObject();
  SkeletonSegment s = MakeSegment(P(0, 0, 0), 0.5, 0, P(2, 0, 0), 0.75, 1);
  s.Orientation = P(0, 1, 0);
  s.AlphaY = 0.5;
  s.Beta = 2.0;
  s.Sign = -1.0;
  s.ModelType = 3;
  Refresh(s);
  object.Segments.push_back(s);
  // No group will list this segment, and the writer reaches segments through their groups, so it
  // must not show up in the expected text.
  SkeletonSegment loose = MakeSegment(P(5, 5, 5), 1, 0, P(6, 5, 5), 1, 0);
  Refresh(loose);
  object.Segments.push_back(loose);

  SkeletonGroup& framed = object.Groups.emplace_back();
  framed.HasFrame = true;
  framed.FrameCorners = {P(-1, -1, 0), P(1, -1, 0), P(1, 1, 0), P(-1, 1, 0)};
  framed.SegmentIndices = {0};
  framed.OutlineEdges.push_back({P(0, 0, 0), P(1, 0, 0)});
  SkeletonGroup& bare = object.Groups.emplace_back();
  bare.OutlineEdges.push_back({P(1, 0, 0), P(0, 0, 0)});
  // The fields run Kind, Id, Position, Radius, while the ConvPoint line puts the Id first: this
  // joint is written as ConvPoint 7 2.
  object.Joints.push_back({2, 7, P(1, 2, 3), 0.5});
}

TEST(SkeletonTextWriter, WritesEveryRecordInTheFileLayout) {
  Scene scene;
  BuildSmallScene(scene);
  TempFolder folder;
  const std::string path = folder.File("model.skt");
  // A longer previous file must not leave a tail behind.
  testing::WriteFile(path, std::string(4096, '#'));

  // Group 1 has no frame and no segments, yet its text has a Frame line, filled with zeros, and no
  // Model line. The Skeleton line holds AlphaY and Beta in its last brackets, here 0.5 and 2, then
  // Sign; AlphaX and S are not in it.
  ASSERT_EQ(WriteSkeletonText(path, scene), 0);
  EXPECT_EQ(
      testing::ReadFile(path),
      "Object \n"
      "Mat <1.000000, 0.843137, 0.000000, 1.000000>\n"
      "Group 0\n"
      "Frame (-1.000000, -1.000000, 0.000000) (1.000000, -1.000000, 0.000000) "
      "(1.000000, 1.000000, 0.000000) (-1.000000, 1.000000, 0.000000) \n"
      "Model 3 \n"
      "Skeleton (0.000000, 0.000000, 0.000000) [0.500000 0] (2.000000, 0.000000, 0.000000) [0.750000 1] "
      "<0.000000, 1.000000, 0.000000> [0.500000 2.000000] -1.000000\n"
      "Edge 0.000000 0.000000 0.000000 1.000000 0.000000 0.000000\n"
      "Group 1\n"
      "Frame (0.000000, 0.000000, 0.000000) (0.000000, 0.000000, 0.000000) "
      "(0.000000, 0.000000, 0.000000) (0.000000, 0.000000, 0.000000) \n"
      "Edge 1.000000 0.000000 0.000000 0.000000 0.000000 0.000000\n"
      "ConvPoint 7 2 (1.000000, 2.000000, 3.000000) 0.500000\n");
  // Whatever the writer creates on its way to the finished file must not stay in the folder.
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"model.skt"});
}

TEST(SkeletonTextWriter, EmptySceneWritesEmptyFile) {
  Scene scene;
  TempFolder folder;
  ASSERT_EQ(WriteSkeletonText(folder.File("empty.skt"), scene), 0);
  EXPECT_EQ(testing::ReadFile(folder.File("empty.skt")), "");
}

TEST(SkeletonTextWriter, MissingFolderFails) {
  Scene scene;
  BuildSmallScene(scene);
  TempFolder folder;
  EXPECT_EQ(WriteSkeletonText(folder.File("absent/model.skt"), scene), ENOENT);
  EXPECT_TRUE(folder.Entries().empty());
}

// A save that fails half way must not cost the user the old file, so the writer may not empty or
// overwrite the target before the whole new text has been written.
TEST(SkeletonTextWriter, FailedWriteLeavesPreviousFileIntact) {
  Scene scene;
  BuildSmallScene(scene);
  TempFolder folder;
  const std::string path = folder.File("model.skt");
  const std::string previous = "Object \nGroup 0\n";
  testing::WriteFile(path, previous);
  {
    // The scene's text is several hundred bytes: the write runs out of room.
    const testing::FileSizeLimit limit(64);
    // EFBIG is what a write past the file size limit gives; it has to come through as the result
    // rather than be taken for success. The limit's lifetime ends with this block, before the
    // checks that follow.
    EXPECT_EQ(WriteSkeletonText(path, scene), EFBIG);
  }
  EXPECT_EQ(testing::ReadFile(path), previous);
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"model.skt"});
}

// --- Round trip --------------------------------------------------------------

struct TwoObjectScene {
  Scene scene;
  std::vector<SkeletonSegment> firstSegments;  // as built, before writing
  SkeletonSegment secondSegment;
};

// The first object lists its group's segments out of order and has a segment
// in no group and a group with no frame and no segments; the second keeps the
// default colour.
void BuildTwoObjectScene(TwoObjectScene& built) {
  // The numbers in this builder, such as 0.125 and 0.75, need no more than six decimals, so the
  // exchange text loses nothing of them and the round trip can be checked with plain equality. A
  // value like 1/3 would come back as 0.333333 and fail.
  ModelObject& first = built.scene.AppendObject();
  first.Color = {0.25f, 0.5f, 0.75f, 1.0f};
  SkeletonSegment s0 = MakeSegment(P(0, 0, 0), 0.5, 0, P(2, 0, 0), 0.75, 1);
  s0.Orientation = P(0, 1, 0);
  // AlphaX 0.25, and S 100 below, differ from the initial 1.0 and 500.0, and the exchange records
  // do not hold them, so reading must give the initial values.
  s0.AlphaX = 0.25;
  s0.AlphaY = 0.5;
  s0.Beta = 2.0;
  s0.Sign = -1.0;
  s0.S = 100.0;
  s0.ModelType = 3;
  SkeletonSegment s1 = MakeSegment(P(2, 0, 0), 0.75, 1, P(2, 1.5, 0), 0.25, 0);
  s1.Orientation = P(0, 0, 1);
  s1.AlphaY = 1.25;
  s1.ModelType = 5;
  SkeletonSegment loose = MakeSegment(P(9, 9, 9), 1, 0, P(10, 9, 9), 1, 0);
  for (SkeletonSegment* s : {&s0, &s1, &loose}) Refresh(*s);
  first.Segments = {s0, s1, loose};
  built.firstSegments = first.Segments;

  SkeletonGroup& framed = first.Groups.emplace_back();
  framed.HasFrame = true;
  framed.FrameCorners = {P(-1, -1, 0.5), P(1, -1, 0.5), P(1, 1, 0.5), P(-1, 1, 0.5)};
  // Lists s1 before s0, so the file has s1 first and its ModelType 5 is the one on the group's
  // Model line.
  framed.SegmentIndices = {1, 0};
  framed.OutlineEdges = {{P(0, 0, 0), P(1, 0.5, 0)}, {P(1, 0.5, 0), P(2, 0, 0)}, {P(2, 0, 0), P(0, 0, 0)}};
  SkeletonGroup& bare = first.Groups.emplace_back();
  bare.OutlineEdges = {{P(3, 3, 0), P(4, 3, 0)}};
  first.Joints = {{0, 4, P(0, 0, 0), 0.5}, {2, 7, P(2, 1.5, -0.25), 0.25}};

  ModelObject& second = built.scene.AppendObject();
  SkeletonSegment s = MakeSegment(P(0, 0, 1), 0.125, 0, P(0, 0, 3), 0.375, 0);
  s.Beta = 3.0;
  s.ModelType = 1;
  Refresh(s);
  second.Segments = {s};
  built.secondSegment = s;
  SkeletonGroup& group = second.Groups.emplace_back();
  group.SegmentIndices = {0};
  group.OutlineEdges = {{P(0, 0, 0), P(0, 1, 0)}, {P(0, 1, 0), P(0, 0, 0)}};
  second.Joints = {{1, 0, P(0, 0, 2), 0.25}};
}

// What reading gives for a written segment: the file fields, the group's first
// model type, the initial AlphaX and S, and derived values recomputed.
void ExpectReadSegment(const SkeletonSegment& actual, SkeletonSegment written, int modelType) {
  // The parameter is a copy, so these resets and the Refresh do not touch the caller's scene.
  // Without them, s0 would be checked against norms computed with AlphaX 0.25 and S 100, values
  // the exchange text does not hold.
  written.AlphaX = 1.0;
  written.S = 500.0;
  Refresh(written);
  EXPECT_THAT(actual.PointA, PointEq(written.PointA));
  EXPECT_THAT(actual.PointB, PointEq(written.PointB));
  EXPECT_THAT(actual.Orientation, PointEq(written.Orientation));
  EXPECT_EQ(actual.RadiusA, written.RadiusA);
  EXPECT_EQ(actual.RadiusB, written.RadiusB);
  EXPECT_EQ(actual.EndKindA, written.EndKindA);
  EXPECT_EQ(actual.EndKindB, written.EndKindB);
  EXPECT_EQ(actual.AlphaY, written.AlphaY);
  EXPECT_EQ(actual.Beta, written.Beta);
  EXPECT_EQ(actual.Sign, written.Sign);
  EXPECT_EQ(actual.AlphaX, 1.0);
  EXPECT_EQ(actual.S, 500.0);
  EXPECT_EQ(actual.ModelType, modelType);
  EXPECT_EQ(actual.GroupIndex, 0);
  EXPECT_THAT(actual.Axis, PointEq(written.Axis));
  EXPECT_THAT(actual.CrossAxis, PointEq(written.CrossAxis));
  EXPECT_EQ(actual.SegmentLength, written.SegmentLength);
  EXPECT_EQ(actual.NormA, written.NormA);
  EXPECT_EQ(actual.NormB, written.NormB);
  EXPECT_EQ(actual.NormMid, written.NormMid);
}

TEST(SkeletonTextRoundTrip, ReproducesTheScene) {
  TwoObjectScene built;
  BuildTwoObjectScene(built);
  TempFolder folder;
  const std::string path = folder.File("scene.skt");
  ASSERT_EQ(WriteSkeletonText(path, built.scene), 0);

  Scene scene;
  scene.AppendObject();  // replaced by the file's content
  DocumentState document;
  document.Selection.SelectedGroup = 3;
  ASSERT_EQ(ReadSkeletonText(path, scene, document), 0);

  ASSERT_EQ(scene.ObjectList.size(), 2u);
  const ModelObject& first = scene.ObjectList.front();
  const ModelObject& second = scene.ObjectList.back();
  EXPECT_EQ(scene.CurrentObject, &second);
  EXPECT_EQ(first.ObjectIndex, 0);
  EXPECT_EQ(second.ObjectIndex, 1);
  EXPECT_EQ(document.Selection.SelectedGroup, 0);

  const ModelObject& original = built.scene.ObjectList.front();
  EXPECT_EQ(first.Color, original.Color);
  ASSERT_EQ(first.Groups.size(), 2u);
  EXPECT_TRUE(first.Groups[0].HasFrame);
  for (int i = 0; i < 4; ++i)
    EXPECT_THAT(first.Groups[0].FrameCorners[i], PointEq(original.Groups[0].FrameCorners[i]));
  // Segments come back in the group's order and renumbered; the loose one is gone.
  EXPECT_EQ(first.Groups[0].SegmentIndices, (std::vector<int>{0, 1}));
  EXPECT_THAT(first.Groups[0].OutlineEdges, EdgesAre(original.Groups[0].OutlineEdges));
  ASSERT_EQ(first.Segments.size(), 2u);
  // The group listed {1, 0}, so built segment 1 was written first and comes back as segment 0. One
  // Model line with its type 5 stands for the whole group, so built segment 0 returns with 5 and
  // loses its own 3.
  ExpectReadSegment(first.Segments[0], built.firstSegments[1], 5);
  ExpectReadSegment(first.Segments[1], built.firstSegments[0], 5);
  // The writer's Frame line gives every group a frame, zero when never set.
  EXPECT_TRUE(first.Groups[1].HasFrame);
  for (const Point3D& corner : first.Groups[1].FrameCorners) EXPECT_THAT(corner, PointEq(P(0, 0, 0)));
  EXPECT_TRUE(first.Groups[1].SegmentIndices.empty());
  EXPECT_THAT(first.Groups[1].OutlineEdges, EdgesAre(original.Groups[1].OutlineEdges));
  EXPECT_THAT(first.Joints, JointsAre(original.Joints));

  // Six decimals: 215/255 comes back rounded.
  EXPECT_NEAR(second.Color[1], kDefaultObjectColor[1], 1e-6);
  // 0.843137 differs from the stored colour by about 2.6e-7: inside the tolerance above, yet not
  // equal. Together the two checks show that this text form does round.
  EXPECT_NE(second.Color[1], kDefaultObjectColor[1]);
  EXPECT_EQ(second.Color[0], 1.0f);
  ASSERT_EQ(second.Groups.size(), 1u);
  EXPECT_TRUE(second.Groups[0].HasFrame);
  EXPECT_EQ(second.Groups[0].SegmentIndices, std::vector<int>{0});
  ASSERT_EQ(second.Segments.size(), 1u);
  ExpectReadSegment(second.Segments[0], built.secondSegment, 1);
  EXPECT_THAT(second.Joints, JointsAre(built.scene.ObjectList.back().Joints));

  // Only the last object's edges remain in the stroke list.
  EXPECT_THAT(document.Sketch.StrokeSegments, EdgesAre(built.scene.ObjectList.back().Groups[0].OutlineEdges));
}

// Every number as "%.17g" writes it.
std::string Exact(double value) {
  // 17 significant digits are enough to bring back any finite double. The longest such text, as
  // -1.7976931348623157e+308, takes 24 characters and the closing NUL, so 32 leave room.
  std::array<char, 32> text;
  std::snprintf(text.data(), text.size(), "%.17g", value);
  return text.data();
}

TEST(SkeletonTextWriter, WholeSceneAddsWhatTheExchangeRecordsLeaveOut) {
  Scene scene;
  BuildSmallScene(scene);
  ModelObject& object = scene.ObjectList.front();
  // 0.1f appears as 0.100000001: nine significant digits identify a float, where the doubles get
  // seventeen.
  object.Color[1] = 0.1f;
  object.LocalTranslation = {0.5f, -2.0f, 0.0f};
  SkeletonGroup& bare = object.Groups[1];
  bare.ProfileStride = 3;
  // Four values at a stride of 3 make one full ProfilePiece of three and a last one with the 0.1
  // left over. The stride itself goes on the Profile line.
  bare.Profile = {1.0, 0.5, 0.25, 0.1};
  bare.ProfilePoints = {{0.5, -1.0 / 3.0}};
  const SkeletonSegment& s = object.Segments[0];
  TempFolder folder;
  const std::string path = folder.File("model.skt");
  // The 27 numbers after Transform are the translation (3), LocalQuat (4), LocalSpinQuat (4) and
  // LocalRotation (16). Primitive follows its Skeleton line with ModelType, GroupIndex, AlphaX, S
  // and the three norms. Group 1 gets an Unframed line, since a Frame line alone would make the
  // reader set HasFrame.
  ASSERT_EQ(WriteSkeletonText(path, scene, SkeletonTextDetail::WholeScene), 0);
  EXPECT_EQ(testing::ReadFile(path),
            "Object \n"
            "Mat <1, 0.100000001, 0, 1>\n"
            "Transform 0.5 -2 0 0 0 0 1 0 0 0 1 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n"
            "Group 0\n"
            "Frame (-1, -1, 0) (1, -1, 0) (1, 1, 0) (-1, 1, 0) \n"
            "Model 3 \n"
            "Skeleton (0, 0, 0) [0.5 0] (2, 0, 0) [0.75 1] <0, 1, 0> [0.5 2] -1\n"
            "Primitive 3 0 1 500 " +
                Exact(s.NormA) + " " + Exact(s.NormB) + " " + Exact(s.NormMid) +
                "\n"
                "Edge 0 0 0 1 0 0\n"
                "Group 1\n"
                "Frame (0, 0, 0) (0, 0, 0) (0, 0, 0) (0, 0, 0) \n"
                "Unframed\n"
                "Edge 1 0 0 0 0 0\n"
                "Profile 3\n"
                "ProfilePiece 1 0.5 0.25\n"
                "ProfilePiece 0.10000000000000001\n"
                "ProfilePoint 0.5 -0.33333333333333331\n"
                "ConvPoint 7 2 (1, 2, 3) 0.5\n");
}

// Two objects as a person leaves them, each segment in its group's order.
void BuildWholeScene(Scene& scene) {
  TwoObjectScene built;
  BuildTwoObjectScene(built);
  scene = std::move(built.scene);
  ModelObject& first = scene.ObjectList.front();
  // The writer leaves out a segment that no group lists, and the reader numbers segments in the
  // order it meets them. An unlisted segment would be missing afterwards, and the builder's order
  // {1, 0} would come back swapped, so both are put right before an exact comparison.
  first.Segments.pop_back();  // the loose one
  first.Groups[0].SegmentIndices = {0, 1};
  first.Segments[0].GroupIndex = 0;
  // 0.1 + 0.2 is 0.30000000000000004, which needs all 17 digits. It also replaces the computed
  // norm, so a reader that recomputed the norms after the Primitive line would lose it.
  first.Segments[1].NormB = 0.1 + 0.2;  // fitted
  // This group has no frame, so a non-zero corner shows that the corners travel even when HasFrame
  // is false. In exchange text 1e-20 would be 0.000000.
  first.Groups[1].FrameCorners[2] = P(1.0 / 3.0, 2.0 / 3.0, 1e-20);
  first.LocalQuat = {0.0f, 0.38268343f, 0.0f, 0.9238795f};
  first.LocalRotation[12] = 1.5f;
  ModelObject& second = scene.ObjectList.back();
  second.Groups[0].Profile = {0.9, 0.8, 0.7, 0.6};
  second.Groups[0].ProfilePoints = {{0.25, 0.5}, {0.75, 1e-300}};
  second.Segments[0].ModelType = kModelProfileQuadratic;
  second.Color = {0.123456789f, 0.5f, 1.0f / 3.0f, 0.75f};
}

TEST(SkeletonTextRoundTrip, WholeSceneComesBackExactly) {
  Scene scene;
  BuildWholeScene(scene);
  TempFolder folder;
  const std::string path = folder.File("scene.skt");
  ASSERT_EQ(WriteSkeletonText(path, scene, SkeletonTextDetail::WholeScene), 0);
  Scene read;
  DocumentState document;
  ASSERT_EQ(ReadSkeletonText(path, read, document), 0);
  ASSERT_EQ(read.ObjectList.size(), 2u);
  for (auto a = scene.ObjectList.begin(), b = read.ObjectList.begin(); a != scene.ObjectList.end();
       ++a, ++b) {
    EXPECT_EQ(a->Color, b->Color);
    EXPECT_EQ(a->LocalTranslation, b->LocalTranslation);
    EXPECT_EQ(a->LocalQuat, b->LocalQuat);
    EXPECT_EQ(a->LocalSpinQuat, b->LocalSpinQuat);
    EXPECT_TRUE(a->LocalRotation == b->LocalRotation);
    ASSERT_EQ(a->Segments.size(), b->Segments.size());
    for (std::size_t k = 0; k < a->Segments.size(); ++k) {
      SCOPED_TRACE(k);
      const SkeletonSegment& x = a->Segments[k];
      const SkeletonSegment& y = b->Segments[k];
      EXPECT_THAT(y.PointA, PointEq(x.PointA));
      EXPECT_THAT(y.PointB, PointEq(x.PointB));
      EXPECT_THAT(y.Orientation, PointEq(x.Orientation));
      // Axis, CrossAxis and SegmentLength are in no record: the reader works them out from the
      // ends and Orientation, so equality here also needs those inputs to be exact.
      EXPECT_THAT(y.Axis, PointEq(x.Axis));
      EXPECT_THAT(y.CrossAxis, PointEq(x.CrossAxis));
      for (const auto& [u, v] : {std::pair{x.RadiusA, y.RadiusA},
                                 {x.RadiusB, y.RadiusB},
                                 {x.AlphaX, y.AlphaX},
                                 {x.AlphaY, y.AlphaY},
                                 {x.Beta, y.Beta},
                                 {x.Sign, y.Sign},
                                 {x.S, y.S},
                                 {x.NormA, y.NormA},
                                 {x.NormB, y.NormB},
                                 {x.NormMid, y.NormMid},
                                 {x.SegmentLength, y.SegmentLength}})
        EXPECT_EQ(u, v);
      EXPECT_EQ(x.ModelType, y.ModelType);
      EXPECT_EQ(x.GroupIndex, y.GroupIndex);
      EXPECT_EQ(x.EndKindA, y.EndKindA);
      EXPECT_EQ(x.EndKindB, y.EndKindB);
    }
    ASSERT_EQ(a->Groups.size(), b->Groups.size());
    for (std::size_t g = 0; g < a->Groups.size(); ++g) {
      SCOPED_TRACE(g);
      const SkeletonGroup& x = a->Groups[g];
      const SkeletonGroup& y = b->Groups[g];
      EXPECT_EQ(x.HasFrame, y.HasFrame);
      for (std::size_t c = 0; c < 4; ++c) EXPECT_THAT(y.FrameCorners[c], PointEq(x.FrameCorners[c]));
      EXPECT_EQ(x.SegmentIndices, y.SegmentIndices);
      EXPECT_THAT(y.OutlineEdges, EdgesAre(x.OutlineEdges));
      EXPECT_EQ(x.Profile, y.Profile);
      EXPECT_EQ(x.ProfileStride, y.ProfileStride);
      EXPECT_THAT(y.ProfilePoints, testing::PointsAre(x.ProfilePoints));
    }
    EXPECT_THAT(b->Joints, JointsAre(a->Joints));
  }
}

// --- What is a model text ----------------------------------------------------------

struct KindCase {
  const char* name;
  std::string bytes;
  bool text;
};

// GoogleTest uses this to print a parameter. The name keeps failure messages readable, where the
// bytes may hold NULs or thousands of characters.
std::ostream& operator<<(std::ostream& out, const KindCase& c) { return out << c.name; }

class SkeletonTextKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(SkeletonTextKind, ByTheFirstMeaningfulLine) {
  EXPECT_EQ(IsSkeletonText(GetParam().bytes), GetParam().text);
}

// The rule these rows fix: blank lines and lines whose first visible character is # are passed
// over, then the next line must begin at its first column with a whole record keyword, in any
// case. Text with nothing but skipped lines counts as a model text, a NUL byte rules it out, and a
// byte order mark is accepted at the very start alone. The comment of 5001 characters must be
// skipped whole: a later piece of it, taken as a line, would begin with ooo and give false.
const KindCase kKindCases[] = {
    {"Empty", "", true},
    {"CommentsAndBlankLinesOnly", "# a note\n\n \t\n  # indented\r\n", true},
    {"Object", "Object \nGroup 0\n", true},
    {"AnyRecordFirst", "Group 0\nObject\n", true},
    {"AnyCase", "oBjEcT\n", true},
    {"KeywordAlone", "ConvPoint", true},
    {"WholeSceneRecord", "Transform 0 0 0\n", true},
    {"AfterCommentsAndAMark", "\xEF\xBB\xBF# note\r\rObject\r", true},
    {"NulByte", std::string("Object\n\0", 8), false},
    {"AnotherWord", "Notes\nObject\n", false},
    {"AShortenedKeyword", "Obj\nObject\n", false},
    {"ALongerWord", "Objects 2\n", false},
    {"IndentedKeyword", "  Object\n", false},
    {"MarkInTheMiddle", "# note\n\xEF\xBB\xBFObject\n", false},
    {"OneLongCommentOverManyPieces", "#" + std::string(5000, 'o') + "\nObject\n", true},
    {"AnArchive", "\x02\x00", false},
};

// The case name becomes part of the test name, so it has to be unique in its table and made of
// letters and digits, without spaces.
INSTANTIATE_TEST_SUITE_P(Cases, SkeletonTextKind, ::testing::ValuesIn(kKindCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(SkeletonTextLineEnds, OtherEditorsTextsReadAlike) {
  Scene scene;
  BuildWholeScene(scene);
  TempFolder folder;
  ASSERT_EQ(WriteSkeletonText(folder.File("plain.skt"), scene, SkeletonTextDetail::WholeScene), 0);
  const std::string plain = testing::ReadFile(folder.File("plain.skt"));
  for (const testing::TextVariant& variant : testing::EditorVariants(plain)) {
    SCOPED_TRACE(variant.Name);
    EXPECT_TRUE(IsSkeletonText(variant.Text));
    Scene read;
    DocumentState document;
    ParseSkeletonText(variant.Text, read, document);
    // Writing the scene again and comparing the files covers all that the whole-scene text holds,
    // digit for digit, without a field by field check.
    ASSERT_EQ(WriteSkeletonText(folder.File("again.skt"), read, SkeletonTextDetail::WholeScene), 0);
    EXPECT_EQ(testing::ReadFile(folder.File("again.skt")), plain);
  }
}

// --- Reading -----------------------------------------------------------------

constexpr const char* kUnitSegment = "Skeleton (0, 0, 0) [0.5 0] (1, 0, 0) [0.5 0] <0, 1, 0> [1 1] 1\n";

// Put in the stroke list before a read, so that a test can tell an emptied list from one that was
// left alone or added to.
const GroupEdge kStaleEdge{P(-7, -7, -7), P(-8, -8, -8)};

struct ParseCase {
  const char* name;
  std::string text;
  std::function<void(const Scene&, const DocumentState&)> check;
};

std::ostream& operator<<(std::ostream& out, const ParseCase& c) { return out << c.name; }

class SkeletonTextParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SkeletonTextParse, Reads) {
  Scene scene;
  // The scene starts with an object, so a case that expects an empty scene, or exactly one object,
  // also shows that parsing clears what was there.
  scene.AppendObject();
  DocumentState document;
  document.Sketch.StrokeSegments = {kStaleEdge};
  document.Selection.SelectedGroup = 2;
  ParseSkeletonText(GetParam().text, scene, document);
  GetParam().check(scene, document);
  EXPECT_THAT(ModelDefects(scene), ::testing::IsEmpty());
}

const ModelObject& Only(const Scene& scene) {
  // A function that returns a value cannot use ASSERT_EQ, so a wrong count is recorded and the
  // test goes on with the first object.
  EXPECT_EQ(scene.ObjectList.size(), 1u);
  return scene.ObjectList.front();
}

std::vector<int> ModelTypes(const ModelObject& object) {
  std::vector<int> types;
  for (const SkeletonSegment& s : object.Segments) types.push_back(s.ModelType);
  return types;
}

// These rows fix how loosely an exchange record is recognised. The first character picks the
// record in either case, so sk and cp do for Skeleton and ConvPoint; m needs a second letter to
// part Mat from Model, and that one must be lower case. Indented lines are not records. This is
// wider than IsSkeletonText, which wants the whole keyword. The records that belong to whole
// scenes, such as Primitive, need the exact word and case.
const ParseCase kParseCases[] = {
    {"EmptyTextGivesEmptyScene", "",
     [](const Scene& scene, const DocumentState& document) {
       EXPECT_TRUE(scene.ObjectList.empty());
       EXPECT_EQ(scene.CurrentObject, nullptr);
       // Only an Object line empties the stroke list.
       EXPECT_EQ(document.Sketch.StrokeSegments.size(), 1u);
     }},
    {"UnknownAndIndentedLinesIgnored", "# note\n\n  Object\nx 1 2\n\tGroup\n",
     [](const Scene& scene, const DocumentState&) { EXPECT_TRUE(scene.ObjectList.empty()); }},
    {"FirstCharacterDecidesWhateverTheCase",
     "OBJECT\nmat <0.5, 0.25, 0.125, 0.75>\ngROUP 9\nfRAME (1, 2, 3) (4, 5, 6) (7, 8, 9) (10, 11, 12)\n"
     "sk (0, 0, 0) [1 0] (0, 2, 0) [1 0] <1, 0, 0> [1 1] 1\nEDGE 1 2 3 4 5 6\ncp 5 1 (1, 2, 3) 4\n",
     [](const Scene& scene, const DocumentState&) {
       const ModelObject& object = Only(scene);
       EXPECT_EQ(object.Color, (Color4{0.5f, 0.25f, 0.125f, 0.75f}));
       ASSERT_EQ(object.Groups.size(), 1u);
       EXPECT_TRUE(object.Groups[0].HasFrame);
       EXPECT_THAT(object.Groups[0].FrameCorners[3], PointEq(P(10, 11, 12)));
       EXPECT_EQ(object.Groups[0].SegmentIndices, std::vector<int>{0});
       ASSERT_EQ(object.Segments.size(), 1u);
       EXPECT_EQ(object.Segments[0].SegmentLength, 2.0);
       EXPECT_THAT(object.Segments[0].Axis, PointEq(P(0, 1, 0)));
       // Axis (0, 1, 0) crossed with Orientation (1, 0, 0) gives (0, 0, -1). With the operands
       // swapped z would be +1.
       EXPECT_THAT(object.Segments[0].CrossAxis, PointEq(P(0, 0, -1)));
       EXPECT_THAT(object.Groups[0].OutlineEdges, EdgesAre({{P(1, 2, 3), P(4, 5, 6)}}));
       ASSERT_EQ(object.Joints.size(), 1u);
       EXPECT_EQ(object.Joints[0].Id, 5);
       EXPECT_EQ(object.Joints[0].Kind, 1);
     }},
    {"LowerCaseModelSetsModelNumber", std::string("Object\nGroup\nmodel 7\n") + kUnitSegment,
     [](const Scene& scene, const DocumentState&) {
       EXPECT_EQ(ModelTypes(Only(scene)), std::vector<int>{7});
     }},
    {"UpperCaseSecondLetterIgnored",
     std::string("Object\nGroup\nmOdel 7\nMAt <0.5, 0.5, 0.5, 0.5>\n") + kUnitSegment,
     [](const Scene& scene, const DocumentState&) {
       EXPECT_EQ(ModelTypes(Only(scene)), std::vector<int>{1});
       EXPECT_EQ(Only(scene).Color, kDefaultObjectColor);
     }},
    {"GroupLineResetsModelNumber",
     std::string("Object\nGroup 0\nModel 4\n") + kUnitSegment + "Group 1\n" + kUnitSegment + "Model 6\n" +
         kUnitSegment,
     [](const Scene& scene, const DocumentState&) {
       const ModelObject& object = Only(scene);
       // Group 1 falls back to type 1 and does not inherit the 4; Model 6 then holds from that
       // line on and leaves the segment already read alone.
       EXPECT_EQ(ModelTypes(object), (std::vector<int>{4, 1, 6}));
       ASSERT_EQ(object.Groups.size(), 2u);
       EXPECT_EQ(object.Groups[0].SegmentIndices, std::vector<int>{0});
       EXPECT_EQ(object.Groups[1].SegmentIndices, (std::vector<int>{1, 2}));
     }},
    {"SegmentOutsideAnyGroupIsKeptButNotListed", std::string("Model 5\nObject\n") + kUnitSegment,
     [](const Scene& scene, const DocumentState&) {
       const ModelObject& object = Only(scene);
       // A Model line counts even before the first object, and an Object line does not reset it; a
       // Group line would have.
       EXPECT_EQ(ModelTypes(object), std::vector<int>{5});
       EXPECT_TRUE(object.Groups.empty());
     }},
    {"EachObjectLineEmptiesStrokeSegments",
     "Object\nGroup\nEdge 1 2 3 4 5 6\nObject\nGroup\nEdge 7 8 9 10 11 12\nEdge 0 0 0 1 1 1\n",
     [](const Scene& scene, const DocumentState& document) {
       ASSERT_EQ(scene.ObjectList.size(), 2u);
       EXPECT_THAT(scene.ObjectList.front().Groups[0].OutlineEdges, EdgesAre({{P(1, 2, 3), P(4, 5, 6)}}));
       EXPECT_THAT(document.Sketch.StrokeSegments,
                   EdgesAre({{P(7, 8, 9), P(10, 11, 12)}, {P(0, 0, 0), P(1, 1, 1)}}));
     }},
    {"LinesBeforeAnyObjectIgnored",
     std::string("Mat <0.5, 0.5, 0.5, 0.5>\nGroup\nFrame (1, 1, 1) (1, 1, 1) (1, 1, 1) (1, 1, 1)\n"
                 "Edge 1 2 3 4 5 6\n") +
         kUnitSegment + "ConvPoint 1 1 (1, 1, 1) 1\nObject\n",
     [](const Scene& scene, const DocumentState& document) {
       const ModelObject& object = Only(scene);
       EXPECT_EQ(object.Color, kDefaultObjectColor);
       EXPECT_TRUE(object.Groups.empty());
       EXPECT_TRUE(object.Segments.empty());
       EXPECT_TRUE(object.Joints.empty());
       EXPECT_TRUE(document.Sketch.StrokeSegments.empty());
     }},
    {"ObjectLineEndsThePreviousObjectsGroup",
     std::string("Object\nGroup\nObject\nFrame (1, 1, 1) (1, 1, 1) (1, 1, 1) (1, 1, 1)\nEdge 1 2 3 4 5 6\n") +
         kUnitSegment,
     [](const Scene& scene, const DocumentState& document) {
       ASSERT_EQ(scene.ObjectList.size(), 2u);
       const SkeletonGroup& previous = scene.ObjectList.front().Groups.at(0);
       EXPECT_FALSE(previous.HasFrame);
       EXPECT_TRUE(previous.OutlineEdges.empty());
       EXPECT_TRUE(previous.SegmentIndices.empty());
       EXPECT_TRUE(scene.ObjectList.back().Groups.empty());
       // With no group open the Frame and Edge lines have nowhere to go and are dropped, while a
       // Skeleton line still belongs to the object and is kept unlisted.
       EXPECT_EQ(scene.ObjectList.back().Segments.size(), 1u);
       EXPECT_TRUE(document.Sketch.StrokeSegments.empty());
     }},
    {"ShortLinesKeepInitialValues",
     "Object\nMat <0.5, 0.25>\nGroup\nFrame (1, 2, 3) (4, 5\nSkeleton (1, 2, 3) [0.5 1]\nEdge 1 2 x 4\n"
     "ConvPoint 3\n",
     [](const Scene& scene, const DocumentState&) {
       const ModelObject& object = Only(scene);
       EXPECT_EQ(object.Color, (Color4{0.5f, 0.25f, 0.0f, 1.0f}));
       const SkeletonGroup& group = object.Groups.at(0);
       EXPECT_TRUE(group.HasFrame);
       EXPECT_THAT(group.FrameCorners[0], PointEq(P(1, 2, 3)));
       EXPECT_THAT(group.FrameCorners[1], PointEq(P(4, 5, 0)));
       EXPECT_THAT(group.FrameCorners[2], PointEq(P(0, 0, 0)));
       ASSERT_EQ(object.Segments.size(), 1u);
       const SkeletonSegment& s = object.Segments[0];
       EXPECT_THAT(s.PointA, PointEq(P(1, 2, 3)));
       EXPECT_EQ(s.RadiusA, 0.5);
       EXPECT_EQ(s.EndKindA, 1);
       EXPECT_THAT(s.PointB, PointEq(P(0, 0, 0)));
       EXPECT_EQ(s.RadiusB, 0.0);
       EXPECT_THAT(s.Orientation, PointEq(P(1, 0, 0)));
       EXPECT_EQ(s.AlphaY, 1.0);
       EXPECT_EQ(s.Beta, 1.0);
       EXPECT_EQ(s.Sign, 1.0);
       EXPECT_DOUBLE_EQ(s.SegmentLength, std::sqrt(14.0));
       // The x ends the reading of this line, so the 4 after it is not used and the other four
       // numbers stay 0.
       EXPECT_THAT(group.OutlineEdges, EdgesAre({{P(1, 2, 0), P(0, 0, 0)}}));
       ASSERT_EQ(object.Joints.size(), 1u);
       EXPECT_EQ(object.Joints[0].Id, 3);
       EXPECT_EQ(object.Joints[0].Kind, 0);
       EXPECT_THAT(object.Joints[0].Position, PointEq(P(0, 0, 0)));
       EXPECT_EQ(object.Joints[0].Radius, 0.0);
     }},
    {"ShortLinesKeepPreviousMatModelAndFrame",
     std::string("Object\nMat <0.5, 0.25, 0.125, 0.75>\nMat <0.1\nGroup\nModel 3\nModel x\n"
                 "Frame (1, 1, 1) (2, 2, 2) (3, 3, 3) (4, 4, 4)\nFrame (9, 9\n") +
         kUnitSegment,
     [](const Scene& scene, const DocumentState&) {
       const ModelObject& object = Only(scene);
       // A later Mat or Frame line starts from the values already there. The second Mat changes
       // red alone, and the short Frame changes x and y of the first corner, whose z stays 1 from
       // the line before.
       EXPECT_EQ(object.Color, (Color4{0.1f, 0.25f, 0.125f, 0.75f}));
       EXPECT_THAT(object.Groups.at(0).FrameCorners[0], PointEq(P(9, 9, 1)));
       EXPECT_THAT(object.Groups.at(0).FrameCorners[3], PointEq(P(4, 4, 4)));
       EXPECT_EQ(ModelTypes(object), std::vector<int>{3});
     }},
    {"NonFiniteAndOverflowingNumbersAreNotSupplied",
     std::string(
         "Object\nMat <nan, inf, 1e39, 0.5>\nGroup\nFrame (nan, 1, 2) (3, 1e999, 4) (5, 6, -inf) (7, 8, 9)\n"
         "Skeleton (nan, 2, 3) [1e400 1] (4, 5, 6) [0.5 99999999999] <0, infinity, 1> [2 3] -1\n"
         "Edge inf 1 2 3 4 5\nConvPoint 4294967296 2 (1, -inf, 3) NAN\nModel 3000000000\n") +
         kUnitSegment,
     [](const Scene& scene, const DocumentState&) {
       const ModelObject& object = Only(scene);
       // A nan, an infinity or a number out of range leaves its own field as it was, and the
       // numbers after it still land in their places: here alpha is read as 0.5. That differs from
       // a word like x, which ends the line. 1e39 is a valid double but lies past the range of
       // float, about 3.4e38.
       EXPECT_EQ(object.Color, (Color4{1.0f, 0.84313726f, 0.0f, 0.5f}));
       const SkeletonGroup& group = object.Groups.at(0);
       EXPECT_THAT(group.FrameCorners[0], PointEq(P(0, 1, 2)));
       EXPECT_THAT(group.FrameCorners[1], PointEq(P(3, 0, 4)));
       EXPECT_THAT(group.FrameCorners[2], PointEq(P(5, 6, 0)));
       ASSERT_EQ(object.Segments.size(), 2u);
       const SkeletonSegment& s = object.Segments[0];
       EXPECT_THAT(s.PointA, PointEq(P(0, 2, 3)));
       EXPECT_EQ(s.RadiusA, 0.0);
       EXPECT_EQ(s.EndKindA, 1);
       EXPECT_THAT(s.PointB, PointEq(P(4, 5, 6)));
       EXPECT_EQ(s.RadiusB, 0.5);
       EXPECT_EQ(s.EndKindB, 0);
       EXPECT_THAT(s.Orientation, PointEq(P(0, 0, 1)));
       EXPECT_EQ(s.AlphaY, 2.0);
       EXPECT_EQ(s.Beta, 3.0);
       EXPECT_EQ(s.Sign, -1.0);
       // 3000000000 is above the largest 32-bit int, 2147483647, so the Model line supplies
       // nothing and the type stays 1.
       EXPECT_EQ(object.Segments[1].ModelType, 1);
       EXPECT_THAT(group.OutlineEdges, EdgesAre({{P(0, 1, 2), P(3, 4, 5)}}));
       ASSERT_EQ(object.Joints.size(), 1u);
       EXPECT_EQ(object.Joints[0].Id, 0);
       EXPECT_EQ(object.Joints[0].Kind, 2);
       EXPECT_THAT(object.Joints[0].Position, PointEq(P(1, 0, 3)));
       EXPECT_EQ(object.Joints[0].Radius, 0.0);
     }},
    {"SegmentWhoseLengthOverflowsIsSkipped",
     std::string("Object\nGroup\nSkeleton (-1e300, 0, 0) [1 0] (1e300, 0, 0) [1 0] <0, 1, 0> [1 1] 1\n") +
         kUnitSegment,
     [](const Scene& scene, const DocumentState&) {
       const ModelObject& object = Only(scene);
       // The ends lie 2e300 apart, and squaring that exceeds the range of double. The segment is
       // dropped before it gets a number, so the next one becomes index 0 with no gap in the
       // group's list.
       ASSERT_EQ(object.Segments.size(), 1u);
       EXPECT_EQ(object.Segments[0].SegmentLength, 1.0);
       EXPECT_EQ(object.Groups.at(0).SegmentIndices, std::vector<int>{0});
     }},
    {"DegenerateSegmentsKeepFiniteNormalization",
     std::string("Object\nGroup\nSkeleton (0, 0, 0) [0 0] (1e-160, 0, 0) [0 0] <0, 1, 0> [1 1] 1\n"
                 "Skeleton (1, 1, 1) [1e150 0] (2, 1, 1) [1e150 0] <0, 1, 0> [1 1] 1\n"
                 "Skeleton (1, 1, 1) [1 0] (1, 1, 1) [1 0] <0, 1, 0> [1 1] 1\n") +
         kUnitSegment,
     [](const Scene& scene, const DocumentState&) {
       // The finite-model check after each case is the point; the last
       // segment is well formed and must be listed.
       const ModelObject& object = Only(scene);
       // The rows strain the arithmetic: 1e-160 squared is about 1e-320, below the normal doubles,
       // and the third segment has no length. Whether such a segment is kept is left open; the
       // size check below asks that the group list as many segments as the object holds.
       ASSERT_FALSE(object.Segments.empty());
       EXPECT_EQ(object.Segments.back().SegmentLength, 1.0);
       EXPECT_EQ(object.Groups.at(0).SegmentIndices.size(), object.Segments.size());
     }},
    // The records only a whole scene has, after those they add to.
    {"PrimitiveFollowsItsSkeletonLine",
     std::string("Object\nGroup\n") + kUnitSegment + "Primitive 5 2 0.5 100 1.5 2.5 3.5\n",
     [](const Scene& scene, const DocumentState&) {
       const SkeletonSegment& s = Only(scene).Segments.at(0);
       EXPECT_EQ(s.ModelType, 5);
       EXPECT_EQ(s.GroupIndex, 2);
       EXPECT_EQ(s.AlphaX, 0.5);
       EXPECT_EQ(s.S, 100.0);
       EXPECT_EQ(s.NormA, 1.5);
       EXPECT_EQ(s.NormB, 2.5);
       EXPECT_EQ(s.NormMid, 3.5);
     }},
    {"PrimitiveOnlyRightAfterAnAcceptedSkeletonLine",
     std::string("Object\nGroup\n") + kUnitSegment + "Edge 1 2 3 4 5 6\nPrimitive 5 2 0.5 100 1 1 1\n" +
         kUnitSegment + "Skeleton (-1e300, 0, 0) [1 0] (1e300, 0, 0) [1 0] <0, 1, 0> [1 1] 1\n" +
         "Primitive 6 2 0.5 100 1 1 1\n" + kUnitSegment + "Primitive 7\nPrimitive 8\n",
     [](const Scene& scene, const DocumentState&) {
       // The Edge line comes between the first segment and Primitive 5, so that one is passed
       // over. The 1e300 segment is dropped, and Primitive 6 must not fall on the second segment
       // instead. Primitive 7 directly follows the third accepted Skeleton line and applies;
       // Primitive 8 follows a Primitive line and does not.
       EXPECT_EQ(ModelTypes(Only(scene)), (std::vector<int>{1, 1, 7}));
       EXPECT_EQ(Only(scene).Segments.at(0).S, 500.0);
     }},
    {"PrimitiveShortOrNotFiniteKeepsWhatItDoesNotSupply",
     std::string("Object\nGroup\n") + kUnitSegment + "Primitive 3 4294967296 nan 1e999\n",
     [](const Scene& scene, const DocumentState&) {
       const SkeletonSegment& s = Only(scene).Segments.at(0);
       // Rebuilds kUnitSegment by hand and lets Refresh compute its norms, which the segment read
       // must still have because the Primitive line supplies none.
       SkeletonSegment read;
       read.PointB = P(1, 0, 0);
       read.RadiusA = read.RadiusB = 0.5;
       read.Orientation = P(0, 1, 0);
       Refresh(read);
       EXPECT_EQ(s.ModelType, 3);
       EXPECT_EQ(s.GroupIndex, 0);  // as an exchange text sets it
       EXPECT_EQ(s.AlphaX, 1.0);
       EXPECT_EQ(s.S, 500.0);
       EXPECT_EQ(s.NormA, read.NormA);
     }},
    {"WholeSceneKeywordsAreWholeWordsOfTheirCase",
     std::string("Object\nGroup\n") + kUnitSegment +
         "primitive 5 2 0.5 100 1 1 1\nPrimitives 5\nPROFILE 3\nProfile3\nunframed\nTransform1 2 3\n",
     [](const Scene& scene, const DocumentState&) {
       const ModelObject& object = Only(scene);
       // The lines miss by a little: wrong case, a plural s, or a digit joined to the word. A
       // lenient match would show as type 5, a stride of 3 or a moved object.
       EXPECT_EQ(ModelTypes(object), std::vector<int>{1});
       EXPECT_EQ(object.Groups.at(0).ProfileStride, 2);
       EXPECT_EQ(object.LocalTranslation, (std::array<float, 3>{0, 0, 0}));
     }},
    {"ProfileOfTheCurrentGroup",
     "Object\nGroup\nProfile 2\nProfilePiece 9\nGroup\nProfile 3\nProfilePiece 1 0.5 0.25\n"
     "ProfilePiece 0.125 nan 7\nProfilePoint 0.5 -0.5\nProfilePoint 1\n",
     [](const Scene& scene, const DocumentState&) {
       const ModelObject& object = Only(scene);
       ASSERT_EQ(object.Groups.size(), 2u);
       EXPECT_EQ(object.Groups[0].Profile, std::vector<double>{9});
       const SkeletonGroup& group = object.Groups[1];
       EXPECT_EQ(group.ProfileStride, 3);
       // Pieces are appended to one list: 1, 0.5 and 0.25, then 0.125. The nan ends its line, so
       // the 7 is not read; skipping just the nan would move 7 into the place meant for the number
       // before it.
       EXPECT_EQ(group.Profile, (std::vector<double>{1, 0.5, 0.25, 0.125}));
       ASSERT_EQ(group.ProfilePoints.size(), 2u);
       EXPECT_EQ(group.ProfilePoints[0].y, -0.5);
       EXPECT_EQ(group.ProfilePoints[1].x, 1.0);
       EXPECT_EQ(group.ProfilePoints[1].y, 0.0);
     }},
    {"AProfileLineStartsTheProfileAfresh", "Object\nGroup\nProfilePiece 1 2\nProfile 3\nProfilePiece 4 5 6\n",
     [](const Scene& scene, const DocumentState&) {
       EXPECT_EQ(Only(scene).Groups.at(0).Profile, (std::vector<double>{4, 5, 6}));
     }},
    {"ProfileLinesOutsideAGroupIgnored", "Profile 3\nObject\nProfile 3\nProfilePiece 1\nProfilePoint 1 1\n",
     [](const Scene& scene, const DocumentState&) { EXPECT_TRUE(Only(scene).Groups.empty()); }},
    {"TransformOfTheObject", "Transform 9 9 9\nObject\nTransform 1 2 3 0 0 0.5 1 0 0 1e39 1\n",
     [](const Scene& scene, const DocumentState&) {
       const ModelObject& object = Only(scene);
       EXPECT_EQ(object.LocalTranslation, (std::array<float, 3>{1, 2, 3}));
       // Values are taken in file order: three for the translation, four here, then the spin
       // quaternion, where 1e39 stops the line at the third number.
       EXPECT_EQ(object.LocalQuat, (Quaternion{0, 0, 0.5f, 1}));
       // The number past a float's range ends the values read.
       EXPECT_EQ(object.LocalSpinQuat, (Quaternion{0, 0, 0, 1}));
       EXPECT_TRUE(object.LocalRotation == Matrix4::Identity());
     }},
    {"UnframedKeepsTheCorners",
     "Object\nUnframed\nGroup\nFrame (1, 2, 3) (4, 5, 6) (7, 8, 9) (10, 11, 12)\nUnframed\n",
     [](const Scene& scene, const DocumentState&) {
       const SkeletonGroup& group = Only(scene).Groups.at(0);
       // HasFrame goes back to false while the corners stay, which is how the whole-scene text
       // carries the corners of a group without a frame. The first Unframed line has no group to
       // act on and is ignored.
       EXPECT_FALSE(group.HasFrame);
       EXPECT_THAT(group.FrameCorners[3], PointEq(P(10, 11, 12)));
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, SkeletonTextParse, ::testing::ValuesIn(kParseCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// --- Line pieces -------------------------------------------------------------

struct PieceCase {
  const char* name;
  std::string text;
  std::size_t objects;
  std::size_t groups;  // of the last object
};

std::ostream& operator<<(std::ostream& out, const PieceCase& c) { return out << c.name; }

class SkeletonTextPieces : public ::testing::TestWithParam<PieceCase> {};

// A line longer than 2047 characters goes on as a new line at character 2047,
// 4094, ...
TEST_P(SkeletonTextPieces, LongLinesSplitEvery2047Characters) {
  Scene scene;
  DocumentState document;
  ParseSkeletonText(GetParam().text, scene, document);
  ASSERT_EQ(scene.ObjectList.size(), GetParam().objects);
  if (GetParam().objects > 0) {
    EXPECT_EQ(scene.ObjectList.back().Groups.size(), GetParam().groups);
  }
}

// A piece holds 2047 characters. After 2047 x the next piece begins with Object and counts; after
// 2046 the O still belongs to the first piece and the second begins with bject. Object and 2041
// spaces fill a piece exactly, so the newline that follows ends an empty line and does no harm.
// The megabyte is 1048576 = 512 * 2047 + 512, hence 512 full pieces and a short one.
const PieceCase kPieceCases[] = {
    {"TailAt2047StartsALine", std::string(2047, 'x') + "Object\nGroup\n", 1, 1},
    {"TailAt2046DoesNot", std::string(2046, 'x') + "Object\n", 0, 0},
    {"ThirdPiece", std::string(4094, 'x') + "Object\n", 1, 0},
    {"NewlineAfter2047CharactersIsAnEmptyLine", "Object" + std::string(2041, ' ') + "\nGroup\n", 1, 1},
    {"GroupAfterLongObjectLine", "Object" + std::string(2041, ' ') + "Group\n", 1, 1},
    // A megabyte line of 'o' is 513 pieces that each start with 'o'.
    {"MegabyteLine", std::string(1 << 20, 'o') + "\n", 513, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, SkeletonTextPieces, ::testing::ValuesIn(kPieceCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(SkeletonTextPieces, NumbersPastTheFirstPieceAreNotRead) {
  const std::string mat = "Mat <0.5, 0.25,";
  // The 15 characters of mat are padded to exactly 2047, so 0.125 opens the next piece, which
  // starts with a digit and is no record. Blue and alpha keep 0 and 1.
  const std::string text = "Object\n" + mat + std::string(2047 - mat.size(), ' ') + "0.125, 0.75>\n";
  Scene scene;
  DocumentState document;
  ParseSkeletonText(text, scene, document);
  EXPECT_EQ(Only(scene).Color, (Color4{0.5f, 0.25f, 0.0f, 1.0f}));
}

TEST(SkeletonTextScale, HundredThousandSegmentLines) {
  constexpr int kLines = 100000;
  std::string text = "Object\nGroup\n";
  for (int i = 0; i < kLines; ++i) text += kUnitSegment;
  Scene scene;
  DocumentState document;
  ParseSkeletonText(text, scene, document);
  const ModelObject& object = Only(scene);
  ASSERT_EQ(object.Segments.size(), static_cast<std::size_t>(kLines));
  const std::vector<int>& indices = object.Groups.at(0).SegmentIndices;
  ASSERT_EQ(indices.size(), static_cast<std::size_t>(kLines));
  EXPECT_EQ(indices.front(), 0);
  EXPECT_EQ(indices.back(), kLines - 1);
}

// --- Checked reading -----------------------------------------------------------

struct RefusedCase {
  const char* name;
  std::string text;
  const char* problem;
};

std::ostream& operator<<(std::ostream& out, const RefusedCase& c) { return out << c.name; }

class SkeletonTextRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(SkeletonTextRefused, NamesTheLine) {
  Scene scene;
  DocumentState document;
  testing::CountingInterrupter interrupter;
  // ParseSkeletonText would read the same text without complaint; this reader has to refuse it and
  // say where.
  const TextRead read = ReadCheckedSkeletonText(GetParam().text, scene, document, interrupter);
  EXPECT_EQ(read.Status, TextReadStatus::Refused);
  EXPECT_EQ(read.Problem, GetParam().problem);
}

const RefusedCase kRefusedCases[] = {
    {"NaNEnd",
     std::string("Object\nGroup\n") + kUnitSegment +
         "Skeleton (0, nan, 0) [1 0] (1, 0, 0) [1 0] <0, 1, 0> [1 1] 1\n",
     "line 4: 'nan' is not a finite number"},
    {"InfiniteJointRadius", "Object\nConvPoint 1 0 (0, 0, 0) -inf\n",
     "line 2: '-inf' is not a finite number"},
    {"OverflowingEdgeNumber", "Object\nGroup\nEdge 0 0 0 1e400 0 0\n",
     "line 3: '1e400' is not a finite number"},
    {"NaNColour", "Object\nMat <1, NAN, 0, 1>\n", "line 2: 'NAN' is not a finite number"},
    {"NaNProfileValue", "Object\nGroup\nProfile 2\nProfilePiece 1 0.5 nan\n",
     "line 4: 'nan' is not a finite number"},
    {"NaNWeight", std::string("Object\nGroup\n") + kUnitSegment + "Primitive 0 0 1 500 nan 1 1\n",
     "line 4: 'nan' is not a finite number"},
    {"SegmentEndOutsideTheRange",
     std::string("Object\nGroup\nSkeleton (0, 0, 0) [1 0] (2000000, 0, 0) [1 0] <0, 1, 0> [1 1] 1\n"),
     "line 3: coordinate 2e+06 lies outside the modelling range (-1e6 ... 1e6)"},
    {"FrameCornerOutsideTheRange", "Object\nGroup\nFrame (0, 0, 0) (1, 0, 0) (1, 1e15, 0) (0, 1, 0)\n",
     "line 3: coordinate 1e+15 lies outside the modelling range (-1e6 ... 1e6)"},
    {"EdgeOutsideTheRange", "Object\nGroup\nEdge 0 0 0 -1e154 0 0\n",
     "line 3: coordinate -1e+154 lies outside the modelling range (-1e6 ... 1e6)"},
    {"JointOutsideTheRange", "Object\nConvPoint 1 0 (0, 0, 1000000.5) 1\n",
     "line 2: coordinate 1000000.5 lies outside the modelling range (-1e6 ... 1e6)"},
    // Lines are counted as an editor counts them: blank, comment and CRLF
    // lines, and a long line read in pieces, are one line each.
    {"LinesCountedAsWritten",
     "Object\r\n\r\n# note\r\n" + std::string(3000, 'x') + "\r\nGroup\r\nEdge 1 2 3 4 5 nan\r\n",
     "line 6: 'nan' is not a finite number"},
    {"FirstProblemOnly", "Object\nGroup\nEdge 0 0 0 2e6 0 0\nEdge nan 0 0 0 0 0\n",
     "line 3: coordinate 2e+06 lies outside the modelling range (-1e6 ... 1e6)"},
};

INSTANTIATE_TEST_SUITE_P(Cases, SkeletonTextRefused, ::testing::ValuesIn(kRefusedCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(SkeletonTextChecked, SoundTextsReadAsUnchecked) {
  TwoObjectScene built;
  BuildTwoObjectScene(built);
  TempFolder folder;
  ASSERT_EQ(WriteSkeletonText(folder.File("whole.skt"), built.scene, SkeletonTextDetail::WholeScene), 0);
  // Lines no record starts are skipped whatever they hold; the modelling
  // range includes its ends.
  const std::string extra = "x nan 1e400\nObject\nGroup\nEdge -1e6 0 0 1e6 0 0\n";
  for (const std::string& text : {testing::ReadFile(folder.File("whole.skt")) + extra,
                                  testing::ReadFile(std::string(BRISEL_EXAMPLES) + "/stick_figure.skt")}) {
    Scene unchecked;
    DocumentState uncheckedDocument;
    ParseSkeletonText(text, unchecked, uncheckedDocument);
    Scene checked;
    DocumentState checkedDocument;
    testing::CountingInterrupter interrupter;
    const TextRead read = ReadCheckedSkeletonText(text, checked, checkedDocument, interrupter);
    ASSERT_EQ(read.Status, TextReadStatus::Read) << read.Problem;
    ASSERT_EQ(WriteSkeletonText(folder.File("unchecked.skt"), unchecked, SkeletonTextDetail::WholeScene), 0);
    ASSERT_EQ(WriteSkeletonText(folder.File("checked.skt"), checked, SkeletonTextDetail::WholeScene), 0);
    EXPECT_EQ(testing::ReadFile(folder.File("checked.skt")), testing::ReadFile(folder.File("unchecked.skt")));
    // The stroke list is not part of the written text, so the file comparison cannot see it.
    EXPECT_EQ(checkedDocument.Sketch.StrokeSegments.size(), uncheckedDocument.Sketch.StrokeSegments.size());
  }
}

TEST(SkeletonTextChecked, ReportsTheShareReadAndStopsWhenCancelled) {
  std::string text = "Object\nGroup\n";
  // With Object and Group this makes 10002 lines, so the reader polls before any line, after 4096
  // and after 8192: three times.
  for (int i = 0; i < 10000; ++i) text += kUnitSegment;
  Scene scene;
  DocumentState document;
  testing::CountingInterrupter whole;
  ASSERT_EQ(ReadCheckedSkeletonText(text, scene, document, whole).Status, TextReadStatus::Read);
  // Every 4096 lines, from the start.
  ASSERT_EQ(whole.Fractions.size(), 3u);
  EXPECT_EQ(whole.Fractions[0], 0.0);
  EXPECT_TRUE(std::is_sorted(whole.Fractions.begin(), whole.Fractions.end()));
  EXPECT_LT(whole.Fractions.back(), 1.0);

  testing::CountingInterrupter cancel(2);
  EXPECT_EQ(ReadCheckedSkeletonText(text, scene, document, cancel).Status, TextReadStatus::Cancelled);
  EXPECT_EQ(cancel.Polls, 2);
  // The second poll comes after 4096 lines; two of them are Object and Group, which leaves 4094
  // segments. What was read up to then stays in the scene, so a caller that wants the old scene on
  // cancel has to read into another one.
  EXPECT_EQ(Only(scene).Segments.size(), 4094u);
}

// --- Files -------------------------------------------------------------------

// A scene with one object that a failed read must leave exactly as it was.
struct KnownState {
  Scene scene;
  DocumentState document;
  // The values are ones a read would change: reading sets SelectedGroup to 0, and an Object line
  // empties the stroke list.
  KnownState() {
    ModelObject& object = scene.AppendObject();
    object.Color = {0.1f, 0.2f, 0.3f, 0.4f};
    object.Groups.emplace_back();
    document.Sketch.StrokeSegments = {kStaleEdge};
    document.Selection.SelectedGroup = 4;
  }
  void ExpectUnchanged() const {
    ASSERT_EQ(scene.ObjectList.size(), 1u);
    // Catches a read that keeps the objects but leaves CurrentObject pointing elsewhere.
    EXPECT_EQ(scene.CurrentObject, &scene.ObjectList.front());
    EXPECT_EQ(scene.ObjectList.front().Color, (Color4{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(scene.ObjectList.front().Groups.size(), 1u);
    EXPECT_EQ(document.Sketch.StrokeSegments.size(), 1u);
    EXPECT_EQ(document.Selection.SelectedGroup, 4);
  }
};

struct UnreadableCase {
  const char* name;
  // A function and not a plain path, because the table is built before a test has made its
  // TempFolder.
  std::function<std::string(const TempFolder&)> makePath;
};

std::ostream& operator<<(std::ostream& out, const UnreadableCase& c) { return out << c.name; }

class SkeletonTextUnreadable : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(SkeletonTextUnreadable, FailsAndLeavesSceneUnchanged) {
  TempFolder folder;
  const std::string path = GetParam().makePath(folder);
  KnownState state;
  EXPECT_EQ(ReadSkeletonText(path, state.scene, state.document), -1);
  state.ExpectUnchanged();
}

const UnreadableCase kUnreadableCases[] = {
    {"MissingFile", [](const TempFolder& folder) { return folder.File("absent.skt"); }},
    {"Folder", [](const TempFolder& folder) { return folder.File("."); }},
    {"TextWithNulByte",
     [](const TempFolder& folder) {
       const std::string path = folder.File("nul.skt");
       // The explicit length 21 counts the NUL: 7 + 6 + 1 + 7. Without it the string would stop at
       // the NUL and hold a sound text.
       testing::WriteFile(path, std::string("Object\nGroup\n\0Object\n", 21));
       return path;
     }},
    {"SavedArchive",
     [](const TempFolder& folder) {
       TwoObjectScene built;
       BuildTwoObjectScene(built);
       const std::string path = folder.File("saved.skt");
       // The name ends in .skt like a text's, so the bytes have to tell the two apart.
       testing::WriteBytes(path, testing::EncodeDocumentArchive(built.scene, DocumentState{}));
       return path;
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, SkeletonTextUnreadable, ::testing::ValuesIn(kUnreadableCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(SkeletonTextFiles, EmptyFileGivesEmptyScene) {
  TempFolder folder;
  testing::WriteFile(folder.File("empty.skt"), "");
  KnownState state;
  // An empty file is a success and replaces the known scene, where an unreadable one gives -1 and
  // leaves it alone.
  ASSERT_EQ(ReadSkeletonText(folder.File("empty.skt"), state.scene, state.document), 0);
  EXPECT_TRUE(state.scene.ObjectList.empty());
  EXPECT_EQ(state.scene.CurrentObject, nullptr);
}

TEST(SkeletonTextChecked, RefusedFileLeavesSceneUnchanged) {
  TempFolder folder;
  const std::string path = folder.File("far.skt");
  // Three sound lines come before the coordinate 1e154, which is finite but far outside the
  // modelling range. The object, group and edge ahead of it must not reach the caller's scene. The
  // case also shows that ReadSkeletonText applies the range check, which ParseSkeletonText does
  // not.
  testing::WriteFile(path, "Object\nGroup\nEdge 1 2 3 4 5 6\nConvPoint 1 0 (0, 0, 1e154) 1\n");
  KnownState state;
  EXPECT_EQ(ReadSkeletonText(path, state.scene, state.document), -1);
  state.ExpectUnchanged();
}

}  // namespace
}  // namespace brisel
