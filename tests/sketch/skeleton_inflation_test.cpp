/*
 * Checks how joints and strokes become skeleton segments. An edge list of joint id pairs is
 * resolved to joints, and the resulting segments are appended to the object while their positions
 * are recorded in its last group, which becomes the selected one. Building empties the edge list,
 * so a further build needs it filled again. The camera's view supplies each segment's orientation,
 * and the sketch flags choose sign, depth offset and replacement. Strokes take a shorter path
 * without an edge list, and the last test runs the whole chain from outline to segments.
 */
#include "sketch/skeleton_inflation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/skeleton_segment.h"
#include "sketch/helpers.h"
#include "support/geometry_matchers.h"
#include "support/model_builders.h"
#include "support/notice_texts.h"

namespace brisel {
namespace {

using testing::MakeJoint;
using testing::PointNear;

// Can be this tight because the turned view holds only 0, 1 and -1, which float stores exactly.
constexpr double kTolerance = 1e-12;

// A quarter turn about y: the view maps (x, y, z) to (z, y, -x).
void TurnViewAboutY(CameraState& camera) {
  // Elements are stored column by column: index 8 is row 0 of column 2 and feeds z into x, and
  // index 2 is row 2 of column 0 and feeds -x into z. The point (1, 0, 0) thus becomes (0, 0, -1).
  camera.ViewRotation = Matrix4::Identity();
  camera.ViewRotation[0] = camera.ViewRotation[10] = 0.0f;
  camera.ViewRotation[8] = 1.0f;
  camera.ViewRotation[2] = -1.0f;
  // The inverse is a separate field and has to be set along with the view. It maps (x, y, z) to
  // (-z, y, x), which takes (0, 0, -1) back to (1, 0, 0).
  camera.InverseViewRotation = Matrix4::Identity();
  camera.InverseViewRotation[0] = camera.InverseViewRotation[10] = 0.0f;
  camera.InverseViewRotation[8] = -1.0f;
  camera.InverseViewRotation[2] = 1.0f;
}

// An object with the given groups, joints 0 ... n-1 and the edges between
// consecutive ones.
ModelObject ChainObject(int groups, const std::vector<ConvPoint>& joints) {
  ModelObject object;
  object.Groups.resize(static_cast<std::size_t>(groups));
  testing::AddJoints(object, joints);
  // Written as k + 1 < size because size - 1 would wrap around for an empty list.
  for (std::size_t k = 0; k + 1 < joints.size(); ++k) {
    // Edges are stored flat as pairs of ids, so joints 7, 8 and 9 give 7, 8, 8, 9.
    object.SkeletonGraph.EdgeList.push_back(joints[k].Id);
    object.SkeletonGraph.EdgeList.push_back(joints[k + 1].Id);
  }
  return object;
}

// Ids differ from indices, and kinds and radii differ from joint to joint, so a swapped end or an
// index used as an id shows up in the checks.
std::vector<ConvPoint> ThreeJoints() {
  return {MakeJoint(Terminal, 7, {0, 0, 0}, 0.5), MakeJoint(Sleeve, 8, {2, 0, 0}, 0.75),
          MakeJoint(Junction, 9, {2, 3, 0}, 1.0)};
}

TEST(BuildSkeletonSegmentsTest, SegmentsTakeTheJointsAndTheView) {
  ModelObject object = ChainObject(2, ThreeJoints());
  DocumentState document;
  TurnViewAboutY(document.Camera);
  BuildSkeletonSegments(object, document);

  ASSERT_EQ(object.Segments.size(), 2u);
  EXPECT_EQ(document.Selection.SelectedGroup, 1);
  // The second edge, from joint 8 to joint 9, so the ends must come from the matching pair in the
  // list.
  const SkeletonSegment& s = object.Segments[1];
  EXPECT_THAT(s.PointA, PointNear({2, 0, 0}, kTolerance));
  EXPECT_THAT(s.PointB, PointNear({2, 3, 0}, kTolerance));
  EXPECT_EQ(s.RadiusA, 0.75);
  EXPECT_EQ(s.RadiusB, 1.0);
  EXPECT_EQ(s.EndKindA, Sleeve);
  EXPECT_EQ(s.EndKindB, Junction);
  EXPECT_EQ(s.EndIdA, 8);
  EXPECT_EQ(s.EndIdB, 9);
  EXPECT_EQ(s.GroupIndex, 1);
  EXPECT_EQ(s.Sign, 1.0);
  // The segment takes over the view rotation in force when it is built.
  EXPECT_EQ(s.SegmentRotation, document.Camera.ViewRotation);
  // The viewing direction in object space, as seen through the turned view.
  EXPECT_THAT(s.Orientation, PointNear({-1, 0, 0}, kTolerance));
  EXPECT_THAT(s.Axis, PointNear({0, 1, 0}, kTolerance));
  EXPECT_NEAR(s.SegmentLength, 3.0, kTolerance);

  // The helper gets the same ends, radii and kinds but not the turned view, and the norms must
  // still match exactly.
  SkeletonSegment reference = testing::MakeSegment({2, 0, 0}, {2, 3, 0}, 0.75, 1.0, Sleeve, Junction);
  EXPECT_EQ(s.NormA, reference.NormA);
  EXPECT_EQ(s.NormB, reference.NormB);
  EXPECT_EQ(s.NormMid, reference.NormMid);
  EXPECT_EQ(s.S, 500.0);
  EXPECT_EQ(s.ModelType, kModelCircular);
  EXPECT_TRUE(object.SkeletonGraph.EdgeList.empty());
}

// Subtraction is carried by Sign alone; the joints keep their positive radii and their positions.
TEST(BuildSkeletonSegmentsTest, NegativeSketchMakesSubtractingSegments) {
  ModelObject object = ChainObject(1, ThreeJoints());
  DocumentState document;
  document.Sketch.NegativeSketch = true;
  BuildSkeletonSegments(object, document);
  ASSERT_EQ(object.Segments.size(), 2u);
  for (const SkeletonSegment& s : object.Segments) EXPECT_EQ(s.Sign, -1.0);
  EXPECT_EQ(object.Joints[1].Radius, 0.75);
  EXPECT_THAT(object.Joints[1].Position, PointNear({2, 0, 0}, kTolerance));
}

// Built tells whether a segment of this length between these end kinds is expected to survive.
struct ShortCase {
  std::string Name;
  int KindA;
  int KindB;
  double Length;
  bool Built;
};

class ShortSegmentTest : public ::testing::TestWithParam<ShortCase> {};

// A short segment is dropped when either end is a Terminal: 0.005 is too short and 0.02 long
// enough. Without a Terminal even zero length is built. The group's index list is checked too,
// since an index left for a dropped segment would point at nothing.
TEST_P(ShortSegmentTest, ShortSegmentsAtAnEarAreDropped) {
  const ShortCase& c = GetParam();
  ModelObject object = ChainObject(
      1, {MakeJoint(c.KindA, 1, {1, 1, 1}, 0.5), MakeJoint(c.KindB, 2, {1 + c.Length, 1, 1}, 0.5)});
  DocumentState document;
  BuildSkeletonSegments(object, document);
  EXPECT_EQ(object.Segments.size(), c.Built ? 1u : 0u);
  EXPECT_EQ(object.Groups[0].SegmentIndices.size(), c.Built ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShortSegmentTest,
                         ::testing::Values(ShortCase{"TerminalAtA", Terminal, Sleeve, 0.005, false},
                                           ShortCase{"TerminalAtB", Junction, Terminal, 0.005, false},
                                           ShortCase{"TwoTerminals", Terminal, Terminal, 0.0, false},
                                           ShortCase{"LongEnoughTerminal", Terminal, Sleeve, 0.02, true},
                                           ShortCase{"ShortWithoutTerminal", Sleeve, Junction, 0.005, true},
                                           ShortCase{"ZeroLengthWithoutTerminal", Sleeve, Sleeve, 0.0, true}),
                         [](const ::testing::TestParamInfo<ShortCase>& info) { return info.param.Name; });

TEST(BuildSkeletonSegmentsTest, FirstOutlineCountsFromZero) {
  ModelObject object = ChainObject(1, ThreeJoints());
  DocumentState document;
  BuildSkeletonSegments(object, document);
  EXPECT_EQ(object.Groups[0].SegmentIndices, (std::vector<int>{0, 1}));
}

TEST(BuildSkeletonSegmentsTest, SecondOutlineFollowsTheFirst) {
  ModelObject object = ChainObject(2, ThreeJoints());
  // The indices and the three placeholder segments agree here, so the new pair follows at 3 and 4.
  object.Groups[0].SegmentIndices = {0, 1, 2};
  object.Segments.resize(3);
  DocumentState document;
  BuildSkeletonSegments(object, document);
  EXPECT_EQ(object.Groups[1].SegmentIndices, (std::vector<int>{3, 4}));
  EXPECT_EQ(object.Segments[3].EndIdA, 7);
}

TEST(BuildSkeletonSegmentsTest, IndicesAreThePositionsTheSegmentsGet) {
  // An edit appended segments after the first group's: the new group's
  // indices must point at its own segments, not at those.
  ModelObject object = ChainObject(2, ThreeJoints());
  object.Groups[0].SegmentIndices = {0, 1, 2};
  // Two segments more than the first group lists. Counting listed indices would give 3 and 4,
  // while the new segments really land at 5 and 6.
  object.Segments.resize(5);
  DocumentState document;
  BuildSkeletonSegments(object, document);
  ASSERT_EQ(object.Segments.size(), 7u);
  EXPECT_EQ(object.Groups[1].SegmentIndices, (std::vector<int>{5, 6}));
  EXPECT_EQ(object.Segments[5].EndIdA, 7);
  EXPECT_EQ(object.Segments[6].EndIdA, 8);
}

TEST(BuildSkeletonSegmentsTest, InnerContourReplacesTheGroupsSegments) {
  ModelObject object = ChainObject(2, ThreeJoints());
  // Copied before the first build, which empties the list.
  const std::vector<int> edges = object.SkeletonGraph.EdgeList;
  // Listed without any segments behind them, so the first build still puts the second group's
  // segments at 0 and 1.
  object.Groups[0].SegmentIndices = {0, 1};
  DocumentState document;
  BuildSkeletonSegments(object, document);
  ASSERT_EQ(object.Groups[1].SegmentIndices, (std::vector<int>{0, 1}));

  document.Sketch.SketchInnerPart = true;
  // Both passes must end the same way: two segments in front, as many as the first group lists,
  // and the new pair at 2 and 3. A second pass that only appended would end with six.
  for (int pass = 0; pass < 2; ++pass) {
    object.SkeletonGraph.EdgeList = edges;
    BuildSkeletonSegments(object, document);
    // The first group's segments 0 and 1 are gone too: Segments is cut
    // back to where the last group begins.
    ASSERT_EQ(object.Segments.size(), 4u);
    EXPECT_EQ(object.Groups[1].SegmentIndices, (std::vector<int>{2, 3}));
    EXPECT_EQ(object.Segments[2].EndIdA, 7);
  }
}

TEST(BuildSkeletonSegmentsTest, AttachedComponentsMoveTheSegmentEndsToTheHitDepth) {
  ModelObject object = ChainObject(1, ThreeJoints());
  DocumentState document;
  TurnViewAboutY(document.Camera);
  document.Sketch.AttachComponents = true;
  // Seen through the view, (1, 0, 0) lies at depth -1; back in object space
  // that depth is the offset (1, 0, 0).
  document.Sketch.HitPoint = {1, 0, 0};
  // The offset is added to both ends, so x goes from 0 to 1 and from 2 to 3. It applies to the
  // segments only, and the joints stay where they were.
  BuildSkeletonSegments(object, document);
  ASSERT_EQ(object.Segments.size(), 2u);
  EXPECT_THAT(object.Segments[0].PointA, PointNear({1, 0, 0}, kTolerance));
  EXPECT_THAT(object.Segments[0].PointB, PointNear({3, 0, 0}, kTolerance));
  EXPECT_THAT(object.Joints[0].Position, PointNear({0, 0, 0}, kTolerance));
}

TEST(BuildSkeletonSegmentsTest, WithoutGroupsOnlyTheEdgesAreEmptied) {
  ModelObject object = ChainObject(0, ThreeJoints());
  DocumentState document;
  // Preset to a value that must survive, showing that no group is selected when there is none.
  document.Selection.SelectedGroup = 4;
  BuildSkeletonSegments(object, document);
  EXPECT_TRUE(object.Segments.empty());
  EXPECT_TRUE(object.SkeletonGraph.EdgeList.empty());
  EXPECT_EQ(document.Selection.SelectedGroup, 4);
}

TEST(ConvertSketchLineTest, StrokeBecomesAChainOfThinSegments) {
  ModelObject object;
  object.Groups.resize(2);
  object.Groups[0].SegmentIndices = {0};
  object.Segments.resize(2);  // one more than the first group knows of
  DocumentState document;
  TurnViewAboutY(document.Camera);
  // Each piece starts where the previous one ends, and the points are in view coordinates, to be
  // taken back through the inverse view.
  document.Sketch.StrokeSegments = {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 2, 0}}, {{1, 2, 0}, {0, 2, 1}}};
  ConvertSketchLine(object, document);

  ASSERT_EQ(object.Segments.size(), 5u);
  EXPECT_EQ(object.Groups[1].SegmentIndices, (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(document.Selection.SelectedGroup, 1);
  // Only the outer ends of the chain are Junction; where two pieces meet, both sides are Sleeve.
  const std::vector<std::pair<int, int>> kinds{{Junction, Sleeve}, {Sleeve, Sleeve}, {Sleeve, Junction}};
  for (std::size_t i = 0; i < 3; ++i) {
    const SkeletonSegment& s = object.Segments[2 + i];
    EXPECT_EQ(s.EndKindA, kinds[i].first) << i;
    EXPECT_EQ(s.EndKindB, kinds[i].second) << i;
    EXPECT_EQ(s.RadiusA, 0.2);
    EXPECT_EQ(s.RadiusB, 0.2);
    EXPECT_THAT(s.Orientation, PointNear({-1, 0, 0}, kTolerance));
  }
  // (1, 2, 0) -> (0, 2, 1) seen back through the view: (0, 2, 1) -> (-1, 2, 0).
  const SkeletonSegment& last = object.Segments[4];
  EXPECT_THAT(last.PointA, PointNear({0, 2, 1}, kTolerance));
  EXPECT_THAT(last.PointB, PointNear({-1, 2, 0}, kTolerance));
  EXPECT_NEAR(last.SegmentLength, std::sqrt(2.0), kTolerance);
  const SkeletonSegment reference =
      testing::MakeSegment(last.PointA, last.PointB, 0.2, 0.2, Sleeve, Junction);
  EXPECT_EQ(last.NormA, reference.NormA);
  EXPECT_EQ(last.NormMid, reference.NormMid);

  // The stroke's points do not become joints. A single joint with id 0 at the origin is all that
  // is added, and its radius of 1 is unrelated to the 0.2 of the segments.
  ASSERT_EQ(object.Joints.size(), 1u);
  EXPECT_EQ(object.Joints[0].Id, 0);
  EXPECT_EQ(object.Joints[0].Radius, 1.0);
  EXPECT_THAT(object.Joints[0].Position, PointNear({0, 0, 0}, kTolerance));
  EXPECT_TRUE(document.Sketch.OutlineDone);
}

// The only piece is first and last at once, so both end rules apply to it. With the default view
// the orientation stays (0, 0, 1).
TEST(ConvertSketchLineTest, SingleSegmentIsJunctionAtBothEnds) {
  ModelObject object;
  object.Groups.resize(1);
  DocumentState document;
  document.Sketch.StrokeSegments = {{{0, 0, 0}, {1, 0, 0}}};
  ConvertSketchLine(object, document);
  ASSERT_EQ(object.Segments.size(), 1u);
  EXPECT_EQ(object.Segments[0].EndKindA, Junction);
  EXPECT_EQ(object.Segments[0].EndKindB, Junction);
  EXPECT_THAT(object.Segments[0].Orientation, PointNear({0, 0, 1}, kTolerance));
  EXPECT_EQ(object.Groups[0].SegmentIndices, std::vector<int>{0});
}

// The rhombus outline through the real triangulation: Delaunay cuts it along
// the short diagonal into two ears.
TEST(TriangulateCommandTest, TriangulatesThenExtractsTheCurrentObject) {
  Scene scene;
  ModelObject& object = scene.AppendObject();
  // Segments are recorded in the last group, so the object needs one before the command runs.
  object.Groups.emplace_back();
  DocumentState document;
  // Points are flat x, y pairs and segments flat pairs of point indices, the last of which closes
  // the outline. Cutting along the long diagonal instead would give triangles whose circumcircles,
  // of radius 2.5, contain the fourth corner.
  document.Triangulation.Input.Points = {-2, 0, 0, -1, 2, 0, 0, 1};
  document.Triangulation.Input.Segments = {0, 1, 1, 2, 2, 3, 3, 0};
  Notices notices;
  TriangulateCommand(scene, document, notices);

  EXPECT_TRUE(notices.Empty());
  EXPECT_TRUE(document.Sketch.OutlineDone);
  ASSERT_EQ(object.Joints.size(), 2u);
  for (const ConvPoint& joint : object.Joints) {
    EXPECT_EQ(joint.Kind, Terminal);
    // Joints sit at the circumcentres. For the corners (-2, 0), (0, -1) and (0, 1) the centre is
    // (-0.75, 0), at distance 1.25 from each. The other ear mirrors it, which makes the segment
    // 1.5 long.
    EXPECT_NEAR(joint.Radius, 1.25, 1e-9);
    // The absolute value leaves open which of the two triangles comes first.
    EXPECT_NEAR(std::abs(joint.Position.x), 0.75, 1e-9);
  }
  ASSERT_EQ(object.Segments.size(), 1u);
  EXPECT_NEAR(object.Segments[0].SegmentLength, 1.5, 1e-9);
  EXPECT_EQ(object.Groups[0].SegmentIndices, std::vector<int>{0});

  // A failed triangulation keeps the last one; extracting it again adds its
  // joints once more but, its graph walked already, no segment.
  document.Triangulation.Input.Points = {0, 0, 1, 0};
  // Two points and one segment enclose no area, so there is nothing to triangulate.
  document.Triangulation.Input.Segments = {0, 1};
  TriangulateCommand(scene, document, notices);
  EXPECT_EQ(testing::MessagesOf(notices).size(), 1u);
  // The flag was true after the first run, so the failed run has to reset it.
  EXPECT_FALSE(document.Sketch.OutlineDone);
  EXPECT_EQ(object.Joints.size(), 4u);
  EXPECT_EQ(object.Segments.size(), 1u);
}

}  // namespace
}  // namespace brisel
