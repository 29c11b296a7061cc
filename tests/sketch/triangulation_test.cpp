/*
 * Triangulates outlines through the helper program and checks the triangle records, the Voronoi
 * points and the skeleton graph that come back. The library runs in a process of its own, so its
 * exit, crash or silence reaches the caller as a failed call with notices. The failure tests first
 * store one good triangulation and then provoke an error by way of the input, the library or a
 * substitute helper script. Afterwards the stored records, graph and id counters must be
 * unchanged.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "core/document_state.h"
#include "core/scene.h"
#include "sketch/outline_triangulation.h"
#include "sketch/triangle_runner.h"
#include "support/geometry_matchers.h"
#include "support/notice_texts.h"
#include "support/temp_folder.h"

namespace brisel {
namespace {

using testing::PointEq;
using ::testing::Value;

// The text shown to the user is the same for every failure tested here; the causes differ in the
// diagnostics.
constexpr char kFailureMessage[] = "triangulate(\"pzenv\", &in, &out, &vorout) failed!!!";

TriangulationInput ClosedPolygon(const std::vector<Vec2>& points) {
  TriangulationInput input;
  const int n = static_cast<int>(points.size());
  for (int i = 0; i < n; ++i) {
    input.Points.push_back(points[static_cast<std::size_t>(i)].x);
    input.Points.push_back(points[static_cast<std::size_t>(i)].y);
    input.Segments.push_back(i);
    // The remainder leads the last point back to point 0: with four points the last segment is
    // 3-0. Repeated points are passed on as they are.
    input.Segments.push_back((i + 1) % n);
  }
  return input;
}

TriangulationInput Rectangle() { return ClosedPolygon({{0, 0}, {2, 0}, {2, 1}, {0, 1}}); }

// A 4 x 4 square with a 2 x 2 square hole in the middle.
TriangulationInput SquareRing() {
  TriangulationInput input = ClosedPolygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  for (const Vec2& p : std::vector<Vec2>{{1, 1}, {3, 1}, {3, 3}, {1, 3}}) {
    input.Points.push_back(p.x);
    input.Points.push_back(p.y);
  }
  for (int i = 0; i < 4; ++i) {
    // The hole's corners follow the outer four in the point list, so their indices start at 4 and
    // wrap within 4 to 7.
    input.Segments.push_back(4 + i);
    input.Segments.push_back(4 + (i + 1) % 4);
  }
  input.Holes = {2.0, 2.0};
  return input;
}

// Positive when the corners run anticlockwise and negative when they run clockwise. For (0, 0),
// (2, 0), (2, 1) it is 0.5 * (2 * 1 - 2 * 0) = 1.
double SignedArea(const TriangleRecord& t) {
  const Vec2& a = t.Vertices[0];
  const Vec2& b = t.Vertices[1];
  const Vec2& c = t.Vertices[2];
  return 0.5 * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
}

// Compares the lists position by position, so the same triangles in another order count as
// different. Links and flags would mean something else after a reordering.
bool SameTriangles(const std::vector<TriangleRecord>& a, const std::vector<TriangleRecord>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    const TriangleRecord& s = a[k];
    const TriangleRecord& t = b[k];
    if (s.Kind != t.Kind || s.Index != t.Index || s.Neighbours != t.Neighbours ||
        s.BoundaryFlags != t.BoundaryFlags || s.Skip != t.Skip || s.CircleRadius != t.CircleRadius ||
        !Value(s.CircleCentre, PointEq(t.CircleCentre))) {
      return false;
    }
    for (std::size_t i = 0; i < 3; ++i) {
      if (!Value(s.Vertices[i], PointEq(t.Vertices[i])) || !Value(s.EdgePoints[i], PointEq(t.EdgePoints[i])))
        return false;
    }
  }
  return true;
}

class TriangulationTest : public ::testing::Test {
 protected:
  // The scene owns the object; object_ merely points at it, and the tests append no further
  // object.
  TriangulationTest() { object_ = &scene_.AppendObject(); }

  // Replaces the input but leaves the settings alone, so a helper path set beforehand stays in
  // force.
  bool Triangulate(const TriangulationInput& input) {
    document_.Triangulation.Input = input;
    return TriangulateOutline(scene_, document_, notices_);
  }

  Scene scene_;
  ModelObject* object_ = nullptr;
  DocumentState document_;
  Notices notices_;
};

TEST_F(TriangulationTest, ConvexQuadrilateralGivesTwoEarsJoinedAcrossTheDiagonal) {
  ASSERT_TRUE(Triangulate(Rectangle()));
  const TriangulationState& state = document_.Triangulation;
  EXPECT_TRUE(notices_.Empty());
  EXPECT_TRUE(document_.Sketch.OutlineDone);
  ASSERT_EQ(state.OutlineTriangles.size(), 2u);
  EXPECT_EQ(state.TerminalTriangles, (std::vector<int>{0, 1}));
  EXPECT_TRUE(state.SleeveTriangles.empty());
  EXPECT_TRUE(state.JunctionTriangles.empty());

  double area = 0.0;
  for (int k = 0; k < 2; ++k) {
    const TriangleRecord& t = state.OutlineTriangles[static_cast<std::size_t>(k)];
    area += std::abs(SignedArea(t));
    EXPECT_EQ(t.Index, k);
    EXPECT_EQ(t.Kind, Terminal);
    EXPECT_FALSE(t.Skip);
    // Index of the one edge that has a neighbour. It must still be -1 when such an edge turns up,
    // and must no longer be -1 after the loop, which together mean exactly one neighbour.
    int inner = -1;
    for (int i = 0; i < 3; ++i) {
      const auto at = static_cast<std::size_t>(i);
      EXPECT_EQ(t.BoundaryFlags[at], t.Neighbours[at] == -1 ? 1 : 0);
      if (t.Neighbours[at] != -1) {
        EXPECT_EQ(inner, -1) << "only one neighbour";
        inner = i;
        EXPECT_EQ(t.Neighbours[at], 1 - k);
      }
      // Edge point i is the midpoint of the edge opposite corner i.
      const Vec2& a = t.Vertices[(at + 1) % 3];
      const Vec2& b = t.Vertices[(at + 2) % 3];
      EXPECT_DOUBLE_EQ(t.EdgePoints[at].x, (a.x + b.x) / 2);
      EXPECT_DOUBLE_EQ(t.EdgePoints[at].y, (a.y + b.y) / 2);
    }
    ASSERT_NE(inner, -1);
    // The shared edge is a diagonal of the rectangle: its midpoint is the centre.
    EXPECT_DOUBLE_EQ(t.EdgePoints[static_cast<std::size_t>(inner)].x, 1.0);
    EXPECT_DOUBLE_EQ(t.EdgePoints[static_cast<std::size_t>(inner)].y, 0.5);
    EXPECT_EQ(t.CircleRadius, 0.0);
  }
  EXPECT_DOUBLE_EQ(area, 2.0);

  // Both Voronoi vertices are circumcentres of the rectangle's halves: its centre.
  ASSERT_EQ(state.VoronoiPoints.size(), 2u);
  // The four corners of a rectangle lie on one circle, so both halves have the same circumcentre,
  // (1, 0.5), whichever diagonal was chosen.
  for (const Point3D& v : state.VoronoiPoints) {
    EXPECT_NEAR(v.x, 1.0, 1e-12);
    EXPECT_NEAR(v.y, 0.5, 1e-12);
    EXPECT_EQ(v.z, 0.0);
  }

  const SkeletonGraph& graph = object_->SkeletonGraph;
  ASSERT_EQ(graph.Nodes.size(), 2u);
  EXPECT_EQ(graph.NodeCount, 2);
  EXPECT_EQ(graph.Root, 0);
  EXPECT_EQ(graph.Auxiliary, 0);
  EXPECT_TRUE(graph.EdgeList.empty());
  for (int k = 0; k < 2; ++k) {
    const GraphNode& node = graph.Nodes[static_cast<std::size_t>(k)];
    EXPECT_EQ(node.Id, k);
    EXPECT_FALSE(node.Visited);
    EXPECT_EQ(node.Degree, 0);
    // The graph has one node per triangle, in the same order, and takes its links straight from
    // the neighbours. The edge list and the degrees are still empty at this stage.
    EXPECT_EQ(node.Links, state.OutlineTriangles[static_cast<std::size_t>(k)].Neighbours);
  }
}

TEST_F(TriangulationTest, ThreePointsGiveOneTriangleOfNoKind) {
  ASSERT_TRUE(Triangulate(ClosedPolygon({{0, 0}, {1, 0}, {0, 1}})));
  const TriangulationState& state = document_.Triangulation;
  ASSERT_EQ(state.OutlineTriangles.size(), 1u);
  const TriangleRecord& t = state.OutlineTriangles[0];
  // The kind follows from the number of neighbours: one makes a Terminal and two a Sleeve. This
  // triangle has none, so it appears in none of the three index lists.
  EXPECT_EQ(t.Kind, kKindNone);
  EXPECT_EQ(t.Neighbours, (std::array<int, 3>{-1, -1, -1}));
  EXPECT_EQ(t.BoundaryFlags, (std::array<int, 3>{1, 1, 1}));
  EXPECT_TRUE(state.TerminalTriangles.empty());
  EXPECT_TRUE(state.SleeveTriangles.empty());
  EXPECT_TRUE(state.JunctionTriangles.empty());
  ASSERT_EQ(object_->SkeletonGraph.Nodes.size(), 1u);
  EXPECT_EQ(object_->SkeletonGraph.Nodes[0].Links, (std::array<int, 3>{-1, -1, -1}));
}

// Releasing the mouse on the stroke's first point repeats it; Triangle, left
// to itself, can crash on the segment that ends there.
TEST_F(TriangulationTest, OutlineClosedOnItsFirstPointTriangulates) {
  TriangulationInput input = ClosedPolygon({{0, 0}, {2, 0}, {2, 1}, {1, 1.5}, {0, 1}, {0, 0}});
  ASSERT_TRUE(Triangulate(input));
  // Points 0 and 5 are merged, which leaves five distinct corners. A polygon of five corners
  // without inner points splits into 5 - 2 = 3 triangles.
  EXPECT_EQ(document_.Triangulation.OutlineTriangles.size(), 3u);
  EXPECT_TRUE(notices_.Empty());
}

TEST_F(TriangulationTest, TriangulatingAgainGivesTheSameRecordsWithNewJointIds) {
  ASSERT_TRUE(Triangulate(Rectangle()));
  const std::vector<TriangleRecord> first = document_.Triangulation.OutlineTriangles;
  EXPECT_EQ(object_->GraphBaseId, 0);
  EXPECT_EQ(object_->JointIdCounter, 2);

  // Runs on the input left from the first call, which must therefore have survived it. The two
  // nodes took ids 0 and 1, so this run starts at 2 and the counter ends at 4.
  ASSERT_TRUE(TriangulateOutline(scene_, document_, notices_));
  EXPECT_TRUE(SameTriangles(document_.Triangulation.OutlineTriangles, first));
  EXPECT_EQ(object_->GraphBaseId, 2);
  EXPECT_EQ(object_->JointIdCounter, 4);
  ASSERT_EQ(object_->SkeletonGraph.Nodes.size(), 2u);
  EXPECT_EQ(object_->SkeletonGraph.Nodes[0].Id, 2);
  EXPECT_EQ(object_->SkeletonGraph.Nodes[1].Id, 3);
}

TEST_F(TriangulationTest, HoleIsLeftOutAndTheRingIsAllSleeves) {
  ASSERT_TRUE(Triangulate(SquareRing()));
  const TriangulationState& state = document_.Triangulation;
  double area = 0.0;
  for (const TriangleRecord& t : state.OutlineTriangles) {
    area += std::abs(SignedArea(t));
    // A triangle's centroid lies inside it, so a triangle that fills part of the hole would have
    // its centroid there.
    const double cx = (t.Vertices[0].x + t.Vertices[1].x + t.Vertices[2].x) / 3;
    const double cy = (t.Vertices[0].y + t.Vertices[1].y + t.Vertices[2].y) / 3;
    EXPECT_FALSE(cx > 1 && cx < 3 && cy > 1 && cy < 3) << "centroid (" << cx << ", " << cy << ") in the hole";
    EXPECT_EQ(t.Kind, Sleeve);
  }
  // The outer square covers 16 and the hole 4. The ring has eight corners and eight boundary
  // edges; with one such edge per triangle there are eight triangles, and each has two neighbours
  // left.
  EXPECT_DOUBLE_EQ(area, 12.0);
  // Without vertices inside, every triangle of a ring touches one boundary edge.
  EXPECT_EQ(state.OutlineTriangles.size(), 8u);
  EXPECT_EQ(state.SleeveTriangles.size(), 8u);
}

TEST_F(TriangulationTest, LibraryPrintsNothingOnTheProgramsOutput) {
  ::testing::internal::CaptureStdout();
  const bool done = Triangulate(Rectangle());
  const std::string printed = ::testing::internal::GetCapturedStdout();
  // Checked after the capture has ended, so that a failure message reaches the real output and is
  // not taken for the library's.
  EXPECT_TRUE(done);
  EXPECT_EQ(printed, "");
}

TEST_F(TriangulationTest, SettingNamesTheHelperBeforeTheOneBesideTheProgram) {
  TriangulationSettings settings;
  // The setting is returned as it stands, even if nothing exists at that path.
  settings.HelperPath = "/somewhere/else";
  EXPECT_EQ(FindTriangulateHelper(settings), "/somewhere/else");
  settings.HelperPath.clear();
  const std::filesystem::path beside =
      std::filesystem::read_symlink("/proc/self/exe").parent_path() / kTriangulateHelperName;
  EXPECT_EQ(FindTriangulateHelper(settings), beside.string());
}

// A failed triangulation keeps everything of the last successful one.
class FailedTriangulationTest : public TriangulationTest {
 protected:
  void SetUp() override {
    // Runs with the default helper, before a test changes the settings. If this fails, GoogleTest
    // skips the test body, so the copies below always come from a good run.
    ASSERT_TRUE(Triangulate(Rectangle()));
    triangles_ = document_.Triangulation.OutlineTriangles;
    voronoi_ = document_.Triangulation.VoronoiPoints;
    terminals_ = document_.Triangulation.TerminalTriangles;
    nodeIds_ = NodeIds();
  }

  std::vector<int> NodeIds() const {
    std::vector<int> ids;
    for (const GraphNode& node : object_->SkeletonGraph.Nodes) ids.push_back(node.Id);
    return ids;
  }

  // Expects exactly one user message and the state that SetUp copied. OutlineDone is the
  // exception: it was true after the good run and must now be false. The counter still stands at
  // 2, so a failed run uses up no joint ids.
  void ExpectFailedAndKept() {
    EXPECT_EQ(testing::MessagesOf(notices_), std::vector<std::string>{kFailureMessage});
    // The reasons come first, for the log, then what the user is told.
    ASSERT_FALSE(notices_.Empty());
    EXPECT_EQ(notices_.Items().back().What, Notices::Kind::Message);
    EXPECT_FALSE(document_.Sketch.OutlineDone);
    EXPECT_TRUE(SameTriangles(document_.Triangulation.OutlineTriangles, triangles_));
    EXPECT_EQ(document_.Triangulation.TerminalTriangles, terminals_);
    EXPECT_EQ(document_.Triangulation.VoronoiPoints.size(), voronoi_.size());
    EXPECT_EQ(NodeIds(), nodeIds_);
    EXPECT_EQ(object_->JointIdCounter, 2);
    EXPECT_EQ(object_->GraphBaseId, 0);
  }

  std::vector<TriangleRecord> triangles_;
  std::vector<Point3D> voronoi_;
  std::vector<int> terminals_;
  std::vector<int> nodeIds_;
};

struct LibraryFailureCase {
  const char* Name;
  std::vector<Vec2> Points;
  std::vector<const char*> Diagnosed;  // one of these is in the diagnostic output
};
void PrintTo(const LibraryFailureCase& c, std::ostream* os) { *os << c.Name; }

// The base is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class LibraryFailureTest : public FailedTriangulationTest,
                           public ::testing::WithParamInterface<LibraryFailureCase> {};

// Both inputs were checked against the library on its own: the first makes
// segment recovery report an internal error and exit, the second crashes it.
TEST_P(LibraryFailureTest, FailsWithTheMessageAndKeepsTheLastTriangulation) {
  EXPECT_FALSE(Triangulate(ClosedPolygon(GetParam().Points)));
  ExpectFailedAndKept();
  bool diagnosed = false;
  // A single match is enough, which leaves room for inputs whose failure may be reported in more
  // than one way.
  for (const char* text : GetParam().Diagnosed)
    diagnosed = diagnosed || testing::DiagnosticsOf(notices_).find(text) != std::string::npos;
  EXPECT_TRUE(diagnosed) << testing::DiagnosticsOf(notices_);
}

INSTANTIATE_TEST_SUITE_P(Inputs, LibraryFailureTest,
                         ::testing::Values(LibraryFailureCase{"InternalErrorExit",
                                                              {{0, 2}, {0, 1}, {1e300, 0}, {2, -1e300}},
                                                              {"Internal error in segmentintersection()"}},
                                           // Repeated points are merged first, which leaves
                                           // one vertex: Triangle refuses it and exits.
                                           LibraryFailureCase{"AllPointsEqual",
                                                              {{1, 1}, {1, 1}, {1, 1}, {1, 1}},
                                                              {"at least three input vertices"}}),
                         [](const ::testing::TestParamInfo<LibraryFailureCase>& testInfo) {
                           return std::string(testInfo.param.Name);
                         });

struct BadHelperCase {
  const char* Name;
  const char* Script;  // empty: the helper does not exist
  double TimeLimitSeconds;
  const char* Diagnosed;  // part of the diagnostic output
};
void PrintTo(const BadHelperCase& c, std::ostream* os) { *os << c.Name; }

class BadHelperTest : public FailedTriangulationTest, public ::testing::WithParamInterface<BadHelperCase> {};

// The scripts read their input from standard input and answer on descriptor 3. Those that answer
// wrongly or not at all drain the input with cat first, so the fault lies in the answer and not in
// a broken pipe. The sleeping one uses exec, which puts sleep in the shell's own process, so
// ending the helper ends the sleep too.
TEST_P(BadHelperTest, FailsWithTheMessageAndKeepsTheLastTriangulation) {
  testing::TempFolder folder;
  const BadHelperCase& bad = GetParam();
  std::string helper = folder.File("missing-helper");
  if (*bad.Script != '\0') {
    helper = folder.File("helper.sh");
    testing::WriteFile(helper, bad.Script);
    // A newly written file is normally not executable, and without this step each script would
    // fail to start, like the missing helper.
    std::filesystem::permissions(helper, std::filesystem::perms::owner_all);
  }
  document_.Triangulation.Settings.HelperPath = helper;
  // The limit is 0.2 seconds for the helper that sleeps and 10 for the others, which end by
  // themselves long before that.
  document_.Triangulation.Settings.TimeLimitSeconds = bad.TimeLimitSeconds;
  // Uses the rectangle left by SetUp, an input known to work, so the failure has to come from the
  // helper.
  EXPECT_FALSE(TriangulateOutline(scene_, document_, notices_));
  ExpectFailedAndKept();
  EXPECT_THAT(testing::DiagnosticsOf(notices_), ::testing::HasSubstr(bad.Diagnosed));
}

INSTANTIATE_TEST_SUITE_P(
    Helpers, BadHelperTest,
    ::testing::Values(
        BadHelperCase{"Missing", "", 10.0, "triangulation failed: cannot start"},
        BadHelperCase{"NeverAnswers", "#!/bin/sh\nexec sleep 30\n", 0.2, "took longer than 0.2"},
        BadHelperCase{
            "KilledBySignal", "#!/bin/sh\nkill -SEGV $$\n", 10.0,
            "the triangulation library crashed (signal 11, Segmentation fault), so triangulation failed"},
        BadHelperCase{"ExitsWithError", "#!/bin/sh\nexit 1\n", 10.0,
                      "the triangulation helper exited with status 1"},
        BadHelperCase{"AnswersGarbage", "#!/bin/sh\ncat >/dev/null\nprintf garbage >&3\n", 10.0,
                      "answer is malformed"},
        BadHelperCase{"AnswersNothing", "#!/bin/sh\ncat >/dev/null\n", 10.0, "answer is malformed"}),
    [](const ::testing::TestParamInfo<BadHelperCase>& testInfo) { return std::string(testInfo.param.Name); });

struct RejectedInputCase {
  const char* Name;
  TriangulationInput Input;
};
void PrintTo(const RejectedInputCase& c, std::ostream* os) { *os << c.Name; }

TriangulationInput WithPoint(double x, double y) {
  TriangulationInput input = Rectangle();
  // Entries 2 and 3 are the x and y of point 1; the other three corners stay valid.
  input.Points[2] = x;
  input.Points[3] = y;
  return input;
}

TriangulationInput WithHole(double x, double y) {
  TriangulationInput input = Rectangle();
  input.Holes = {x, y};
  return input;
}

class RejectedInputTest : public FailedTriangulationTest,
                          public ::testing::WithParamInterface<RejectedInputCase> {};

// The script would also make the call fail, with the same user message, so the result alone cannot
// tell who refused the input. The trace file can: it exists if the helper was started.
TEST_P(RejectedInputTest, FailsBeforeStartingTheHelper) {
  testing::TempFolder folder;
  // A helper that leaves a trace if it is ever started.
  const std::string helper = folder.File("helper.sh");
  const std::string trace = folder.File("started");
  testing::WriteFile(helper, "#!/bin/sh\ntouch '" + trace + "'\nexit 1\n");
  std::filesystem::permissions(helper, std::filesystem::perms::owner_all);
  document_.Triangulation.Settings.HelperPath = helper;

  // Replaces the good input with the rejected one while the script stays set as the helper.
  EXPECT_FALSE(Triangulate(GetParam().Input));
  ExpectFailedAndKept();
  EXPECT_FALSE(std::filesystem::exists(trace));
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(Inputs, RejectedInputTest,
                         ::testing::Values(RejectedInputCase{"NaNCoordinate", WithPoint(kNaN, 0.0)},
                                           RejectedInputCase{"InfiniteCoordinate", WithPoint(1.0, kInf)},
                                           RejectedInputCase{"NegativeInfinity", WithPoint(-kInf, 1.0)},
                                           RejectedInputCase{"NaNHole", WithHole(0.5, kNaN)},
                                           RejectedInputCase{"TwoPoints", ClosedPolygon({{0, 0}, {1, 0}})},
                                           RejectedInputCase{"NoPoints", TriangulationInput{}}),
                         [](const ::testing::TestParamInfo<RejectedInputCase>& testInfo) {
                           return std::string(testInfo.param.Name);
                         });

}  // namespace
}  // namespace brisel
