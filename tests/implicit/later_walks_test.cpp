/*
 * Checks that a skeleton object made of separate parts gets a surface around the parts within
 * reach, and that the reference and fast polygonizers agree to the byte. Segment lists go through
 * ObjectOf and OptionsFor into RunEngine, whose sink records triangles and vertices in a WalkRun;
 * ExpectSameRun then compares runs and ComponentCount counts the pieces. Other tests take the
 * supporting steps alone: the march from a start to the surface, the removal of repeated starts,
 * the cube estimate and the field far from the model. The fixture tests at the end go through
 * PolygonizeObject and look at the object's mesh and the notices as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/skeleton_text.h"
#include "implicit/convolution_field.h"
#include "implicit/fast/fast_field.h"
#include "implicit/fast_polygonizer.h"
#include "implicit/later_start.h"
#include "implicit/polygonization_driver.h"
#include "implicit/polygonizer.h"
#include "implicit/work_limit.h"
#include "support/mesh_checks.h"
#include "support/model_builders.h"
#include "support/notice_texts.h"

namespace brisel {
namespace {

using testing::MakeSegment;

// What a run showed its sink, and what it told.
struct WalkRun {
  // Empty when the run finished; otherwise the text it ended with.
  std::optional<std::string> Error;
  // Three entries a triangle, in the order the sink was called, so comparing two runs also
  // compares their triangle order.
  std::vector<int> Indices;
  // Copied out as they appear, because the array handed to the sink belongs to the run.
  std::vector<PolygonizerVertex> Vertices;
  PolygonizeFigures Figures;
};

struct Engine {
  const char* Name;
  PolygonizerEngine Kind;
  int Threads;
};

// The first entry is the baseline that tests take as kEngines[0]. Loops over the whole table run
// it a second time, which also shows that a repeated run gives the same result.
constexpr Engine kEngines[] = {{"reference", PolygonizerEngine::Reference, 0},
                               {"fast 1", PolygonizerEngine::Fast, 1},
                               {"fast 2", PolygonizerEngine::Fast, 2},
                               {"fast 4", PolygonizerEngine::Fast, 4}};
constexpr FieldKind kFieldKinds[] = {FieldKind::Fast, FieldKind::Full};

// The later starts as the driver passes them: every segment's start after
// the first.
std::vector<Point3D> LaterStartsOf(const ModelObject& object) {
  std::vector<Point3D> starts;
  // Counting from 1 leaves out the first segment, whose PointA becomes StartX, StartY and StartZ
  // in OptionsFor. With one segment or none the list is empty.
  for (std::size_t s = 1; s < object.Segments.size(); ++s) starts.push_back(object.Segments[s].PointA);
  return starts;
}

// Calls `visit(name, object)` for every object with segments in the
// example models.
template <typename Visit>
void ForEachExampleObject(Visit visit) {
  for (const char* name : {"capsule.skt", "stick_figure.skt", "two_objects.skt", "generated_200.skt"}) {
    Scene scene;
    DocumentState document;
    // A failed ASSERT returns from this helper only, so the remaining models are skipped while the
    // calling test runs on.
    ASSERT_EQ(0, ReadSkeletonText(std::string(BRISEL_EXAMPLES) + "/" + name, scene, document)) << name;
    for (const ModelObject& object : scene.ObjectList)
      if (!object.Segments.empty()) visit(std::string(name), object);
  }
}

// The object needs at least one segment, since the start is read from front().
// ForEachExampleObject filters out objects without segments for this reason.
PolygonizeOptions OptionsFor(const ModelObject& object, double size, int bounds,
                             const std::vector<Point3D>& laterStarts) {
  PolygonizeOptions options = kDefaultPolygonizeOptions;
  options.Size = size;
  options.Bounds = bounds;
  options.StartX = object.Segments.front().PointA.x;
  options.StartY = object.Segments.front().PointA.y;
  options.StartZ = object.Segments.front().PointA.z;
  options.LaterStarts = laterStarts;
  return options;
}

// The options come by value so that the thread count can be set here without changing the caller's
// copy, which is reused across engines.
WalkRun RunEngine(const ModelObject& object, FieldKind field, PolygonizeOptions options,
                  const Engine& engine) {
  WalkRun run;
  auto sink = [&run](int i1, int i2, int i3, const VertexArray& vertices) {
    run.Indices.insert(run.Indices.end(), {i1, i2, i3});
    // Takes just the vertices added since the last call: with 5 already copied and 7 in the array,
    // items 5 and 6 are appended. This relies on the array growing at its end and on earlier items
    // staying as they were.
    for (std::size_t v = run.Vertices.size(); v < vertices.Items.size(); ++v)
      run.Vertices.push_back(vertices.Items[v]);
    return 1;
  };
  options.Threads = engine.Threads;
  run.Error = engine.Kind == PolygonizerEngine::Reference
                  ? ReferencePolygonize(object, field, options, sink, nullptr, &run.Figures)
                  : FastPolygonize(object, field, options, sink, nullptr, &run.Figures);
  return run;
}

// The ASSERT lines leave only this helper, so after a mesh mismatch the figures are not compared
// but the caller goes on to its next engine.
void ExpectSameRun(const WalkRun& expected, const WalkRun& actual, const std::string& what) {
  EXPECT_EQ(expected.Error, actual.Error) << what;
  ASSERT_EQ(expected.Indices, actual.Indices) << what;
  ASSERT_EQ(expected.Vertices.size(), actual.Vertices.size()) << what;
  // Comparing bytes is stricter than comparing doubles: 0.0 and -0.0 count as different here, and
  // so does a change in the last bit.
  for (std::size_t v = 0; v < expected.Vertices.size(); ++v)
    ASSERT_EQ(0, std::memcmp(&expected.Vertices[v], &actual.Vertices[v], sizeof(PolygonizerVertex)))
        << what << " vertex " << v;
  EXPECT_EQ(expected.Figures.Evaluations, actual.Figures.Evaluations) << what;
  EXPECT_EQ(expected.Figures.CutAtBounds, actual.Figures.CutAtBounds) << what;
}

// Pieces of the mesh that share no vertex.
std::size_t ComponentCount(const std::vector<int>& indices) {
  // A union-find forest in which a vertex that is its own parent is a root. For triangles 0 1 2, 2
  // 3 4 and 5 6 7 the first two end under root 0 through the shared vertex 2 and the third under
  // 5, giving 2 pieces.
  std::vector<int> parent;
  for (int v : indices) parent.resize(std::max(parent.size(), static_cast<std::size_t>(v) + 1));
  // Must follow the last resize, which fills new entries with 0 and would put those vertices under
  // vertex 0.
  std::iota(parent.begin(), parent.end(), 0);
  auto root = [&](int v) {
    while (parent[static_cast<std::size_t>(v)] != v) v = parent[static_cast<std::size_t>(v)];
    return v;
  };
  for (std::size_t t = 0; t < indices.size(); t += 3) {
    // Joins whole trees by linking root to root. If both corners already share a root, the root is
    // set to itself and nothing changes.
    parent[static_cast<std::size_t>(root(indices[t + 1]))] = root(indices[t]);
    parent[static_cast<std::size_t>(root(indices[t + 2]))] = root(indices[t]);
  }
  std::set<int> roots;
  // Looks up only vertices that triangles use, so an unused index below the largest one is not
  // counted as a piece. An empty mesh gives 0.
  for (int v : indices) roots.insert(root(v));
  return roots.size();
}

ModelObject ObjectOf(std::initializer_list<SkeletonSegment> segments) {
  ModelObject object;
  object.Groups.emplace_back();
  for (const SkeletonSegment& segment : segments) object.Segments.push_back(segment);
  return object;
}

// Models and the number of separate pieces of surface within the bounds.
struct PartsCase {
  const char* Name;
  ModelObject Object;
  // A value of 1 also means that the later starts must add no triangle to what the first walk
  // found.
  std::size_t Pieces;
};

// The order of segments matters: the first one's PointA starts the first walk and the others
// supply the later starts. In the mirrored case x becomes -4 - x, so the ends at 0 and 2 land on
// -4 and -6, leaving a gap between the copies.
std::vector<PartsCase> PartsCases() {
  return {
      {"one bar", ObjectOf({testing::UnitCapsule()}), 1},
      {"connected chain",
       ObjectOf({MakeSegment({0, 0, 0}, {2, 0, 0}, 0.5, 0.5, 0, 1),
                 MakeSegment({2, 0, 0}, {2, 2, 0}, 0.5, 0.5, 1, 0)}),
       1},
      {"two objects merged apart",
       ObjectOf({testing::UnitCapsule(), MakeSegment({6, 0, 0}, {8, 0, 0}, 0.5, 0.5)}), 2},
      {"second part behind the first start",
       ObjectOf({testing::UnitCapsule(), MakeSegment({-6, 1, 0}, {-4, 1, 0}, 0.6, 0.4)}), 2},
      // An L and its image in the plane x = -2, appended after it as a mirror does.
      {"mirrored copy apart",
       ObjectOf({MakeSegment({0, 0, 0}, {2, 0, 0}, 0.5, 0.5, 0, 1),
                 MakeSegment({2, 0, 0}, {2, 2, 0}, 0.5, 0.5, 1, 0),
                 MakeSegment({-4, 0, 0}, {-6, 0, 0}, 0.5, 0.5, 0, 1),
                 MakeSegment({-6, 0, 0}, {-6, 2, 0}, 0.5, 0.5, 1, 0)}),
       2},
      {"three parts, one twice started",
       ObjectOf({testing::UnitCapsule(), MakeSegment({0, 5, 0}, {0, 7, 0}, 0.5, 0.5),
                 MakeSegment({0, 5, 0}, {0, 5, 2}, 0.5, 0.5), MakeSegment({0, 0, -6}, {1, 0, -6}, 0.7, 0.7)}),
       3},
      // Its start's cube and the cube where the march meets its surface have
      // every corner outside: a thin bar at cube size 0.5.
      {"thin part apart",
       ObjectOf({testing::UnitCapsule(), MakeSegment({6.05, 0.1, 0.1}, {6.7, 0.1, 0.1}, 0.3, 0.34),
                 MakeSegment({6.7, 0.1, 0.1}, {7.3, 0.1, 0.1}, 0.34, 0.3)}),
       2},
      // Cube size 0.5 and bounds 30: the lattice ends about 15 from the start.
      {"part beyond the bounds",
       ObjectOf({testing::UnitCapsule(), MakeSegment({40, 0, 0}, {42, 0, 0}, 0.5, 0.5)}), 1},
  };
}

TEST(LaterWalksTest, EveryPartApartGetsItsOwnClosedSurfaceInEveryEngine) {
  for (const PartsCase& c : PartsCases()) {
    const std::vector<Point3D> later = LaterStartsOf(c.Object);
    for (const FieldKind field : kFieldKinds) {
      // The baseline is taken anew for each field kind, as runs are compared only within one kind.
      const WalkRun expected = RunEngine(c.Object, field, OptionsFor(c.Object, 0.5, 30, later), kEngines[0]);
      ASSERT_FALSE(expected.Error) << c.Name;
      EXPECT_TRUE(testing::IsClosedMesh(expected.Indices)) << c.Name;
      EXPECT_EQ(ComponentCount(expected.Indices), c.Pieces) << c.Name;
      // Holds for the part beyond the bounds too: a later start outside the lattice is passed over
      // and does not count as a cut.
      EXPECT_FALSE(expected.Figures.CutAtBounds) << c.Name;
      for (const Engine& engine : kEngines) {
        ExpectSameRun(expected, RunEngine(c.Object, field, OptionsFor(c.Object, 0.5, 30, later), engine),
                      std::string(c.Name) + " " + engine.Name);
      }
    }
  }
}

// Appending keeps the indices and vertices of the first walk in place, so the run without later
// starts must be an exact prefix of the run with them.
TEST(LaterWalksTest, TheFirstWalkStaysAsItWasAndLaterOnesOnlyAppend) {
  for (const PartsCase& c : PartsCases()) {
    const std::vector<Point3D> later = LaterStartsOf(c.Object);
    for (const Engine& engine : kEngines) {
      const WalkRun first = RunEngine(c.Object, FieldKind::Fast, OptionsFor(c.Object, 0.5, 30, {}), engine);
      const WalkRun all = RunEngine(c.Object, FieldKind::Fast, OptionsFor(c.Object, 0.5, 30, later), engine);
      // Has to be an ASSERT: std::equal below reads as many items from the longer run as the first
      // one holds, and would run past its end if that run were shorter.
      ASSERT_LE(first.Indices.size(), all.Indices.size()) << c.Name;
      EXPECT_TRUE(std::equal(first.Indices.begin(), first.Indices.end(), all.Indices.begin())) << c.Name;
      ASSERT_LE(first.Vertices.size(), all.Vertices.size()) << c.Name;
      EXPECT_EQ(0, std::memcmp(first.Vertices.data(), all.Vertices.data(),
                               first.Vertices.size() * sizeof(PolygonizerVertex)))
          << c.Name;
      // Ties growth to the piece count in both directions. The connected chain has a later start
      // at (2, 0, 0), but it lies in the piece already walked and must not produce it twice.
      EXPECT_EQ(first.Indices.size() == all.Indices.size(), c.Pieces == 1) << c.Name << " " << engine.Name;
    }
  }
}

TEST(LaterWalksTest, ExamplesGiveTheSameMeshInEveryEngineWithTheLaterStarts) {
  ForEachExampleObject([](const std::string& name, const ModelObject& object) {
    const std::vector<Point3D> later = LaterStartsOf(object);
    for (const FieldKind field : kFieldKinds) {
      for (const double size : {0.5, 0.2}) {
        const PolygonizeOptions options = OptionsFor(object, size, 30, later);
        const WalkRun expected = RunEngine(object, field, options, kEngines[0]);
        for (const Engine& engine : kEngines)
          ExpectSameRun(expected, RunEngine(object, field, options, engine),
                        name + " " + engine.Name + " size " + std::to_string(size));
      }
    }
  });
}

TEST(LaterWalksTest, AWalkStoppedAtTheBoundsIsToldByEveryEngine) {
  const ModelObject bar = ObjectOf({MakeSegment({0, 0, 0}, {8, 0, 0}, 0.5, 0.5)});
  struct Case {
    int Bounds;
    bool Cut;
  };
  // Cubes of 0.25: the bar reaches about 34 cubes beyond its start.
  for (const Case& c : {Case{4, true}, Case{20, true}, Case{40, false}}) {
    // No later starts are given, so the cut is reported by the first walk alone.
    const PolygonizeOptions options = OptionsFor(bar, 0.25, c.Bounds, {});
    const WalkRun expected = RunEngine(bar, FieldKind::Fast, options, kEngines[0]);
    EXPECT_EQ(expected.Figures.CutAtBounds, c.Cut) << c.Bounds;
    // A cut leaves an open rim at the edge of the lattice, so the mesh is closed exactly when
    // nothing was cut.
    EXPECT_EQ(testing::IsClosedMesh(expected.Indices), !c.Cut) << c.Bounds;
    for (const Engine& engine : kEngines)
      ExpectSameRun(expected, RunEngine(bar, FieldKind::Fast, options, engine), engine.Name);
  }
}

TEST(LaterWalksTest, ARunPastItsCubeLimitEndsWithTheSameTextInEveryEngine) {
  const ModelObject object = ObjectOf({testing::UnitCapsule(), MakeSegment({6, 0, 0}, {8, 0, 0}, 0.5, 0.5)});
  const std::vector<Point3D> later = LaterStartsOf(object);
  PolygonizeOptions options = OptionsFor(object, 0.5, 30, later);
  PolygonizeFigures unlimited;
  // Measures how many cubes the whole run visits under the default limit; the cases below are
  // built around that count.
  ASSERT_FALSE(FastPolygonize(
      object, FieldKind::Fast, options, [](int, int, int, const VertexArray&) { return 1; }, nullptr,
      &unlimited));
  // With more than 2 cubes the limits 1 and Cubes - 1 are different cases.
  ASSERT_GT(unlimited.Cubes, 2);
  struct Case {
    long long Limit;
    bool Fails;
  };
  // The limit counts the cubes of every walk: the second part's too.
  for (const Case& c : {Case{1, true}, Case{unlimited.Cubes - 1, true}, Case{unlimited.Cubes, false}}) {
    options.MaxCubes = c.Limit;
    for (const Engine& engine : kEngines) {
      const WalkRun run = RunEngine(object, FieldKind::Fast, options, engine);
      EXPECT_EQ(run.Error, c.Fails ? std::optional<std::string>(CubeLimitText(c.Limit)) : std::nullopt)
          << engine.Name << " " << c.Limit;
    }
  }
}

// The estimate must never be lower than the real count, because the driver refuses a run by it
// before starting. Tight bounds of 5 and wide ones of 1000 check it both where the lattice limits
// the walk and where the model does.
TEST(LaterWalksTest, TheCubeEstimateCoversTheCubesTheExamplesVisit) {
  ForEachExampleObject([](const std::string& name, const ModelObject& object) {
    const std::vector<Point3D> later = LaterStartsOf(object);
    for (const double size : {0.5, 0.1}) {
      for (const int bounds : {5, 30, 1000}) {
        PolygonizeFigures figures;
        FastPolygonize(
            object, FieldKind::Fast, OptionsFor(object, size, bounds, later),
            [](int, int, int, const VertexArray&) { return 1; }, nullptr, &figures);
        EXPECT_GE(EstimateCubes(object, size, bounds), figures.Cubes) << name << " " << size << " " << bounds;
      }
    }
  });
  // An object without segments has nothing to walk.
  EXPECT_EQ(EstimateCubes(ModelObject{}, 0.5, 30), 0);
}

TEST(LaterStartTest, MarchesAlongXToTheFirstCubeTheSurfaceCrossesInTheBounds) {
  // A ball of radius 1 around (3, 0, 0), told by the signs at the cube corners.
  const LatticeFrame lattice{{0.1, 0.05, -0.02}, 0.25, 30};
  auto ball = [](double x, double y, double z) { return std::sqrt((x - 3) * (x - 3) + y * y + z * z) - 1.0; };
  // Cube (I, J, K) is centred on Origin plus its index times Size, so its corners lie half a cube
  // to either side. The bits of n choose the sides, 4 for x, 2 for y and 1 for z: n = 5 is high x,
  // low y, high z.
  auto straddles = [&](const LatticeCube& cube) {
    int positive = 0;
    for (int n = 0; n < 8; ++n) {
      const double x = lattice.Origin.x + (cube.I + ((n >> 2) & 1) - 0.5) * lattice.Size;
      const double y = lattice.Origin.y + (cube.J + ((n >> 1) & 1) - 0.5) * lattice.Size;
      const double z = lattice.Origin.z + (cube.K + (n & 1) - 0.5) * lattice.Size;
      // A value of exactly 0 counts as inside, since only positive values are outside.
      positive += ball(x, y, z) > 0 ? 1 : 0;
    }
    return positive != 0 && positive != 8;
  };
  struct Case {
    const char* Name;
    Point3D From;
    bool Found;
    // Left at 0.0 in the cases that find nothing, where it is not read.
    double Surface;  // where the march meets it
  };
  // The march goes towards larger x, so from the centre it meets the far side at 4, and from the
  // left the near side at 2. The start at 1e300 must be turned down without its cube index
  // overflowing an int.
  const Case cases[] = {
      {"from the centre", {3, 0, 0}, true, 4.0},           {"from the left", {0, 0, 0}, true, 2.0},
      {"beside the ball", {0, 3, 0}, false, 0.0},     // the march passes it by
      {"outside the bounds", {9, 0, 0}, false, 0.0},  // cube 36 is beyond 30
      {"far beyond any index", {1e300, 0, 0}, false, 0.0},
  };
  for (const Case& c : cases) {
    // From the left the march begins in cube 0 and stops at cube 8, whose corners have x 1.975 and
    // 2.225. Its centre is at 2.1, within one cube of the surface at 2.
    const std::optional<LatticeCube> cube = LaterStartCube(straddles, lattice, c.From);
    ASSERT_EQ(cube.has_value(), c.Found) << c.Name;
    if (!cube) continue;
    const LatticeCube first = lattice.CubeHolding(c.From);
    EXPECT_TRUE(lattice.Inside(*cube)) << c.Name;
    EXPECT_TRUE(straddles(*cube)) << c.Name;
    EXPECT_EQ(cube->J, first.J) << c.Name;
    EXPECT_EQ(cube->K, first.K) << c.Name;
    // Shows that the cube found is the first one crossed, not just some crossed cube further
    // along.
    for (LatticeCube before = first; before.I < cube->I; ++before.I)
      EXPECT_FALSE(straddles(before)) << c.Name;
    // Off the axis the corners leave the ball a little before it ends.
    EXPECT_NEAR(lattice.Origin.x + cube->I * lattice.Size, c.Surface, lattice.Size) << c.Name;
  }
}

TEST(LaterStartTest, RepeatedStartsAreTriedOnceInTheirFirstPlace) {
  // The points (1, 2, 3) and (1, 2, 4) differ in z alone and must both be kept.
  const std::vector<Point3D> starts = {{1, 2, 3}, {0, 0, 0}, {1, 2, 3}, {1, 2, 4}, {0, 0, 0}};
  const std::vector<Point3D> distinct = DistinctStarts(starts);
  ASSERT_EQ(distinct.size(), 3u);
  // One coordinate each is enough to tell the three expected points apart and so to check their
  // order.
  EXPECT_EQ(distinct[0].z, 3.0);
  EXPECT_EQ(distinct[1].x, 0.0);
  EXPECT_EQ(distinct[2].z, 4.0);
}

TEST(FarFieldTest, IsFiniteAndOutsideFarFromTheModelInEveryEvaluator) {
  ModelObject object = ObjectOf({testing::UnitCapsule(), MakeSegment({2, 0, 0}, {2, 3, 1}, 0.4, 0.3)});
  // Gives the two segments different model types, so both kinds of term are evaluated far out.
  object.Segments[1].ModelType = kModelSuperelliptic;
  // Squaring 1e160 already overflows a double, and 1e80 overflows at its fourth power, so a plain
  // product of distances could give infinity or NaN. The point at 1e6 is far away but stays in the
  // ordinary range.
  const double far[][3] = {{1e80, 0, 0},  {1e160, 0, 0},          {-1e300, 0, 0}, {1e200, 1e200, 1e200},
                           {0, 1e300, 0}, {1e308, -1e308, 1e308}, {1e6, 0, 0}};
  for (const LaneKind lanes : {LaneKind::Scalar, LaneKind::Sse2, LaneKind::Avx2}) {
    for (const FieldKind field : kFieldKinds) {
      const fast::BatchedField batched(object, field, lanes);
      for (const auto& p : far) {
        const double reference = field == FieldKind::Full ? FullField(object, p[0], p[1], p[2])
                                                          : FastField(object, p[0], p[1], p[2]);
        EXPECT_TRUE(std::isfinite(reference)) << p[0] << " " << p[1] << " " << p[2];
        // Positive means outside. A zero or negative value out here would look like the inside of
        // the model.
        EXPECT_GT(reference, 0.0) << p[0] << " " << p[1] << " " << p[2];
        const double value = batched.Evaluate(p[0], p[1], p[2]);
        // The batched value must match the scalar reference bit for bit in each lane kind, because
        // the engines are expected to produce identical meshes.
        EXPECT_EQ(0, std::memcmp(&reference, &value, sizeof value)) << p[0] << " " << p[1] << " " << p[2];
      }
    }
  }
}

// GoogleTest builds a new fixture for each test, so scenes and notices do not carry over between
// them.
class LaterWalksDriverTest : public ::testing::Test {
 protected:
  Scene scene;
  Notices notices;
  ProgressSource progress;
};

TEST_F(LaterWalksDriverTest, AnObjectOfPartsApartGetsEverySurfaceFromBothEngines) {
  ModelObject& object =
      testing::AppendObjectWith(scene, {testing::UnitCapsule(), MakeSegment({0, 6, 0}, {2, 6, 0}, 0.5, 0.5)});
  std::vector<std::vector<int>> meshes;
  for (const PolygonizerEngine engine : {PolygonizerEngine::Reference, PolygonizerEngine::Fast}) {
    // The test sets no later starts, so the second piece must come from those the driver takes
    // from the object's own segments.
    PolygonizeOptions options = kDefaultPolygonizeOptions;
    options.Engine = engine;
    PolygonizeObject(scene, FieldKind::Fast, notices, progress, options);
    EXPECT_TRUE(testing::IsClosedMesh(object.Mesh.Indices));
    EXPECT_EQ(ComponentCount(object.Mesh.Indices), 2u);
    // Copied because the next engine's run writes its mesh into the same object.
    meshes.push_back(object.Mesh.Indices);
  }
  EXPECT_EQ(meshes[0], meshes[1]);
  EXPECT_TRUE(testing::MessagesOf(notices).empty());
}

TEST_F(LaterWalksDriverTest, ACutAtTheBoundsIsADiagnosticAndAFigureNotAnError) {
  ModelObject& object = testing::AppendObjectWith(scene, {MakeSegment({0, 0, 0}, {8, 0, 0}, 0.5, 0.5)});
  scene.CubeBounds = 4;
  PolygonizeFigures figures;
  PolygonizeObject(scene, FieldKind::Fast, notices, progress, kDefaultPolygonizeOptions, &figures);
  EXPECT_TRUE(figures.CutAtBounds);
  // The part of the surface within the bounds is kept even though the walk was cut.
  EXPECT_FALSE(object.Mesh.Empty());
  EXPECT_TRUE(testing::MessagesOf(notices).empty());
  EXPECT_NE(testing::DiagnosticsOf(notices).find(std::string(kSurfaceCutText) + "\n"), std::string::npos);

  // Drops what the first run reported; its diagnostic would otherwise still be found by the last
  // check.
  notices.Take();
  scene.CubeBounds = 30;
  PolygonizeFigures whole;
  PolygonizeObject(scene, FieldKind::Fast, notices, progress, kDefaultPolygonizeOptions, &whole);
  EXPECT_FALSE(whole.CutAtBounds);
  EXPECT_EQ(testing::DiagnosticsOf(notices).find(kSurfaceCutText), std::string::npos);
}

TEST_F(LaterWalksDriverTest, ARunEstimatedPastTheLimitIsRefusedBeforeAnyWork) {
  ModelObject& object = testing::AppendObjectWith(scene, {testing::UnitCapsule()});
  // A leftover mesh, put here so that the check after the refusal shows it was cleared and not
  // kept as if it were the result.
  object.Mesh.Indices = {0, 1, 2};
  scene.CubeSize = 0.02f;
  scene.CubeBounds = 750;
  // Widens the scene's float instead of writing 0.02, because 0.02f as a double is a slightly
  // different number and could give another estimate.
  const long long estimate = EstimateCubes(object, static_cast<double>(scene.CubeSize), scene.CubeBounds);
  PolygonizeOptions options = kDefaultPolygonizeOptions;
  options.MaxCubes = estimate - 1;
  PolygonizeFigures figures;
  PolygonizeObject(scene, FieldKind::Fast, notices, progress, options, &figures);
  EXPECT_TRUE(object.Mesh.Empty());
  // No field evaluation was counted, so the refusal came before the walk.
  EXPECT_EQ(figures.Evaluations, 0);
  const std::string refusal = CubeEstimateText(estimate, estimate - 1);
  EXPECT_EQ(testing::MessagesOf(notices), std::vector<std::string>{refusal});
  EXPECT_NE(refusal.find("would visit about " + std::to_string(estimate) + " cubes (limit " +
                         std::to_string(estimate - 1) + ")"),
            std::string::npos);

  notices.Take();
  // An estimate equal to the limit is accepted. As the estimate is meant to cover the cubes really
  // visited, the run then also finishes within the same limit.
  options.MaxCubes = estimate;
  PolygonizeObject(scene, FieldKind::Fast, notices, progress, options);
  EXPECT_TRUE(testing::IsClosedMesh(object.Mesh.Indices));
  EXPECT_TRUE(testing::MessagesOf(notices).empty());
}

}  // namespace
}  // namespace brisel
