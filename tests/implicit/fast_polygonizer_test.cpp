#include "implicit/fast_polygonizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/skeleton_text.h"
#include "implicit/convolution_field.h"
#include "implicit/fast/sparse_lattice.h"
#include "implicit/polygonization_driver.h"
#include "implicit/polygonizer.h"
#include "support/model_builders.h"
#include "support/recording_framework.h"

namespace brisel {
namespace {

// Everything one run showed its sink.
struct Outcome {
  std::optional<std::string> Error;
  std::vector<int> Indices;
  std::vector<PolygonizerVertex> Vertices;
  std::vector<std::pair<std::size_t, std::size_t>> SizeAndCapacity;  // at each sink call
};

// The sink returns 0 on call number `abortAtCall` (never when 0).
auto RecordingSink(Outcome& outcome, std::size_t abortAtCall) {
  return [&outcome, abortAtCall](int i1, int i2, int i3, const VertexArray& vertices) {
    outcome.Indices.insert(outcome.Indices.end(), {i1, i2, i3});
    for (std::size_t v = outcome.Vertices.size(); v < vertices.Items.size(); ++v) {
      outcome.Vertices.push_back(vertices.Items[v]);
    }
    outcome.SizeAndCapacity.emplace_back(vertices.Items.size(), vertices.Capacity);
    return outcome.Indices.size() / 3 == abortAtCall ? 0 : 1;
  };
}

Outcome RunReference(const ModelObject& object, bool full, const PolygonizeOptions& options,
                     std::size_t abortAtCall = 0) {
  Outcome outcome;
  auto field = [&](double x, double y, double z) {
    return full ? FullField(object, x, y, z) : FastField(object, x, y, z);
  };
  auto sink = RecordingSink(outcome, abortAtCall);
  outcome.Error = Polygonize(field, options, sink);
  return outcome;
}

Outcome RunFast(const ModelObject& object, bool full, const PolygonizeOptions& options,
                const FastPolygonizeSettings& settings, std::size_t abortAtCall = 0) {
  Outcome outcome;
  auto sink = RecordingSink(outcome, abortAtCall);
  outcome.Error = FastPolygonize(object, full, options, sink, settings);
  return outcome;
}

bool SameBits(const PolygonizerVertex& a, const PolygonizerVertex& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

void ExpectSameOutcome(const Outcome& expected, const Outcome& actual) {
  ASSERT_EQ(expected.Error, actual.Error);
  ASSERT_EQ(expected.Indices, actual.Indices);
  ASSERT_EQ(expected.SizeAndCapacity, actual.SizeAndCapacity);
  ASSERT_EQ(expected.Vertices.size(), actual.Vertices.size());
  for (std::size_t v = 0; v < expected.Vertices.size(); ++v) {
    ASSERT_TRUE(SameBits(expected.Vertices[v], actual.Vertices[v])) << "vertex " << v;
  }
}

PolygonizeOptions OptionsFor(const ModelObject& object, double size, int bounds) {
  PolygonizeOptions options;
  options.Size = size;
  options.Bounds = bounds;
  const Point3D& start = object.Segments.front().PointA;
  options.StartX = start.x;
  options.StartY = start.y;
  options.StartZ = start.z;
  return options;
}

FastPolygonizeSettings WithThreads(int threads, LaneKind lanes = BestLaneKind()) {
  FastPolygonizeSettings settings;
  settings.Threads = threads;
  settings.Lanes = lanes;
  return settings;
}

constexpr int kThreadCounts[] = {1, 2, 4};

TEST(FastPolygonizerTest, ExamplesGiveTheReferenceMeshAtEveryThreadCount) {
  for (const char* name : {"capsule.skt", "stick_figure.skt", "two_objects.skt"}) {
    Scene scene;
    DocumentState document;
    ASSERT_EQ(0, ReadSkeletonText(std::string(BRISEL_EXAMPLES) + "/" + name, scene, document)) << name;
    for (const ModelObject& object : scene.ObjectList) {
      if (object.Segments.empty()) continue;
      for (const double size : {0.5, 0.3}) {
        for (const bool full : {false, true}) {
          SCOPED_TRACE(::testing::Message() << name << " size " << size << (full ? " full" : " fast"));
          const PolygonizeOptions options = OptionsFor(object, size, 30);
          const Outcome expected = RunReference(object, full, options);
          ASSERT_FALSE(expected.Error) << *expected.Error;
          ASSERT_GT(expected.Indices.size(), 30u);
          for (const int threads : kThreadCounts) {
            SCOPED_TRACE(::testing::Message() << threads << " threads");
            ExpectSameOutcome(expected, RunFast(object, full, options, WithThreads(threads)));
          }
        }
      }
    }
  }
}

// A random skeleton: a chain that sometimes branches, with random radii, end
// kinds, signs, kernel widths and cross-section models.
struct RandomModel {
  ModelObject Object;
  bool Full = false;
  PolygonizeOptions Options;
};

RandomModel MakeRandomModel(std::mt19937& random) {
  auto uniform = [&](double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
  };
  auto pick = [&](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
  RandomModel model;
  ModelObject& object = model.Object;
  SkeletonGroup& group = object.Groups.emplace_back();
  const int profileKind = pick(3);
  for (int v = 0; v < (profileKind == 0 ? 0 : 6 + 3 * pick(3)); ++v)
    group.Profile.push_back(uniform(0.6, 1.6));
  object.Groups.emplace_back();  // an empty profile
  const int segments = 1 + pick(6);
  std::vector<Point3D> joints{{uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)}};
  constexpr int kModelTypes[] = {0, 0, 0, 1, 2, 20, 3, 5, 7};
  const double kernelWidths[] = {500.0, 500.0, 40.0, 6.0};
  for (int s = 0; s < segments; ++s) {
    const Point3D from = joints[static_cast<std::size_t>(pick(static_cast<int>(joints.size())))];
    // Now and then a zero-length segment, which contributes nothing.
    const bool point = pick(25) == 0;
    const Point3D to = point ? from
                             : Point3D{from.x + uniform(-1.5, 1.5), from.y + uniform(-1.5, 1.5),
                                       from.z + uniform(-1.5, 1.5)};
    joints.push_back(to);
    SkeletonSegment segment =
        testing::MakeSegment(from, to, uniform(0.2, 0.7), uniform(0.2, 0.7), pick(3), pick(3));
    segment.S = kernelWidths[pick(4)];
    segment.Sign = pick(6) == 0 ? (pick(2) == 0 ? -1.0 : -2.0) : 1.0;
    segment.ModelType = kModelTypes[pick(9)];
    segment.AlphaX = uniform(0.6, 1.5);
    segment.AlphaY = uniform(0.6, 1.5);
    segment.Beta = uniform(0.7, 1.6);
    segment.GroupIndex = pick(3);  // 2 is outside the groups
    segment.Orientation = {uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)};
    UpdateSegmentFrame(segment);
    UpdateNormalization(segment);
    object.Segments.push_back(segment);
  }
  // Mostly a positive first segment, so that there is a surface to find.
  object.Segments.front().Sign = 1.0;
  model.Full = pick(2) == 0;
  model.Options = OptionsFor(object, uniform(0.15, 0.6), pick(4) == 0 ? 1 + pick(4) : 30);
  if (pick(5) == 0) {
    // Start far from the surface: the growing random search has to find it.
    model.Options.StartX += uniform(-4, 4);
    model.Options.StartY += uniform(-4, 4);
  }
  return model;
}

// Six shards of fifty models each, so that they can run side by side.
class RandomModelsTest : public ::testing::TestWithParam<int> {};

TEST_P(RandomModelsTest, GiveTheReferenceMesh) {
  std::mt19937 random(20240611 + static_cast<unsigned>(GetParam()));
  int meshes = 0;
  for (int m = 0; m < 50; ++m) {
    const RandomModel model = MakeRandomModel(random);
    SCOPED_TRACE(::testing::Message() << "model " << m << " segments " << model.Object.Segments.size()
                                      << " size " << model.Options.Size << " bounds " << model.Options.Bounds
                                      << (model.Full ? " full" : " fast"));
    const Outcome expected = RunReference(model.Object, model.Full, model.Options);
    meshes += expected.Error ? 0 : 1;
    for (const int threads : kThreadCounts) {
      SCOPED_TRACE(::testing::Message() << threads << " threads");
      ExpectSameOutcome(expected, RunFast(model.Object, model.Full, model.Options, WithThreads(threads)));
    }
    // Every lane type computes the same bits.
    const LaneKind lanes = m % 3 == 0 ? LaneKind::Scalar : LaneKind::Sse2;
    ExpectSameOutcome(expected, RunFast(model.Object, model.Full, model.Options, WithThreads(2, lanes)));
  }
  // The shard must exercise real meshes, not only failed starts.
  EXPECT_GT(meshes, 30);
}

INSTANTIATE_TEST_SUITE_P(Shards, RandomModelsTest, ::testing::Range(0, 6));

TEST(FastPolygonizerTest, SinkAbortStopsAtTheSameTriangle) {
  const ModelObject object = [] {
    ModelObject o;
    o.Segments = {testing::UnitCapsule()};
    return o;
  }();
  const PolygonizeOptions options = OptionsFor(object, 0.3, 30);
  for (const std::size_t abortAt : {std::size_t{1}, std::size_t{7}, std::size_t{150}}) {
    SCOPED_TRACE(abortAt);
    const Outcome expected = RunReference(object, false, options, abortAt);
    ASSERT_EQ(expected.Error, "aborted");
    ExpectSameOutcome(expected, RunFast(object, false, options, WithThreads(2), abortAt));
  }
}

TEST(FastPolygonizerTest, FailuresMatchTheReference) {
  ModelObject negative;
  negative.Segments = {testing::UnitCapsule()};
  negative.Segments[0].Sign = -1.0;  // positive everywhere
  ModelObject flat;
  flat.Segments = {testing::UnitCapsule()};
  flat.Segments[0].S = 0.0;  // constant field, no sign change
  UpdateNormalization(flat.Segments[0]);
  for (const ModelObject* object : {&negative, &flat}) {
    const PolygonizeOptions options = OptionsFor(*object, 0.5, 30);
    const Outcome expected = RunReference(*object, false, options);
    ASSERT_EQ(expected.Error, "can't find starting point");
    ExpectSameOutcome(expected, RunFast(*object, false, options, WithThreads(2)));
  }
}

TEST(FastPolygonizerTest, MemoryLimitGivesTheReferenceError) {
  ModelObject object;
  object.Segments = {testing::UnitCapsule()};
  PolygonizeOptions options = OptionsFor(object, 0.2, 30);
  options.MemoryLimitBytes = 600000;
  const Outcome expected = RunReference(object, false, options);
  ASSERT_TRUE(expected.Error);
  ASSERT_NE(expected.Error->find("can't calloc"), std::string::npos);
  ExpectSameOutcome(expected, RunFast(object, false, options, WithThreads(2)));
}

TEST(FastPolygonizerTest, SinkOutOfMemoryReachesTheCallerOnce) {
  ModelObject object;
  object.Segments = {testing::UnitCapsule()};
  const PolygonizeOptions options = OptionsFor(object, 0.2, 30);
  for (const int threads : {1, 2}) {
    int calls = 0;
    auto failing = [&](int, int, int, const VertexArray&) -> int {
      if (++calls == 5) throw std::bad_alloc();
      return 1;
    };
    EXPECT_THROW(FastPolygonize(object, false, options, failing, WithThreads(threads)), std::bad_alloc);
    EXPECT_EQ(calls, 5) << threads << " threads";
  }
}

TEST(FastPolygonizerTest, ProgressRisesToOneAndStatsCountTheWork) {
  ModelObject object;
  object.Segments = {testing::UnitCapsule(), testing::MakeSegment({2, 0, 0}, {3, 1.5, 0}, 0.5, 0.3, 1, 0)};
  const PolygonizeOptions options = OptionsFor(object, 0.05, 100);
  PolygonizeMonitor monitor;
  std::vector<double> fractions;
  monitor.Progress = [&](double fraction) { fractions.push_back(fraction); };
  FastPolygonizeStats stats;
  FastPolygonizeSettings settings = WithThreads(2);
  settings.Monitor = &monitor;
  settings.Stats = &stats;
  const Outcome outcome = RunFast(object, false, options, settings);
  ASSERT_FALSE(outcome.Error);
  ASSERT_GE(fractions.size(), 3u);
  EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
  EXPECT_GT(fractions.front(), 0.0);
  EXPECT_EQ(fractions.back(), 1.0);
  EXPECT_EQ(stats.Vertices, static_cast<long long>(outcome.Vertices.size()));
  EXPECT_EQ(stats.Triangles, static_cast<long long>(outcome.Indices.size() / 3));
  // Every vertex costs ten bisections, its value and three differences; every
  // cube at least shares its corners.
  EXPECT_GT(stats.Evaluations, 14 * stats.Vertices);
  EXPECT_GT(stats.Cubes, stats.Vertices / 4);
}

// Every lattice brick this thread keeps for its next run is as fresh as a
// new one: all bits set.
void ExpectKeptBricksClean() {
  Keeper<Brick>& keeper = Keeper<Brick>::ForThisThread();
  std::vector<std::unique_ptr<Brick>> bricks;
  while (std::unique_ptr<Brick> brick = keeper.TakeKept()) bricks.push_back(std::move(brick));
  ASSERT_FALSE(bricks.empty());
  std::size_t dirty = 0;
  for (const std::unique_ptr<Brick>& brick : bricks) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(brick->Points);
    dirty += static_cast<std::size_t>(
        std::count_if(bytes, bytes + sizeof brick->Points, [](unsigned char b) { return b != 0xff; }));
  }
  EXPECT_EQ(dirty, 0u);
  keeper.Give(bricks);
}

TEST(FastPolygonizerTest, CancelEndsTheRunAsAborted) {
  ModelObject object;
  object.Segments = {testing::UnitCapsule()};
  const PolygonizeOptions options = OptionsFor(object, 0.02, 200);
  PolygonizeMonitor monitor;
  int calls = 0;
  monitor.Progress = [&](double) {
    if (++calls == 2) monitor.Cancel = true;
  };
  FastPolygonizeSettings settings = WithThreads(2);
  settings.Monitor = &monitor;
  const Outcome outcome = RunFast(object, false, options, settings);
  EXPECT_EQ(outcome.Error, "aborted");
  EXPECT_TRUE(outcome.Indices.empty());
  // Cancelled while cubes are still being found: the lattice memory this
  // thread keeps for its next run holds nothing of the cancelled run.
  for (int reports = 1; reports <= 12; ++reports) {
    int seen = 0;
    PolygonizeMonitor early;
    early.Progress = [&](double) { early.Cancel = ++seen == reports; };
    settings.Monitor = &early;
    EXPECT_EQ(RunFast(object, false, options, settings).Error, "aborted");
    ExpectKeptBricksClean();
  }
  // A monitor cancelled before the start never lets a triangle through.
  PolygonizeMonitor cancelled;
  cancelled.Cancel = true;
  settings.Monitor = &cancelled;
  EXPECT_EQ(RunFast(object, false, OptionsFor(object, 0.5, 30), settings).Error, "aborted");
}

TEST(FastPolygonizerTest, NestedAndConcurrentRunsGiveTheSameMesh) {
  ModelObject small;
  small.Segments = {testing::MakeSegment({0, 0, 0}, {1, 1, 0}, 0.4, 0.3)};
  const PolygonizeOptions smallOptions = OptionsFor(small, 0.2, 30);
  const Outcome expected = RunReference(small, false, smallOptions);
  ModelObject large;
  large.Segments = {testing::UnitCapsule()};
  const PolygonizeOptions largeOptions = OptionsFor(large, 0.04, 100);
  const Outcome expectedLarge = RunReference(large, false, largeOptions);

  // A run started from a progress callback, while the workers are taken.
  std::vector<Outcome> nested;
  PolygonizeMonitor monitor;
  monitor.Progress = [&](double) {
    if (nested.size() < 2) nested.push_back(RunFast(small, false, smallOptions, WithThreads(4)));
  };
  FastPolygonizeSettings settings = WithThreads(4);
  settings.Monitor = &monitor;
  ExpectSameOutcome(expectedLarge, RunFast(large, false, largeOptions, settings));
  ASSERT_FALSE(nested.empty());
  for (const Outcome& outcome : nested) ExpectSameOutcome(expected, outcome);

  // Two threads polygonizing at once.
  Outcome first, second;
  std::thread other([&] { first = RunFast(large, false, largeOptions, WithThreads(3)); });
  second = RunFast(small, false, smallOptions, WithThreads(3));
  other.join();
  ExpectSameOutcome(expectedLarge, first);
  ExpectSameOutcome(expected, second);
}

TEST(FastPolygonizerTest, DriverEnginesBuildTheSameMesh) {
  Scene scene;
  DocumentState document;
  ASSERT_EQ(0, ReadSkeletonText(std::string(BRISEL_EXAMPLES) + "/stick_figure.skt", scene, document));
  scene.CubeSize = 0.3f;
  testing::RecordingFramework framework;
  PolygonizeSettings reference;
  reference.Engine = PolygonizerEngine::Reference;
  PolygonizeObject(scene, true, framework, reference);
  const TriangleMesh expected = scene.CurrentObject->Mesh;
  ASSERT_FALSE(expected.Indices.empty());
  PolygonizeTotals totals;
  PolygonizeSettings fast;  // the default engine
  fast.Threads = 2;
  fast.Totals = &totals;
  PolygonizeObject(scene, true, framework, fast);
  const TriangleMesh& actual = scene.CurrentObject->Mesh;
  EXPECT_EQ(expected.Indices, actual.Indices);
  ASSERT_EQ(expected.Vertices.size(), actual.Vertices.size());
  for (std::size_t v = 0; v < expected.Vertices.size(); ++v) {
    ASSERT_EQ(0, std::memcmp(&expected.Vertices[v], &actual.Vertices[v], 3 * sizeof(double))) << v;
    ASSERT_EQ(0, std::memcmp(&expected.Normals[v], &actual.Normals[v], 3 * sizeof(double))) << v;
  }
  EXPECT_EQ(totals.Triangles, static_cast<long long>(actual.Indices.size() / 3));
  EXPECT_EQ(totals.Vertices, static_cast<long long>(actual.Vertices.size()));
  EXPECT_GT(totals.Cubes, 0);
  EXPECT_TRUE(framework.Messages.empty());
}

// Records the progress display and cancels after a number of updates.
class CancellingFramework : public testing::RecordingFramework {
 public:
  int CancelAfter = 1 << 30;
  int Begun = 0, Ended = 0;
  std::vector<double> Fractions;

  void BeginProgress(std::string_view) override { ++Begun; }
  bool Progress(double fraction) override {
    Fractions.push_back(fraction);
    return static_cast<int>(Fractions.size()) < CancelAfter;
  }
  void EndProgress() override { ++Ended; }
};

TEST(FastPolygonizerTest, DriverShowsProgressAndCancelsThroughTheFramework) {
  Scene scene;
  testing::AppendObjectWith(scene, {testing::UnitCapsule()});
  scene.CubeSize = 0.03f;
  scene.CubeBounds = 200;
  CancellingFramework finishing;
  PolygonizeObject(scene, true, finishing);
  EXPECT_EQ(1, finishing.Begun);
  EXPECT_EQ(1, finishing.Ended);
  ASSERT_FALSE(finishing.Fractions.empty());
  EXPECT_EQ(1.0, finishing.Fractions.back());
  EXPECT_FALSE(scene.CurrentObject->Mesh.Empty());

  CancellingFramework cancelling;
  cancelling.CancelAfter = 2;
  PolygonizeObject(scene, true, cancelling);
  EXPECT_EQ(1, cancelling.Ended);
  EXPECT_TRUE(scene.CurrentObject->Mesh.Empty());
  ASSERT_EQ(1u, cancelling.Messages.size());
  EXPECT_EQ("aborted", cancelling.Messages[0]);
}

}  // namespace
}  // namespace brisel
