/*
 * Runs the fast polygonizer and the plain reference on the same object and demands the same
 * triangles in the same order, with vertices equal bit for bit. RecordingSink writes what a run
 * emits into an Outcome, RunReference and RunFast each fill one, and ExpectSameOutcome compares
 * the two. Around this core the tests vary models, thread counts, lanes, failures and sink aborts.
 * Others script an Interrupter to check progress and cancelling, and the last ones go through
 * PolygonizeObject, which leaves its result in the scene.
 */
#include "implicit/fast_polygonizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/notices.h"
#include "core/skeleton_text.h"
#include "implicit/convolution_field.h"
#include "implicit/fast/sparse_lattice.h"
#include "implicit/polygonization_driver.h"
#include "implicit/polygonizer.h"
#include "support/model_builders.h"
#include "support/notice_texts.h"

namespace brisel {
namespace {

// Everything one run showed its sink.
struct Outcome {
  // Empty after a run that finished; otherwise the message the engine returned.
  std::optional<std::string> Error;
  // Three entries per triangle, in the order of the sink calls.
  std::vector<int> Indices;
  std::vector<PolygonizerVertex> Vertices;
  std::vector<std::pair<std::size_t, std::size_t>> SizeAndCapacity;  // at each sink call
};

// The sink returns 0 on call number `abortAtCall` (never when 0).
auto RecordingSink(Outcome& outcome, std::size_t abortAtCall) {
  // The lambda holds a reference to the outcome, which therefore has to outlive the run.
  return [&outcome, abortAtCall](int i1, int i2, int i3, const VertexArray& vertices) {
    outcome.Indices.insert(outcome.Indices.end(), {i1, i2, i3});
    // The array grows between calls, so only vertices not yet recorded are copied: with 5 recorded
    // and 7 in the array, numbers 5 and 6 are added.
    for (std::size_t v = outcome.Vertices.size(); v < vertices.Items.size(); ++v) {
      outcome.Vertices.push_back(vertices.Items[v]);
    }
    outcome.SizeAndCapacity.emplace_back(vertices.Items.size(), vertices.Capacity);
    // The current triangle is already stored, so the quotient is this call's number, counted from
    // 1. It is at least 1 here, which is why an abortAtCall of 0 never matches. The triangle that
    // aborts the run stays in the outcome.
    return outcome.Indices.size() / 3 == abortAtCall ? 0 : 1;
  };
}

// The plain reference polygonizer on the object's field: the oracle.
Outcome RunReference(const ModelObject& object, FieldKind field, const PolygonizeOptions& options,
                     std::size_t abortAtCall = 0) {
  Outcome outcome;
  auto function = [&](double x, double y, double z) {
    return field == FieldKind::Full ? FullField(object, x, y, z) : FastField(object, x, y, z);
  };
  auto sink = RecordingSink(outcome, abortAtCall);
  outcome.Error = Polygonize(function, options, sink);
  return outcome;
}

Outcome RunFast(const ModelObject& object, FieldKind field, const PolygonizeOptions& options,
                Interrupter* interrupter = nullptr, PolygonizeFigures* figures = nullptr,
                std::size_t abortAtCall = 0) {
  Outcome outcome;
  auto sink = RecordingSink(outcome, abortAtCall);
  outcome.Error = FastPolygonize(object, field, options, sink, interrupter, figures);
  return outcome;
}

// The byte compare covers the whole struct, so a field added to it takes part without a change
// here, and so would padding.
bool SameBits(const PolygonizerVertex& a, const PolygonizerVertex& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// The error goes first because a differing one explains the other differences. The size and
// capacity pairs make the growth of the vertex array part of the comparison, not just its final
// content. A failed ASSERT only leaves this function; the calling test goes on, and its
// SCOPED_TRACE lines tell which case failed.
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
  PolygonizeOptions options = kDefaultPolygonizeOptions;
  options.Size = size;
  options.Bounds = bounds;
  // The search starts at the first end of the first segment. front() needs at least one segment,
  // so callers must not pass an object without any.
  const Point3D& start = object.Segments.front().PointA;
  options.StartX = start.x;
  options.StartY = start.y;
  options.StartZ = start.z;
  return options;
}

// Takes the options by value, so the caller's copy keeps its own thread count.
PolygonizeOptions WithThreads(PolygonizeOptions options, int threads) {
  options.Threads = threads;
  return options;
}

constexpr int kThreadCounts[] = {1, 2, 4};
constexpr FieldKind kFieldKinds[] = {FieldKind::Fast, FieldKind::Full};

// The leading space is there because the name is streamed straight after a number.
const char* NameOf(FieldKind field) { return field == FieldKind::Full ? " full" : " fast"; }

TEST(FastPolygonizerTest, ExamplesGiveTheReferenceMeshAtEveryThreadCount) {
  for (const char* name : {"capsule.skt", "stick_figure.skt", "two_objects.skt"}) {
    Scene scene;
    DocumentState document;
    ASSERT_EQ(0, ReadSkeletonText(std::string(BRISEL_EXAMPLES) + "/" + name, scene, document)) << name;
    for (const ModelObject& object : scene.ObjectList) {
      // OptionsFor reads the first segment, so an object without segments has to be skipped before
      // it.
      if (object.Segments.empty()) continue;
      for (const double size : {0.5, 0.3}) {
        for (const FieldKind field : kFieldKinds) {
          SCOPED_TRACE(::testing::Message() << name << " size " << size << NameOf(field));
          const PolygonizeOptions options = OptionsFor(object, size, 30);
          const Outcome expected = RunReference(object, field, options);
          // The message is built only when the assertion fails, and then Error holds a value to
          // dereference.
          ASSERT_FALSE(expected.Error) << *expected.Error;
          // More than 30 indices means more than ten triangles, so an almost empty mesh can't pass
          // for a match.
          ASSERT_GT(expected.Indices.size(), 30u);
          for (const int threads : kThreadCounts) {
            SCOPED_TRACE(::testing::Message() << threads << " threads");
            ExpectSameOutcome(expected, RunFast(object, field, WithThreads(options, threads)));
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
  FieldKind Field = FieldKind::Fast;
  PolygonizeOptions Options;
};

// All draws come from the caller's generator, one after the other. Adding, removing or moving a
// draw changes what follows it, including the later models of the same shard.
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
  // Adding a group may move the existing ones, so the reference taken above must not be used from
  // here on.
  object.Groups.emplace_back();  // an empty profile
  const int segments = 1 + pick(6);
  std::vector<Point3D> joints{{uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)}};
  constexpr int kModelTypes[] = {0, 0, 0, 1, 2, 20, 3, 5, 7};
  const double kernelWidths[] = {500.0, 500.0, 40.0, 6.0};
  for (int s = 0; s < segments; ++s) {
    // A start is picked from all joints so far. After two segments there are three joints, and the
    // third segment extends the chain or branches off, depending on which one comes up.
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
    // One segment in six is negative on average, split evenly between -1 and -2.
    segment.Sign = pick(6) == 0 ? (pick(2) == 0 ? -1.0 : -2.0) : 1.0;
    segment.ModelType = kModelTypes[pick(9)];
    segment.AlphaX = uniform(0.6, 1.5);
    segment.AlphaY = uniform(0.6, 1.5);
    segment.Beta = uniform(0.7, 1.6);
    segment.GroupIndex = pick(3);  // 2 is outside the groups
    segment.Orientation = {uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)};
    // Both updates need the finished segment, so they follow the last assignment of its shape,
    // width and orientation.
    UpdateSegmentFrame(segment);
    UpdateNormalization(segment);
    object.Segments.push_back(segment);
  }
  // Mostly a positive first segment, so that there is a surface to find.
  object.Segments.front().Sign = 1.0;
  model.Field = pick(2) == 0 ? FieldKind::Full : FieldKind::Fast;
  // A quarter of the models get a bound of 1 to 4 instead of 30, so that runs under a tight limit
  // are compared as well.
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
  // A shard has its own seed and one generator for its fifty models, so reaching model 20 again
  // means drawing the twenty before it.
  std::mt19937 random(20240611 + static_cast<unsigned>(GetParam()));
  int meshes = 0;
  for (int m = 0; m < 50; ++m) {
    const RandomModel model = MakeRandomModel(random);
    SCOPED_TRACE(::testing::Message()
                 << "model " << m << " segments " << model.Object.Segments.size() << " size "
                 << model.Options.Size << " bounds " << model.Options.Bounds << NameOf(model.Field));
    const Outcome expected = RunReference(model.Object, model.Field, model.Options);
    // A model on which the reference fails is still compared below, error text included; it just
    // doesn't count as a mesh.
    meshes += expected.Error ? 0 : 1;
    for (const int threads : kThreadCounts) {
      SCOPED_TRACE(::testing::Message() << threads << " threads");
      ExpectSameOutcome(expected, RunFast(model.Object, model.Field, WithThreads(model.Options, threads)));
    }
    // Every lane type computes the same bits.
    PolygonizeOptions narrow = WithThreads(model.Options, 2);
    // Of the fifty models 17 run with Scalar lanes and 33 with Sse2, against the same expected
    // outcome as the runs above, which keep the default lanes.
    narrow.Lanes = m % 3 == 0 ? LaneKind::Scalar : LaneKind::Sse2;
    ExpectSameOutcome(expected, RunFast(model.Object, model.Field, narrow));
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
    // The aborting call is recorded too, so stopping at call 7 leaves 21 indices. One triangle
    // more or less from the fast engine fails the comparison.
    const Outcome expected = RunReference(object, FieldKind::Fast, options, abortAt);
    ASSERT_EQ(expected.Error, "aborted");
    ExpectSameOutcome(expected,
                      RunFast(object, FieldKind::Fast, WithThreads(options, 2), nullptr, nullptr, abortAt));
  }
}

TEST(FastPolygonizerTest, FailuresMatchTheReference) {
  ModelObject negative;
  negative.Segments = {testing::UnitCapsule()};
  negative.Segments[0].Sign = -1.0;  // positive everywhere
  ModelObject flat;
  flat.Segments = {testing::UnitCapsule()};
  flat.Segments[0].S = 0.0;  // constant field, no sign change
  // S was changed after the capsule was built, so the normalization has to be derived again.
  UpdateNormalization(flat.Segments[0]);
  for (const ModelObject* object : {&negative, &flat}) {
    const PolygonizeOptions options = OptionsFor(*object, 0.5, 30);
    const Outcome expected = RunReference(*object, FieldKind::Fast, options);
    // Checks first that the reference fails for the intended reason; two equal outcomes of another
    // kind would not test the failed search.
    ASSERT_EQ(expected.Error, "can't find starting point");
    ExpectSameOutcome(expected, RunFast(*object, FieldKind::Fast, WithThreads(options, 2)));
  }
}

TEST(FastPolygonizerTest, MemoryLimitGivesTheReferenceError) {
  ModelObject object;
  object.Segments = {testing::UnitCapsule()};
  PolygonizeOptions options = OptionsFor(object, 0.2, 30);
  // Small enough for the reference to run out at this cube size, which the two assertions below
  // confirm. Triangles emitted before the failure are part of the comparison too.
  options.MemoryLimitBytes = 600000;
  const Outcome expected = RunReference(object, FieldKind::Fast, options);
  ASSERT_TRUE(expected.Error);
  ASSERT_NE(expected.Error->find("can't calloc"), std::string::npos);
  ExpectSameOutcome(expected, RunFast(object, FieldKind::Fast, WithThreads(options, 2)));
}

// An exception from the sink must come out of FastPolygonize as it is, unlike the memory limit,
// which becomes an error text. The count staying at 5 shows that the sink isn't called again after
// it threw, with one thread or with two.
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
    EXPECT_THROW(FastPolygonize(object, FieldKind::Fast, WithThreads(options, threads), failing),
                 std::bad_alloc);
    EXPECT_EQ(calls, 5) << threads << " threads";
  }
}

// Records what the engine tells it and cancels from its k-th poll on (never
// when k is 0), whatever the threads are doing.
class ScriptedInterrupter : public Interrupter {
 public:
  explicit ScriptedInterrupter(int cancelAtPoll = 0) : cancelAtPoll_(cancelAtPoll) {}

  void Progress(double fraction) override {
    Fractions.push_back(fraction);
    // Runs after the fraction is stored and before control returns to the engine, so a test can
    // start other work in the middle of a run.
    if (OnProgress) OnProgress();
  }
  bool Cancelled() override {
    ++Polls;
    // With cancelAtPoll 3 the first two polls answer false, the third and later ones true. Polls
    // counts the polls that answer true as well.
    return cancelAtPoll_ > 0 && Polls >= cancelAtPoll_;
  }

  std::vector<double> Fractions;
  int Polls = 0;
  std::function<void()> OnProgress;

 private:
  const int cancelAtPoll_;
};

void ExpectProgressRisesWithinZeroToOne(const std::vector<double>& fractions) {
  // Equal neighbours pass: progress may stand still but must not fall.
  EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
  for (const double fraction : fractions) {
    ASSERT_GE(fraction, 0.0);
    ASSERT_LE(fraction, 1.0);
  }
}

// The first triangles of the reference, as many as the run showed its sink.
void ExpectReferencePrefix(const Outcome& expected, const Outcome& actual) {
  // Must come before std::equal, which reads as many expected indices as the run produced and
  // would pass the end of a shorter list. A run that showed no triangle counts as a prefix.
  ASSERT_LE(actual.Indices.size(), expected.Indices.size());
  EXPECT_TRUE(std::equal(actual.Indices.begin(), actual.Indices.end(), expected.Indices.begin()));
}

ModelObject TwoSegments() {
  ModelObject object;
  object.Segments = {testing::UnitCapsule(), testing::MakeSegment({2, 0, 0}, {3, 1.5, 0}, 0.5, 0.3, 1, 0)};
  return object;
}

TEST(FastPolygonizerTest, ProgressRisesToOneAtTheSamePointsForEveryThreadCount) {
  const ModelObject object = TwoSegments();
  const PolygonizeOptions options = OptionsFor(object, 0.05, 100);
  const Outcome expected = RunReference(object, FieldKind::Fast, options);
  // -1 marks that no thread count has run yet. The first run sets the number of polls and each
  // later one must repeat it.
  int polls = -1;
  for (const int threads : kThreadCounts) {
    SCOPED_TRACE(::testing::Message() << threads << " threads");
    ScriptedInterrupter interrupter;
    PolygonizeFigures figures;
    const Outcome outcome =
        RunFast(object, FieldKind::Fast, WithThreads(options, threads), &interrupter, &figures);
    ExpectSameOutcome(expected, outcome);
    ExpectProgressRisesWithinZeroToOne(interrupter.Fractions);
    ASSERT_FALSE(interrupter.Fractions.empty());
    EXPECT_EQ(interrupter.Fractions.back(), 1.0);
    // A report at every poll, and one at the end.
    EXPECT_EQ(interrupter.Fractions.size(), static_cast<std::size_t>(interrupter.Polls) + 1);
    EXPECT_GE(interrupter.Polls, 5);
    if (polls >= 0) {
      EXPECT_EQ(interrupter.Polls, polls);
    }
    polls = interrupter.Polls;

    EXPECT_EQ(figures.Vertices, static_cast<long long>(outcome.Vertices.size()));
    EXPECT_EQ(figures.Triangles, static_cast<long long>(outcome.Indices.size() / 3));
    // Every vertex costs ten bisections, its value and three differences;
    // every cube at least shares its corners.
    EXPECT_GT(figures.Evaluations, 14 * figures.Vertices);
    EXPECT_GT(figures.Cubes, figures.Vertices / 4);
  }
}

// A cancel at any poll ends the run as "aborted" after the same triangles
// for every thread count; past the last poll the run gives the reference
// mesh.
TEST(FastPolygonizerTest, CancelAtEveryPollIsTheSameForEveryThreadCount) {
  const ModelObject object = TwoSegments();
  const PolygonizeOptions options = OptionsFor(object, 0.05, 100);
  const Outcome expected = RunReference(object, FieldKind::Fast, options);
  // This run isn't cancelled; it only counts the polls. Its single thread can speak for the other
  // thread counts because the poll count doesn't depend on them, as the test above checks.
  ScriptedInterrupter counting;
  RunFast(object, FieldKind::Fast, WithThreads(options, 1), &counting);
  const int polls = counting.Polls;
  ASSERT_GE(polls, 5);
  // The extra step past the last poll covers a cancel that comes too late: with 5 polls, cancelAt
  // 6 is never reached and the mesh must be complete.
  for (int cancelAt = 1; cancelAt <= polls + 1; ++cancelAt) {
    SCOPED_TRACE(::testing::Message() << "cancel at poll " << cancelAt << " of " << polls);
    std::optional<Outcome> first;
    for (const int threads : kThreadCounts) {
      SCOPED_TRACE(::testing::Message() << threads << " threads");
      ScriptedInterrupter interrupter(cancelAt);
      const Outcome outcome = RunFast(object, FieldKind::Fast, WithThreads(options, threads), &interrupter);
      ExpectProgressRisesWithinZeroToOne(interrupter.Fractions);
      if (cancelAt <= polls) {
        EXPECT_EQ(outcome.Error, "aborted");
        // Equality shows that the engine doesn't ask again once it has been told to stop.
        EXPECT_EQ(interrupter.Polls, cancelAt);
        ExpectReferencePrefix(expected, outcome);
      } else {
        ExpectSameOutcome(expected, outcome);
      }
      // The prefix check alone would accept any length. Comparing with the first thread count's
      // outcome fixes where the run stops.
      if (first) {
        ExpectSameOutcome(*first, outcome);
      } else {
        first = outcome;
      }
    }
  }
}

// Every lattice brick this thread keeps for its next run is as fresh as a
// new one: all bits set.
void ExpectKeptBricksClean() {
  // The keeper belongs to the calling thread, so this has to run on the thread that made the
  // polygonizer call.
  fast::Keeper<fast::Brick>& keeper = fast::Keeper<fast::Brick>::ForThisThread();
  std::vector<std::unique_ptr<fast::Brick>> bricks;
  while (std::unique_ptr<fast::Brick> brick = keeper.TakeKept()) bricks.push_back(std::move(brick));
  // Without a kept brick the check below would pass without having looked at anything.
  ASSERT_FALSE(bricks.empty());
  std::size_t dirty = 0;
  for (const std::unique_ptr<fast::Brick>& brick : bricks) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(brick->Points);
    dirty += static_cast<std::size_t>(
        std::count_if(bytes, bytes + sizeof brick->Points, [](unsigned char b) { return b != 0xff; }));
  }
  // An EXPECT rather than an ASSERT, so that the bricks go back to the keeper even when some are
  // dirty.
  EXPECT_EQ(dirty, 0u);
  keeper.Give(bricks);
}

TEST(FastPolygonizerTest, CancelWhileFindingCubesLeavesTheKeptLatticeClean) {
  ModelObject object;
  object.Segments = {testing::UnitCapsule()};
  // The small cube size makes the search for cubes long enough to be polled at least twelve times
  // before a triangle is shown; the empty index list below confirms it for each cancel.
  const PolygonizeOptions options = WithThreads(OptionsFor(object, 0.02, 200), 2);
  for (int cancelAt = 1; cancelAt <= 12; ++cancelAt) {
    SCOPED_TRACE(cancelAt);
    ScriptedInterrupter interrupter(cancelAt);
    const Outcome outcome = RunFast(object, FieldKind::Fast, options, &interrupter);
    EXPECT_EQ(outcome.Error, "aborted");
    EXPECT_TRUE(outcome.Indices.empty());
    // Checked after each cancel, because the next run on this thread may draw on the bricks this
    // one left behind.
    ExpectKeptBricksClean();
  }
}

TEST(FastPolygonizerTest, ReferenceRunCountsItsWorkAndPollsBeforeEveryTriangle) {
  ModelObject object;
  object.Segments = {testing::UnitCapsule()};
  const PolygonizeOptions options = OptionsFor(object, 0.3, 30);
  long long evaluations = 0;
  // Counts evaluations from outside, as an independent figure to hold against the one
  // ReferencePolygonize reports.
  auto counted = [&](double x, double y, double z) {
    ++evaluations;
    return FastField(object, x, y, z);
  };
  Outcome expected;
  expected.Error = Polygonize(counted, options, RecordingSink(expected, 0));
  ASSERT_FALSE(expected.Error);

  Outcome outcome;
  ScriptedInterrupter interrupter;
  PolygonizeFigures figures;
  outcome.Error = ReferencePolygonize(object, FieldKind::Fast, options, RecordingSink(outcome, 0),
                                      &interrupter, &figures);
  ExpectSameOutcome(expected, outcome);
  EXPECT_EQ(figures.Evaluations, evaluations);
  EXPECT_EQ(figures.Triangles, static_cast<long long>(expected.Indices.size() / 3));
  EXPECT_EQ(figures.Vertices, static_cast<long long>(expected.Vertices.size()));
  // One poll per triangle, with none left over at the end.
  EXPECT_EQ(interrupter.Polls, figures.Triangles);

  for (const int cancelAt : {1, 7, 150}) {
    ScriptedInterrupter cancelling(cancelAt);
    Outcome aborted;
    aborted.Error =
        ReferencePolygonize(object, FieldKind::Fast, options, RecordingSink(aborted, 0), &cancelling);
    EXPECT_EQ(aborted.Error, "aborted");
    // The poll comes before its triangle, so cancelling at poll 7 leaves 6 triangles, or 18
    // indices, and cancelling at poll 1 leaves none. A sink abort at call 7 would keep all seven.
    EXPECT_EQ(aborted.Indices.size(), 3u * static_cast<std::size_t>(cancelAt - 1));
    ExpectReferencePrefix(expected, aborted);
  }
}

TEST(FastPolygonizerTest, NestedAndConcurrentRunsGiveTheSameMesh) {
  ModelObject small;
  small.Segments = {testing::MakeSegment({0, 0, 0}, {1, 1, 0}, 0.4, 0.3)};
  const PolygonizeOptions smallOptions = WithThreads(OptionsFor(small, 0.2, 30), 4);
  const Outcome expected = RunReference(small, FieldKind::Fast, smallOptions);
  ModelObject large;
  large.Segments = {testing::UnitCapsule()};
  const PolygonizeOptions largeOptions = OptionsFor(large, 0.04, 100);
  const Outcome expectedLarge = RunReference(large, FieldKind::Fast, largeOptions);

  // A run started from a progress report, while the workers are taken.
  std::vector<Outcome> nested;
  ScriptedInterrupter interrupter;
  interrupter.OnProgress = [&] {
    // The first two reports of the large run each start a small one inside it. The small runs get
    // no interrupter, so they can't nest further.
    if (nested.size() < 2) nested.push_back(RunFast(small, FieldKind::Fast, smallOptions));
  };
  ExpectSameOutcome(expectedLarge,
                    RunFast(large, FieldKind::Fast, WithThreads(largeOptions, 4), &interrupter));
  // Shows that both nested runs really took place before their outcomes are compared.
  ASSERT_EQ(nested.size(), 2u);
  for (const Outcome& outcome : nested) ExpectSameOutcome(expected, outcome);

  // Two threads polygonizing at once.
  Outcome first, second;
  std::thread other([&] { first = RunFast(large, FieldKind::Fast, WithThreads(largeOptions, 3)); });
  second = RunFast(small, FieldKind::Fast, WithThreads(smallOptions, 3));
  // The other thread writes first, so it must not be read until the join.
  other.join();
  ExpectSameOutcome(expectedLarge, first);
  ExpectSameOutcome(expected, second);
}

TEST(FastPolygonizerTest, DriverEnginesBuildTheSameMesh) {
  Scene scene;
  DocumentState document;
  ASSERT_EQ(0, ReadSkeletonText(std::string(BRISEL_EXAMPLES) + "/stick_figure.skt", scene, document));
  scene.CubeSize = 0.3f;
  Notices notices;
  ProgressSource noProgress;
  PolygonizeOptions reference = kDefaultPolygonizeOptions;
  reference.Engine = PolygonizerEngine::Reference;
  PolygonizeFigures referenceFigures;
  PolygonizeObject(scene, FieldKind::Fast, notices, noProgress, reference, &referenceFigures);
  // A copy, because the second run replaces the mesh in the scene; the result of that run can then
  // be read through a reference.
  const TriangleMesh expected = scene.CurrentObject->Mesh;
  ASSERT_FALSE(expected.Indices.empty());
  PolygonizeFigures figures;
  PolygonizeOptions fast = kDefaultPolygonizeOptions;  // the default engine
  fast.Threads = 2;
  PolygonizeObject(scene, FieldKind::Fast, notices, noProgress, fast, &figures);
  const TriangleMesh& actual = scene.CurrentObject->Mesh;
  EXPECT_EQ(expected.Indices, actual.Indices);
  ASSERT_EQ(expected.Vertices.size(), actual.Vertices.size());
  for (std::size_t v = 0; v < expected.Vertices.size(); ++v) {
    // Compares the leading three doubles of each vertex and normal as bytes, so even the sign of a
    // zero has to agree.
    ASSERT_EQ(0, std::memcmp(&expected.Vertices[v], &actual.Vertices[v], 3 * sizeof(double))) << v;
    ASSERT_EQ(0, std::memcmp(&expected.Normals[v], &actual.Normals[v], 3 * sizeof(double))) << v;
  }
  EXPECT_EQ(figures.Triangles, static_cast<long long>(actual.Indices.size() / 3));
  EXPECT_EQ(figures.Vertices, static_cast<long long>(actual.Vertices.size()));
  EXPECT_GT(figures.Cubes, 0);
  EXPECT_EQ(referenceFigures.Cubes, 0);  // the reference keeps no count of them
  EXPECT_EQ(referenceFigures.Triangles, figures.Triangles);
  EXPECT_GT(referenceFigures.Evaluations, 0);
  EXPECT_TRUE(testing::MessagesOf(notices).empty());
}

// Hands out scripted interrupters and keeps a record of each run.
class ScriptedProgress : public ProgressSource {
 public:
  struct Run {
    std::vector<double> Fractions;
    int Polls = 0;
    bool Ended = false;
  };
  // Read when a run starts, so it has to be set before the driver is called; 0 lets the run
  // finish.
  int CancelAtPoll = 0;
  std::vector<std::string> Titles;
  // An entry is added when a run starts, but its figures arrive only when the run's interrupter is
  // destroyed.
  std::vector<Run> Runs;

  std::unique_ptr<Interrupter> StartProgress(std::string_view title) override {
    Titles.emplace_back(title);
    Runs.emplace_back();
    // The recorder gets the index of its run and not a pointer, since a later start may move the
    // elements of Runs.
    return std::make_unique<Recorder>(*this, Runs.size() - 1);
  }

 private:
  class Recorder : public ScriptedInterrupter {
   public:
    Recorder(ScriptedProgress& owner, std::size_t run)
        : ScriptedInterrupter(owner.CancelAtPoll), owner_(owner), run_(run) {}
    // Copies the figures out while the base class members still exist. Ended turning true
    // therefore also proves that the driver has released its interrupter. The owner must outlive
    // its recorders.
    ~Recorder() override {
      Run& run = owner_.Runs[run_];
      run.Fractions = Fractions;
      run.Polls = Polls;
      run.Ended = true;
    }

   private:
    ScriptedProgress& owner_;
    std::size_t run_;
  };
};

TEST(FastPolygonizerTest, DriverShowsProgressAndCancelsThroughItsSource) {
  Scene scene;
  testing::AppendObjectWith(scene, {testing::UnitCapsule()});
  scene.CubeSize = 0.03f;
  scene.CubeBounds = 200;
  ScriptedProgress finishing;
  Notices finished;
  // Leaves a complete mesh in the scene, which the first cancelled run below then has to clear.
  PolygonizeObject(scene, FieldKind::Fast, finished, finishing);
  ASSERT_EQ(1u, finishing.Runs.size());
  EXPECT_EQ("Polygonizing", finishing.Titles[0]);
  EXPECT_TRUE(finishing.Runs[0].Ended);
  ASSERT_FALSE(finishing.Runs[0].Fractions.empty());
  ExpectProgressRisesWithinZeroToOne(finishing.Runs[0].Fractions);
  EXPECT_EQ(1.0, finishing.Runs[0].Fractions.back());
  EXPECT_FALSE(scene.CurrentObject->Mesh.Empty());
  EXPECT_TRUE(testing::MessagesOf(finished).empty());

  for (const PolygonizerEngine engine : {PolygonizerEngine::Fast, PolygonizerEngine::Reference}) {
    ScriptedProgress cancelling;
    // The first poll lets the run go on and the second stops it, so the cancel reaches an engine
    // that is already at work.
    cancelling.CancelAtPoll = 2;
    PolygonizeOptions options = kDefaultPolygonizeOptions;
    options.Engine = engine;
    Notices cancelled;
    PolygonizeObject(scene, FieldKind::Fast, cancelled, cancelling, options);
    ASSERT_EQ(1u, cancelling.Runs.size());
    EXPECT_TRUE(cancelling.Runs[0].Ended);
    EXPECT_EQ(2, cancelling.Runs[0].Polls);
    // A cancelled run leaves neither a partial mesh nor the earlier one, and "aborted" is its
    // single notice.
    EXPECT_TRUE(scene.CurrentObject->Mesh.Empty());
    EXPECT_EQ(std::vector<std::string>{"aborted"}, testing::MessagesOf(cancelled));
  }
}

}  // namespace
}  // namespace brisel
