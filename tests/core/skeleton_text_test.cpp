#include "core/skeleton_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "support/finite_model.h"
#include "support/geometry_matchers.h"
#include "support/old_archive_writer.h"
#include "tests/core/model_file_helpers.h"

namespace brisel {
namespace {

using testing::EdgesAre;
using testing::JointsAre;
using testing::ModelDefects;
using testing::P;
using testing::PointEq;
using testing::TempFolder;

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
  object.Joints.push_back({2, 7, P(1, 2, 3), 0.5});
}

TEST(SkeletonTextWriter, WritesEveryRecordInTheFileLayout) {
  Scene scene;
  BuildSmallScene(scene);
  TempFolder folder;
  const std::string path = folder.File("model.skt");
  // A longer previous file must not leave a tail behind.
  testing::WriteFile(path, std::string(4096, '#'));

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
  EXPECT_EQ(WriteSkeletonText(folder.File("absent/model.skt"), scene), -1);
  EXPECT_TRUE(folder.Entries().empty());
}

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
    EXPECT_EQ(WriteSkeletonText(path, scene), -1);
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
  ModelObject& first = built.scene.AppendObject();
  first.Color = {0.25f, 0.5f, 0.75f, 1.0f};
  SkeletonSegment s0 = MakeSegment(P(0, 0, 0), 0.5, 0, P(2, 0, 0), 0.75, 1);
  s0.Orientation = P(0, 1, 0);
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

// --- Reading -----------------------------------------------------------------

constexpr const char* kUnitSegment = "Skeleton (0, 0, 0) [0.5 0] (1, 0, 0) [0.5 0] <0, 1, 0> [1 1] 1\n";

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
  scene.AppendObject();
  DocumentState document;
  document.Sketch.StrokeSegments = {kStaleEdge};
  document.Selection.SelectedGroup = 2;
  ParseSkeletonText(GetParam().text, scene, document);
  GetParam().check(scene, document);
  EXPECT_THAT(ModelDefects(scene), ::testing::IsEmpty());
}

const ModelObject& Only(const Scene& scene) {
  EXPECT_EQ(scene.ObjectList.size(), 1u);
  return scene.ObjectList.front();
}

std::vector<int> ModelTypes(const ModelObject& object) {
  std::vector<int> types;
  for (const SkeletonSegment& s : object.Segments) types.push_back(s.ModelType);
  return types;
}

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
       EXPECT_EQ(ModelTypes(object), (std::vector<int>{4, 1, 6}));
       ASSERT_EQ(object.Groups.size(), 2u);
       EXPECT_EQ(object.Groups[0].SegmentIndices, std::vector<int>{0});
       EXPECT_EQ(object.Groups[1].SegmentIndices, (std::vector<int>{1, 2}));
     }},
    {"SegmentOutsideAnyGroupIsKeptButNotListed", std::string("Model 5\nObject\n") + kUnitSegment,
     [](const Scene& scene, const DocumentState&) {
       const ModelObject& object = Only(scene);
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
       ASSERT_FALSE(object.Segments.empty());
       EXPECT_EQ(object.Segments.back().SegmentLength, 1.0);
       EXPECT_EQ(object.Groups.at(0).SegmentIndices.size(), object.Segments.size());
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

// --- Files -------------------------------------------------------------------

// A scene with one object that a failed read must leave exactly as it was.
struct KnownState {
  Scene scene;
  DocumentState document;
  KnownState() {
    ModelObject& object = scene.AppendObject();
    object.Color = {0.1f, 0.2f, 0.3f, 0.4f};
    object.Groups.emplace_back();
    document.Sketch.StrokeSegments = {kStaleEdge};
    document.Selection.SelectedGroup = 4;
  }
  void ExpectUnchanged() const {
    ASSERT_EQ(scene.ObjectList.size(), 1u);
    EXPECT_EQ(scene.CurrentObject, &scene.ObjectList.front());
    EXPECT_EQ(scene.ObjectList.front().Color, (Color4{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(scene.ObjectList.front().Groups.size(), 1u);
    EXPECT_EQ(document.Sketch.StrokeSegments.size(), 1u);
    EXPECT_EQ(document.Selection.SelectedGroup, 4);
  }
};

struct UnreadableCase {
  const char* name;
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
       testing::WriteFile(path, std::string("Object\nGroup\n\0Object\n", 21));
       return path;
     }},
    {"SavedArchive",
     [](const TempFolder& folder) {
       TwoObjectScene built;
       BuildTwoObjectScene(built);
       const std::string path = folder.File("saved.skt");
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
  ASSERT_EQ(ReadSkeletonText(folder.File("empty.skt"), state.scene, state.document), 0);
  EXPECT_TRUE(state.scene.ObjectList.empty());
  EXPECT_EQ(state.scene.CurrentObject, nullptr);
}

}  // namespace
}  // namespace brisel
