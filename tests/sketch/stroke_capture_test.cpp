/*
 * Feeds pixel positions to the stroke sampler and checks the sketch, scene and triangulation state
 * that results. The tracker holds the last accepted point and direction, against which the next
 * move is judged. Releasing a stroke of three points or more turns its segments into a group of an
 * object and, unless a line is being sketched, into triangles. The fixture carries tracker, scene
 * and document through a whole test, so a second stroke meets what the first one left. The
 * remaining tests call the frame builder, the input builder and the sketch commands directly.
 */
#include "sketch/stroke_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/document_state.h"
#include "core/matrix.h"
#include "core/scene.h"
#include "support/notice_texts.h"

namespace brisel {
namespace {

// 64 pixels per unit on a 1024 x 1024 client: every pixel is an exact binary
// fraction of a unit, so distances at the thresholds are exact.
constexpr int kCentre = 512;
constexpr double kPixelsPerUnit = 64.0;

StrokeTracker Tracker() {
  StrokeTracker tracker;
  tracker.Metrics = {1024, 1024, kPixelsPerUnit, kPixelsPerUnit};
  return tracker;
}

// The pixel of a sketch-plane point given in pixel units (dx right, dy up).
std::pair<int, int> Pixel(int dx, int dy) { return {kCentre + dx, kCentre - dy}; }

double Unit(int pixels) { return pixels / kPixelsPerUnit; }

// A rotation by 90 degrees about the x axis and its inverse.
Matrix4 RotationAboutX(bool inverse) {
  // Entries 5 and 10 take the cosine, 0, and entries 6 and 9 the sine with opposite signs. Written
  // as constants they are exact, which a computed cosine of 90 degrees is not. With s = 1 a point
  // (0, y, 0) turns into (0, 0, y).
  Matrix4 m = Matrix4::Identity();
  const float s = inverse ? -1.0f : 1.0f;
  m[5] = 0.0f;
  m[10] = 0.0f;
  m[6] = s;   // row 2, column 1
  m[9] = -s;  // row 1, column 2
  return m;
}

struct SampleCase {
  const char* Name;
  int DirectionX, DirectionY;  // LastStrokeDirection in pixels
  int MoveX, MoveY;            // the move from LastWorldPoint in pixels
  double ViewScale;
  bool Accepted;
};
void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.Name; }

class SampleAcceptanceTest : public ::testing::TestWithParam<SampleCase> {};

TEST_P(SampleAcceptanceTest, FollowsTheDistanceAndTurnThresholds) {
  const SampleCase& sample = GetParam();
  StrokeTracker tracker = Tracker();
  tracker.LastStrokeDirection = {Unit(sample.DirectionX), Unit(sample.DirectionY), 0.0};
  DocumentState document;
  document.Camera.ViewScale = sample.ViewScale;
  const auto [x, y] = Pixel(sample.MoveX, sample.MoveY);
  EXPECT_EQ(AddStrokeSample(tracker, document, x, y), sample.Accepted);
  // Zooming in shrinks the step in the plane: 12 pixels at scale 2 are 0.09375 unit, below 0.1,
  // while 64 pixels are 0.5 and pass. The scales used are 1 and 2, so the division is exact and
  // EXPECT_EQ can compare the points.
  const Point3D c{Unit(sample.MoveX) / sample.ViewScale, Unit(sample.MoveY) / sample.ViewScale, 0.0};
  if (sample.Accepted) {
    ASSERT_EQ(document.Sketch.StrokePoints.size(), 1u);
    EXPECT_EQ(document.Sketch.StrokePoints[0].x, c.x);
    EXPECT_EQ(document.Sketch.StrokePoints[0].y, c.y);
    EXPECT_TRUE(document.Sketch.StrokeSegments.empty()) << "the first sample of a stroke starts no segment";
    EXPECT_EQ(tracker.LastWorldPoint.x, c.x);
    EXPECT_EQ(tracker.LastStrokeDirection.y, c.y);
    EXPECT_TRUE(document.Sketch.RedrawEnabled);
  } else {
    // A refused move must leave the tracker as it was. If it shifted the last point, a drag of one
    // pixel at a time could not add up to a full step.
    EXPECT_TRUE(document.Sketch.StrokePoints.empty());
    EXPECT_EQ(tracker.LastWorldPoint.x, 0.0);
    EXPECT_EQ(tracker.LastStrokeDirection.x, Unit(sample.DirectionX));
    EXPECT_FALSE(document.Sketch.RedrawEnabled);
  }
}

// 0.1 unit is 6.4 pixels, 0.5 unit 32 pixels; 0.349 rad is 20 degrees.
INSTANTIATE_TEST_SUITE_P(Cases, SampleAcceptanceTest,
                         ::testing::Values(SampleCase{"NoDirectionShortStep", 0, 0, 6, 0, 1.0, false},
                                           SampleCase{"NoDirectionStep", 0, 0, 7, 0, 1.0, true},
                                           SampleCase{"StraightStep", 1, 0, 7, 0, 1.0, false},
                                           SampleCase{"StraightLongStep", 1, 0, 32, 0, 1.0, true},
                                           SampleCase{"StraightAlmostLongStep", 1, 0, 31, 0, 1.0, false},
                                           SampleCase{"QuarterTurn", 1, 0, 0, 7, 1.0, true},
                                           SampleCase{"QuarterTurnShortStep", 1, 0, 0, 6, 1.0, false},
                                           SampleCase{"TurnOf23Degrees", 1, 0, 7, 3, 1.0, true},
                                           SampleCase{"TurnOf16Degrees", 1, 0, 7, 2, 1.0, false},
                                           SampleCase{"Reversal", 1, 0, -7, 0, 1.0, true},
                                           SampleCase{"NoMove", 1, 0, 0, 0, 1.0, false},
                                           SampleCase{"ZoomedInStepIsShorter", 0, 1, 12, 0, 2.0, false},
                                           SampleCase{"ZoomedInLongStep", 0, 1, 64, 0, 2.0, true}),
                         [](const ::testing::TestParamInfo<SampleCase>& testInfo) {
                           return std::string(testInfo.param.Name);
                         });

class StrokeTest : public ::testing::Test {
 protected:
  void Move(int dx, int dy) {
    const auto [x, y] = Pixel(dx, dy);
    AddStrokeSample(tracker_, document_, x, y);
  }
  // The release position can itself become the stroke's last point: a move to one place and a
  // release at another make a stroke of two points.
  void Release(int dx, int dy) {
    const auto [x, y] = Pixel(dx, dy);
    FinishStroke(tracker_, scene_, document_, notices_, progress_, x, y);
  }
  // A stroke through the given pixel points (each far enough from the last
  // to be taken), released at the last one.
  void Stroke(const std::vector<std::pair<int, int>>& points) {
    for (std::size_t i = 0; i + 1 < points.size(); ++i) Move(points[i].first, points[i].second);
    Release(points.back().first, points.back().second);
  }

  // The tracker would otherwise start at the origin, and a stroke beginning at (0, 0) would lose
  // its first point as a step of length zero.
  StrokeTest() { tracker_.LastWorldPoint = {-10.0, -10.0, 0.0}; }  // far from every stroke below

  StrokeTracker tracker_ = Tracker();
  Scene scene_;
  DocumentState document_;
  Notices notices_;
  ProgressSource progress_;
};

// The drag keeps its direction, so after the first sample the 0.5 unit rule decides. The first
// sample falls on pixel 7, the first whole pixel past 6.4, then come 7 + 32 = 39 and 39 + 32 = 71.
// The next would be 103, beyond the end at 80.
TEST_F(StrokeTest, StraightSlowDragIsSampledEveryHalfUnit) {
  tracker_.LastWorldPoint = {};
  for (int x = 1; x <= 80; ++x) Move(x, 0);
  const std::vector<Point3D>& points = document_.Sketch.StrokePoints;
  ASSERT_EQ(points.size(), 3u);
  // The first sample has no direction to keep, so 0.1 suffices.
  EXPECT_EQ(points[0].x, Unit(7));
  EXPECT_EQ(points[1].x, Unit(39));
  EXPECT_EQ(points[2].x, Unit(71));
  const std::vector<GroupEdge>& segments = document_.Sketch.StrokeSegments;
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_EQ(segments[0].From.x, Unit(7));
  EXPECT_EQ(segments[0].To.x, Unit(39));
  EXPECT_EQ(segments[1].To.x, Unit(71));
}

TEST_F(StrokeTest, TurningDragIsSampledEveryTenthOfAUnit) {
  // A staircase of 7-pixel steps turns by 90 degrees at every step.
  int x = 0, y = 0;
  // The first move is a long step from the fixture's far starting point. The nine after it are
  // 0.109 unit each, above 0.1 but well below 0.5, so it is the turn that gets them accepted.
  for (int step = 0; step < 10; ++step) {
    (step % 2 == 0 ? x : y) += 7;
    Move(x, y);
  }
  EXPECT_EQ(document_.Sketch.StrokePoints.size(), 10u);
  EXPECT_EQ(document_.Sketch.StrokeSegments.size(), 9u);
}

TEST_F(StrokeTest, NewStrokeIsJudgedAgainstTheLastStrokesEnd) {
  Stroke({{0, 40}, {40, 40}, {40, 0}});  // ends at (40, 0)
  ASSERT_EQ(scene_.ObjectList.size(), 1u);
  // Clears the working strokes but is given no tracker, so the end at (40, 0) stays the reference
  // point for the next stroke.
  SketchCommand(document_);
  // Moves that stay within 0.1 (6.4 pixels) of the last stroke's end take no sample.
  for (int dx = -6; dx <= 6; ++dx) Move(40 + dx, 2);
  EXPECT_TRUE(document_.Sketch.StrokePoints.empty());
  Release(46, 2);
  EXPECT_TRUE(document_.Sketch.StrokeSegments.empty());
  EXPECT_EQ(scene_.ObjectList.size(), 1u);
}

TEST_F(StrokeTest, StrokeOfTwoPointsIsDiscardedButItsSegmentsStay) {
  // Two points enclose no area, so no object is made. The segments are written even so, and the
  // tracker still moves on to the release point.
  Move(0, 40);
  Release(40, 40);
  EXPECT_TRUE(document_.Sketch.StrokePoints.empty());
  ASSERT_EQ(document_.Sketch.StrokeSegments.size(), 2u);
  EXPECT_EQ(document_.Sketch.StrokeSegments[0].To.x, Unit(40));  // to the release point
  EXPECT_EQ(document_.Sketch.StrokeSegments[1].To.x, 0.0);       // closing, back to the first
  EXPECT_EQ(tracker_.LastWorldPoint.x, Unit(40));
  EXPECT_TRUE(scene_.ObjectList.empty());
  EXPECT_TRUE(document_.Sketch.NewObjectPending);
  EXPECT_TRUE(testing::MessagesOf(notices_).empty());
}

TEST_F(StrokeTest, StrokeOfThreePointsBecomesAnObjectWithAGroupAndIsTriangulated) {
  Stroke({{0, 0}, {64, 0}, {0, 64}});
  EXPECT_TRUE(testing::MessagesOf(notices_).empty());
  ASSERT_EQ(scene_.ObjectList.size(), 1u);
  ASSERT_NE(scene_.CurrentObject, nullptr);
  EXPECT_FALSE(document_.Sketch.NewObjectPending);
  const ModelObject& object = *scene_.CurrentObject;
  ASSERT_EQ(object.Groups.size(), 1u);
  EXPECT_EQ(document_.Selection.SelectedGroup, 0);
  const SkeletonGroup& group = object.Groups[0];
  EXPECT_EQ(group.ContourStarts, std::vector<int>{0});
  EXPECT_TRUE(group.HasFrame);
  ASSERT_EQ(group.OutlineEdges.size(), 3u);
  EXPECT_EQ(group.OutlineEdges[2].To.x, 0.0);  // closed back to the first point

  const TriangulationInput& input = document_.Triangulation.Input;
  EXPECT_EQ(input.Points, (std::vector<double>{0, 0, 1, 0, 0, 1}));
  EXPECT_EQ(input.Segments, (std::vector<int>{0, 1, 1, 2, 2, 0}));
  EXPECT_TRUE(input.Holes.empty());
  // One triangle without neighbours: triangulated, but no skeleton.
  ASSERT_EQ(document_.Triangulation.OutlineTriangles.size(), 1u);
  EXPECT_EQ(document_.Triangulation.OutlineTriangles[0].Kind, kKindNone);
  EXPECT_TRUE(document_.Sketch.OutlineDone);
  EXPECT_TRUE(object.Segments.empty());
  EXPECT_TRUE(document_.Display.SurfaceShown);
}

// The strip is 4 units long and 0.5 high. Its ten corners give eight triangles joined in a chain,
// which yields the joints and segments that a single triangle lacks. The short sides are 32
// pixels, exactly the length at which a straight step is accepted.
TEST_F(StrokeTest, LongOutlineBecomesAPolygonizedComponent) {
  Stroke({{0, 0}, {64, 0}, {128, 0}, {192, 0}, {256, 0}, {256, 32}, {192, 32}, {128, 32}, {64, 32}, {0, 32}});
  EXPECT_TRUE(testing::MessagesOf(notices_).empty());
  ASSERT_NE(scene_.CurrentObject, nullptr);
  const ModelObject& object = *scene_.CurrentObject;
  EXPECT_FALSE(object.Joints.empty());
  EXPECT_FALSE(object.Segments.empty());
  EXPECT_EQ(object.Groups[0].SegmentIndices.size(), object.Segments.size());
  EXPECT_FALSE(object.Mesh.Indices.empty());
  EXPECT_TRUE(document_.Display.SurfaceShown);
}

TEST_F(StrokeTest, SketchLineBuildsTheGroupButIsNotTriangulated) {
  document_.Sketch.SketchLine = true;
  Stroke({{0, 0}, {64, 0}, {64, 64}});
  ASSERT_EQ(document_.Sketch.StrokeSegments.size(), 2u) << "no closing segment";
  ASSERT_NE(scene_.CurrentObject, nullptr);
  const ModelObject& object = *scene_.CurrentObject;
  ASSERT_EQ(object.Groups.size(), 1u);
  EXPECT_EQ(object.Groups[0].OutlineEdges.size(), 2u);
  EXPECT_TRUE(object.Groups[0].HasFrame);
  // The input is still built, and closed: three segments for three points, although the stroke has
  // two. What the flag leaves out is the triangulation.
  EXPECT_EQ(document_.Triangulation.Input.NumberOfPoints(), 3);
  EXPECT_EQ(document_.Triangulation.Input.NumberOfSegments(), 3);
  EXPECT_TRUE(document_.Triangulation.OutlineTriangles.empty());
  EXPECT_TRUE(object.SkeletonGraph.Nodes.empty());
  EXPECT_EQ(object.JointIdCounter, 0);
  EXPECT_EQ(object.Segments.size(), 2u);  // one per stroke segment
}

TEST_F(StrokeTest, InnerContourIsTriangulatedAsAHoleOfTheSelectedGroup) {
  Stroke({{0, 0}, {256, 0}, {256, 256}, {0, 256}});
  ASSERT_NE(scene_.CurrentObject, nullptr);
  SketchInnerPartCommand(document_);
  Stroke({{64, 64}, {192, 64}, {192, 192}, {64, 192}});

  ASSERT_EQ(scene_.ObjectList.size(), 1u);
  const ModelObject& object = *scene_.CurrentObject;
  ASSERT_EQ(object.Groups.size(), 1u);
  const SkeletonGroup& group = object.Groups[0];
  EXPECT_EQ(group.ContourStarts, (std::vector<int>{0, 4}));
  EXPECT_EQ(group.OutlineEdges.size(), 8u);

  const TriangulationInput& input = document_.Triangulation.Input;
  // Both contours share one point list: points 0 to 3 are the outer square and 4 to 7 the inner
  // one, and each closes on its own first point. A point inside the inner contour, here its centre
  // (2, 2), marks the hole.
  EXPECT_EQ(input.Points, (std::vector<double>{0, 0, 4, 0, 4, 4, 0, 4, 1, 1, 3, 1, 3, 3, 1, 3}));
  EXPECT_EQ(input.Segments, (std::vector<int>{0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6, 6, 7, 7, 4}));
  EXPECT_EQ(input.Holes, (std::vector<double>{2, 2}));

  double area = 0.0;
  // Half the cross product of two sides is a triangle's area, and abs makes the order of the
  // corners irrelevant. The outer square covers 16 and the hole 4, so 12 must remain.
  for (const TriangleRecord& t : document_.Triangulation.OutlineTriangles) {
    area += std::abs(0.5 * ((t.Vertices[1].x - t.Vertices[0].x) * (t.Vertices[2].y - t.Vertices[0].y) -
                            (t.Vertices[2].x - t.Vertices[0].x) * (t.Vertices[1].y - t.Vertices[0].y)));
  }
  EXPECT_DOUBLE_EQ(area, 12.0);
  EXPECT_TRUE(testing::MessagesOf(notices_).empty());
}

TEST_F(StrokeTest, InnerPartWithoutAGroupStartsAGroupOfItsOwn) {
  Stroke({{0, 0}, {256, 0}, {256, 256}, {0, 256}});
  SketchInnerPartCommand(document_);
  NewObjectCommand(document_);  // keeps the stroke segments while inner-part sketching is on
  // Had the command switched inner-part sketching off, the stroke below would take the ordinary
  // path and the test would prove nothing.
  ASSERT_TRUE(document_.Sketch.SketchInnerPart);
  Stroke({{512, 0}, {640, 0}, {640, 128}});

  ASSERT_EQ(scene_.ObjectList.size(), 2u);
  const ModelObject& object = *scene_.CurrentObject;
  ASSERT_EQ(object.Groups.size(), 1u);
  EXPECT_EQ(object.Groups[0].ContourStarts, std::vector<int>{0});
  ASSERT_EQ(document_.Sketch.StrokeSegments.size(), 3u) << "the first object's outline is not part of it";
  EXPECT_EQ(object.Groups[0].OutlineEdges.size(), 3u);
  EXPECT_EQ(object.Groups[0].OutlineEdges[0].From.x, Unit(512));
  EXPECT_EQ(document_.Triangulation.Input.NumberOfPoints(), 3);
  EXPECT_TRUE(document_.Triangulation.Input.Holes.empty());
}

TEST_F(StrokeTest, AttachedOutlineLiesAtThePickedDepth) {
  document_.Camera.ViewRotation = RotationAboutX(false);
  document_.Camera.InverseViewRotation = RotationAboutX(true);
  // The x and y parts are subtracted from the stroke's points. The depth of 3 must not show up,
  // since the picked point alone sets the depth.
  document_.Camera.PanOffset = {0.5f, -0.25f, 3.0f};
  document_.Sketch.AttachComponents = true;
  document_.Sketch.HitPoint = {0.0, 0.75, 0.0};  // at view depth 0.75 after the rotation
  Stroke({{0, 0}, {64, 0}, {0, 64}});

  EXPECT_FALSE(document_.Sketch.AttachComponents);
  ASSERT_NE(scene_.CurrentObject, nullptr);
  const SkeletonGroup& group = scene_.CurrentObject->Groups[0];
  ASSERT_EQ(group.OutlineEdges.size(), 3u);
  const std::vector<Point3D> sketched = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  for (std::size_t i = 0; i < 3; ++i) {
    // Back in view space the outline is the stroke, moved by the pan, at the picked depth.
    const Point3D view = Transform(document_.Camera.ViewRotation, group.OutlineEdges[i].From);
    EXPECT_NEAR(view.x, sketched[i].x - 0.5, 1e-12);
    EXPECT_NEAR(view.y, sketched[i].y + 0.25, 1e-12);
    EXPECT_NEAR(view.z, 0.75, 1e-12);
    // The stroke segments stay in view space, while the group's edges are stored turned back by
    // the inverse rotation. Hence the edges need a Transform before the comparison and these do
    // not.
    EXPECT_NEAR(document_.Sketch.StrokeSegments[i].From.z, 0.75, 1e-12);
  }
  for (const Point3D& corner : group.FrameCorners) {
    EXPECT_NEAR(Transform(document_.Camera.ViewRotation, corner).z, 0.75, 1e-12);
  }
}

// The box spans 1 to 3 in x and 1 to 2 in y. A tenth of that is 0.2 and 0.1, so the frame runs
// from 0.8 to 3.2 and from 0.9 to 2.1.
TEST(StrokeCaptureTest, FrameIsTheBoundingBoxEnlargedByATenthOnEachSide) {
  SketchState sketch;
  sketch.StrokeSegments = {{{1, 1, 0}, {3, 1, 0}}, {{3, 1, 0}, {3, 2, 0}}, {{3, 2, 0}, {1, 1, 0}}};
  CameraState camera;
  SkeletonGroup group;
  CreateGroupFrame(group, sketch, camera);
  EXPECT_TRUE(group.HasFrame);
  // The corners run left to right along the bottom, then left to right along the top, not around
  // the box.
  const std::vector<std::pair<double, double>> expected = {{0.8, 0.9}, {3.2, 0.9}, {0.8, 2.1}, {3.2, 2.1}};
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_NEAR(group.FrameCorners[k].x, expected[k].first, 1e-12) << k;
    EXPECT_NEAR(group.FrameCorners[k].y, expected[k].second, 1e-12) << k;
    EXPECT_EQ(group.FrameCorners[k].z, 0.0);
  }
}

TEST(StrokeCaptureTest, MultiContourInputClosesEachContourAndPutsHolesAtTheirMeans) {
  // An outer triangle and two inner contours (a triangle and a square).
  const std::vector<Point3D> from = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0},              // contour 0
                                     {1, 1, 0}, {2, 1, 0},  {1, 4, 0},               // contour 1
                                     {5, 1, 0}, {6, 1, 0},  {6, 2, 0},  {5, 2, 0}};  // contour 2
  std::vector<GroupEdge> segments;
  // The To ends can stay at the origin: the points come from the From ends, and the index list
  // closes each contour.
  for (const Point3D& p : from) segments.push_back({p, {}});
  SkeletonGroup group;
  group.ContourStarts = {0, 3, 6};
  TriangulationInput input;
  input.PointAttributes = {1.0};
  input.NumberOfPointAttributes = 1;
  BuildMultiContourInput(input, segments, group);

  EXPECT_EQ(input.NumberOfPoints(), 10);
  EXPECT_EQ(input.Points[6], 1.0);
  EXPECT_EQ(input.Points[19], 2.0);
  EXPECT_EQ(input.Segments, (std::vector<int>{0, 1, 1, 2, 2, 0, 3, 4, 4, 5, 5, 3, 6, 7, 7, 8, 8, 9, 9, 6}));
  ASSERT_EQ(input.NumberOfHoles(), 2);
  // Contour 1 has its mean at ((1 + 2 + 1) / 3, (1 + 1 + 4) / 3) = (4/3, 2) and contour 2 at (5.5,
  // 1.5). Contour 0 is the outline and gets no hole.
  EXPECT_DOUBLE_EQ(input.Holes[0], 4.0 / 3.0);
  EXPECT_DOUBLE_EQ(input.Holes[1], 2.0);
  EXPECT_DOUBLE_EQ(input.Holes[2], 5.5);
  EXPECT_DOUBLE_EQ(input.Holes[3], 1.5);
  EXPECT_EQ(input.NumberOfPointAttributes, 0);
  EXPECT_TRUE(input.PointAttributes.empty());

  ReleaseTriangulationInput(input);
  EXPECT_EQ(input.NumberOfPoints(), 0);
  EXPECT_EQ(input.NumberOfSegments(), 0);
  EXPECT_EQ(input.NumberOfHoles(), 0);
}

// The corners' mean of a C-shaped inner contour lies in its opening, where a
// hole would eat the solid: the hole goes inside the C, halfway across its
// back at mid height.
TEST(StrokeCaptureTest, HoleOfABentContourLiesInsideIt) {
  const std::vector<Point3D> from = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0},  // outline
                                     {1, 1, 0}, {5, 1, 0},  {5, 2, 0},   {2, 2, 0},
                                     {2, 4, 0}, {5, 4, 0},  {5, 5, 0},   {1, 5, 0}};  // the C
  std::vector<GroupEdge> segments;
  for (const Point3D& p : from) segments.push_back({p, {}});
  SkeletonGroup group;
  group.ContourStarts = {0, 4};
  TriangulationInput input;
  BuildMultiContourInput(input, segments, group);
  // The mean of the C's corners is (3.25, 3), in the opening between x = 2 and x = 5. At height 3
  // the back of the C reaches from x = 1 to x = 2, so its middle is 1.5.
  EXPECT_EQ(input.Holes, (std::vector<double>{1.5, 3.0}));
}

TEST(StrokeCaptureTest, ContourStartsBeyondTheSegmentsAreClamped) {
  std::vector<GroupEdge> segments = {{{0, 0, 0}, {}}, {{1, 0, 0}, {}}, {{0, 1, 0}, {}}};
  SkeletonGroup group;
  group.ContourStarts = {0, 7};  // as a loaded group may have it
  TriangulationInput input;
  // The start of 7 is cut back to 3, the number of segments. Contour 0 then covers segments 0 to
  // 2, and contour 1 has no corners from which to place a hole.
  BuildMultiContourInput(input, segments, group);
  EXPECT_EQ(input.Segments, (std::vector<int>{0, 1, 1, 2, 2, 0}));
  EXPECT_TRUE(input.Holes.empty()) << "an empty contour has no hole";
}

TEST(StrokeCaptureTest, SketchCommandsResetTheWorkingStrokes) {
  DocumentState document;
  // Fills the working state with values that differ from the reset ones, so a field a command
  // misses shows up. SketchInnerPart and NewObjectPending are left alone and carry over between
  // the steps.
  auto dirty = [&document] {
    document.Sketch.StrokePoints = {{1, 2, 0}};
    document.Sketch.StrokeSegments = {{{1, 2, 0}, {3, 4, 0}}};
    document.Sketch.OutlineDone = true;
    document.Sketch.RedrawEnabled = true;
    document.Triangulation.OutlineTriangles.resize(2);
    document.Triangulation.TerminalTriangles = {0, 1};
    document.Triangulation.SleeveTriangles = {2};
    document.Triangulation.JunctionTriangles = {3};
    document.Triangulation.VoronoiPoints = {{1, 1, 0}};
    document.Triangulation.Input.Points = {0, 0};
    document.Edit.CutStroke = {{1, 1, 0}};
    document.Edit.BendSourceStroke = {{1, 1, 0}};
    document.Edit.FirstBendStroke = false;
    document.Display.SurfaceShown = true;
    document.Display.RebuildDisplayLists = true;
  };
  // Holds after each of the three commands. The Voronoi points and the triangulation input survive
  // a reset. The stroke segments are checked separately, because inner-part sketching decides
  // whether they go.
  auto expectReset = [&document] {
    EXPECT_TRUE(document.Sketch.StrokePoints.empty());
    EXPECT_FALSE(document.Sketch.OutlineDone);
    EXPECT_FALSE(document.Sketch.RedrawEnabled);
    EXPECT_TRUE(document.Triangulation.OutlineTriangles.empty());
    EXPECT_TRUE(document.Triangulation.TerminalTriangles.empty());
    EXPECT_TRUE(document.Triangulation.SleeveTriangles.empty());
    EXPECT_TRUE(document.Triangulation.JunctionTriangles.empty());
    EXPECT_EQ(document.Triangulation.VoronoiPoints.size(), 1u);
    EXPECT_EQ(document.Triangulation.Input.Points.size(), 2u);
    EXPECT_TRUE(document.Edit.CutStroke.empty());
    EXPECT_TRUE(document.Edit.BendSourceStroke.empty());
    EXPECT_TRUE(document.Edit.FirstBendStroke);
    EXPECT_FALSE(document.Display.SurfaceShown);
    EXPECT_FALSE(document.Display.RebuildDisplayLists);
  };

  dirty();
  SketchCommand(document);
  expectReset();
  EXPECT_TRUE(document.Sketch.StrokeSegments.empty());

  dirty();
  SketchInnerPartCommand(document);
  expectReset();
  EXPECT_TRUE(document.Sketch.SketchInnerPart);
  EXPECT_EQ(document.Sketch.StrokeSegments.size(), 1u);

  dirty();
  SketchCommand(document);  // inner-part sketching keeps the segments
  EXPECT_EQ(document.Sketch.StrokeSegments.size(), 1u);

  // With inner-part sketching off, the command clears the segments too. The pending flag is
  // cleared by hand so that finding it set is the command's doing.
  document.Sketch.SketchInnerPart = false;
  document.Sketch.NewObjectPending = false;
  dirty();
  NewObjectCommand(document);
  expectReset();
  EXPECT_TRUE(document.Sketch.NewObjectPending);
  EXPECT_TRUE(document.Sketch.StrokeSegments.empty());
}

TEST(StrokeCaptureTest, TogglesFlipTheirFlags) {
  DocumentState document;
  ToggleSketchLine(document);
  ToggleNegativeSketch(document);
  EXPECT_TRUE(document.Sketch.SketchLine);
  EXPECT_TRUE(document.Sketch.NegativeSketch);
  ToggleSketchLine(document);
  ToggleNegativeSketch(document);
  EXPECT_FALSE(document.Sketch.SketchLine);
  EXPECT_FALSE(document.Sketch.NegativeSketch);
}

TEST(StrokeCaptureTest, InnerPartCheckIsOnOnlyInSketchModeAndClearsTheFlagOtherwise) {
  struct Case {
    bool SketchMode, FlagBefore, Checked, FlagAfter;
  };
  // These are the four possible combinations. The check is on when both inputs are true; outside
  // sketch mode a set flag is cleared and does not return with the mode.
  for (const Case& c : {Case{true, true, true, true}, Case{true, false, false, false},
                        Case{false, true, false, false}, Case{false, false, false, false}}) {
    SketchState sketch;
    sketch.SketchInnerPart = c.FlagBefore;
    // This call may change the flag, so it has to run before the next line reads it.
    EXPECT_EQ(UpdateSketchInnerPartCheck(c.SketchMode, sketch), c.Checked);
    EXPECT_EQ(sketch.SketchInnerPart, c.FlagAfter);
  }
}

}  // namespace
}  // namespace brisel
