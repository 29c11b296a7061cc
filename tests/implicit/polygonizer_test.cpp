#include "implicit/polygonizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "implicit/polygonizer_tables.h"

namespace brisel {
namespace {

using Field = std::function<double(double, double, double)>;
using Position = std::array<double, 3>;
using Lattice = std::array<int, 3>;

double UnitSphere(double x, double y, double z) { return x * x + y * y + z * z - 1; }

// Everything one call showed its caller.
struct Outcome {
  std::optional<std::string> Error;
  std::vector<int> Indices;
  std::vector<PolygonizerVertex> Vertices;
  std::vector<std::pair<std::size_t, std::size_t>> SizeAndCapacity;  // at each sink call
  std::vector<Position> Evaluations;                                 // in call order
  std::size_t EvaluationsAtLastSinkCall = 0;

  std::size_t SinkCalls() const { return Indices.size() / 3; }
};

// Runs the polygonizer; the sink returns 0 on call number `abortAtCall`.
Outcome RunPolygonizer(const Field& field, const PolygonizeOptions& options, std::size_t abortAtCall = 0) {
  Outcome outcome;
  auto function = [&](double x, double y, double z) {
    outcome.Evaluations.push_back({x, y, z});
    return field(x, y, z);
  };
  auto sink = [&](int i1, int i2, int i3, const VertexArray& vertices) {
    outcome.Indices.insert(outcome.Indices.end(), {i1, i2, i3});
    // Vertices never change once made: copy only the new ones.
    for (std::size_t v = outcome.Vertices.size(); v < vertices.Items.size(); ++v) {
      outcome.Vertices.push_back(vertices.Items[v]);
    }
    outcome.SizeAndCapacity.emplace_back(vertices.Items.size(), vertices.Capacity);
    outcome.EvaluationsAtLastSinkCall = outcome.Evaluations.size();
    return outcome.SinkCalls() == abortAtCall ? 0 : 1;
  };
  outcome.Error = Polygonize(function, options, sink);
  return outcome;
}

PolygonizeOptions Options(double size, int bounds, const Position& start) {
  PolygonizeOptions options;
  options.Size = size;
  options.Bounds = bounds;
  options.StartX = start[0];
  options.StartY = start[1];
  options.StartZ = start[2];
  return options;
}

Position Midpoint(const Position& a, const Position& b) {
  return {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
}

// The start search and the lattice origin, worked out from their definition:
// a random search for each sign around the start point, then ten bisections.
struct ExpectedStart {
  std::vector<Position> Points;  // every evaluation, in order
  std::optional<Position> Origin;
};

ExpectedStart SimulateStart(const Field& field, const PolygonizeOptions& options) {
  ExpectedStart expected;
  std::uint32_t state = 1;
  auto random = [&] {
    state = state * 214013u + 2531011u;
    return static_cast<double>((state >> 16) & 0x7fffu) / 32767.0;
  };
  auto evaluate = [&](const Position& p) {
    expected.Points.push_back(p);
    return field(p[0], p[1], p[2]);
  };
  auto find = [&](bool positive) -> std::optional<Position> {
    double range = options.Size;
    for (int attempt = 0; attempt < 10000; ++attempt) {
      const double r1 = random();
      const double r2 = random();
      const double r3 = random();
      const Position p{options.StartX + range * (r1 - 0.5), options.StartY + range * (r2 - 0.5),
                       options.StartZ + range * (r3 - 0.5)};
      if ((evaluate(p) > 0) == positive) return p;
      range *= 1.0005;
    }
    return std::nullopt;
  };
  const std::optional<Position> in = find(true);
  const std::optional<Position> out = find(false);
  if (!in || !out) return expected;
  Position pos = *in;
  Position neg = *out;
  for (int step = 0; step < 10; ++step) {
    const Position middle = Midpoint(pos, neg);
    (evaluate(middle) > 0 ? pos : neg) = middle;
  }
  expected.Origin = Midpoint(pos, neg);
  return expected;
}

// The start cube (0, 0, 0) is centred on the origin.
Position LatticePoint(const Position& origin, double size, const Lattice& index) {
  return {origin[0] + (index[0] - 0.5) * size, origin[1] + (index[1] - 0.5) * size,
          origin[2] + (index[2] - 0.5) * size};
}

std::optional<Lattice> LatticeIndexOf(const Position& origin, double size, const Position& p) {
  Lattice index{};
  for (int axis = 0; axis < 3; ++axis) {
    const double t = (p[axis] - origin[axis]) / size + 0.5;
    if (std::abs(t - std::round(t)) > 1e-9) return std::nullopt;
    index[axis] = static_cast<int>(std::round(t));
  }
  return index;
}

Lattice CubeCorner(const Lattice& cube, int n) {
  return {cube[0] + ((n >> 2) & 1), cube[1] + ((n >> 1) & 1), cube[2] + (n & 1)};
}

// The tetrahedron edges (as lattice corner pairs) of the given cubes whose
// ends differ in sign: one vertex each.
std::size_t CrossedEdges(const std::vector<Lattice>& cubes, const Field& field, const Position& origin,
                         double size) {
  auto positive = [&](const Lattice& corner) {
    const Position p = LatticePoint(origin, size, corner);
    return field(p[0], p[1], p[2]) > 0;
  };
  std::set<std::pair<Lattice, Lattice>> crossed;
  for (const Lattice& cube : cubes) {
    for (const auto& tetrahedron : polygonizer_detail::kTetrahedra) {
      for (int a = 0; a < 4; ++a) {
        for (int b = a + 1; b < 4; ++b) {
          const Lattice u = CubeCorner(cube, tetrahedron[a]);
          const Lattice v = CubeCorner(cube, tetrahedron[b]);
          if (positive(u) != positive(v)) crossed.insert(std::minmax(u, v));
        }
      }
    }
  }
  return crossed.size();
}

Position VertexPosition(const PolygonizerVertex& v) { return {v.X, v.Y, v.Z}; }

double Distance(const Position& a, const Position& b) {
  return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// Every directed edge appears at most once and, when `closed`, its reverse
// appears too: a consistently oriented surface, closed if asked.
void ExpectOrientedSurface(const Outcome& outcome, bool closed) {
  std::set<std::pair<int, int>> directed;
  std::set<int> used;
  for (std::size_t t = 0; t < outcome.Indices.size(); t += 3) {
    const int a = outcome.Indices[t], b = outcome.Indices[t + 1], c = outcome.Indices[t + 2];
    ASSERT_TRUE(a != b && b != c && a != c) << "degenerate triangle " << t / 3;
    for (const auto& edge : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) {
      EXPECT_TRUE(directed.insert(edge).second) << edge.first << "-" << edge.second << " twice";
    }
    used.insert({a, b, c});
  }
  if (closed) {
    for (const auto& [a, b] : directed) {
      EXPECT_TRUE(directed.count({b, a})) << a << "-" << b << " is a border";
    }
    // Euler characteristic of a sphere: V - E + F = 2.
    const long long v = static_cast<long long>(outcome.Vertices.size());
    const long long e = static_cast<long long>(directed.size() / 2);
    const long long f = static_cast<long long>(outcome.Indices.size() / 3);
    EXPECT_EQ(v - e + f, 2);
  }
  EXPECT_EQ(used.size(), outcome.Vertices.size()) << "every vertex belongs to a triangle";
  std::set<Position> positions;
  for (const PolygonizerVertex& v : outcome.Vertices) positions.insert(VertexPosition(v));
  EXPECT_EQ(positions.size(), outcome.Vertices.size()) << "two vertices share a position";
}

class SpherePolygonizerTest : public testing::TestWithParam<double> {};

TEST_P(SpherePolygonizerTest, ClosedMeshOnTheSphereWithOutwardNormals) {
  const double size = GetParam();
  const Outcome outcome = RunPolygonizer(UnitSphere, Options(size, 30, {0.9, 0.2, -0.1}));
  ASSERT_FALSE(outcome.Error) << *outcome.Error;
  ASSERT_GT(outcome.Vertices.size(), 20u);
  ExpectOrientedSurface(outcome, true);

  for (const PolygonizerVertex& v : outcome.Vertices) {
    const Position p = VertexPosition(v);
    const double radius = Distance(p, {0, 0, 0});
    // Ten bisections leave a vertex within half of 1/1024 of its edge
    // (at most size·√3 long) from the crossing.
    EXPECT_NEAR(radius, 1.0, size / 1024);
    EXPECT_NEAR(std::hypot(v.NX, v.NY, v.NZ), 1.0, 1e-12);
    EXPECT_GT((v.NX * p[0] + v.NY * p[1] + v.NZ * p[2]) / radius, 0.99);
  }

  // All triangles wind the same way relative to the vertex normals.
  std::size_t agreeing = 0;
  for (std::size_t t = 0; t < outcome.Indices.size(); t += 3) {
    const PolygonizerVertex& a = outcome.Vertices[outcome.Indices[t]];
    const PolygonizerVertex& b = outcome.Vertices[outcome.Indices[t + 1]];
    const PolygonizerVertex& c = outcome.Vertices[outcome.Indices[t + 2]];
    const Position u{b.X - a.X, b.Y - a.Y, b.Z - a.Z};
    const Position w{c.X - a.X, c.Y - a.Y, c.Z - a.Z};
    const Position n{u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    if (n[0] * (a.NX + b.NX + c.NX) + n[1] * (a.NY + b.NY + c.NY) + n[2] * (a.NZ + b.NZ + c.NZ) > 0) {
      ++agreeing;
    }
  }
  const std::size_t triangles = outcome.SinkCalls();
  EXPECT_TRUE(agreeing == 0 || agreeing == triangles) << agreeing << " of " << triangles;
}

INSTANTIATE_TEST_SUITE_P(CubeSizes, SpherePolygonizerTest, testing::Values(0.5, 0.3, 0.17));

TEST(PolygonizerTest, StartCubeIsCentredOnTheConvergedStartPoint) {
  const PolygonizeOptions options = Options(0.5, 30, {0.7, 0.0, 0.1});
  const ExpectedStart expected = SimulateStart(UnitSphere, options);
  ASSERT_TRUE(expected.Origin);
  // Near the centre the positive search needs several tries with a growing range.
  ASSERT_GT(expected.Points.size(), 20u);

  const Outcome outcome = RunPolygonizer(UnitSphere, options);
  ASSERT_FALSE(outcome.Error) << *outcome.Error;
  ASSERT_GE(outcome.Evaluations.size(), expected.Points.size() + 8);
  for (std::size_t e = 0; e < expected.Points.size(); ++e) {
    ASSERT_EQ(outcome.Evaluations[e], expected.Points[e]) << "evaluation " << e;
  }
  // Then the start cube's corners, numbered bit 2 → i, bit 1 → j, bit 0 → k.
  for (int n = 0; n < 8; ++n) {
    EXPECT_EQ(outcome.Evaluations[expected.Points.size() + n],
              LatticePoint(*expected.Origin, options.Size, CubeCorner({0, 0, 0}, n)))
        << "corner " << n;
  }
}

TEST(PolygonizerTest, EveryCornerIsEvaluatedOnce) {
  const PolygonizeOptions options = Options(0.3, 30, {0.7, 0.0, 0.1});
  const ExpectedStart expected = SimulateStart(UnitSphere, options);
  ASSERT_TRUE(expected.Origin);
  const Outcome outcome = RunPolygonizer(UnitSphere, options);
  ASSERT_FALSE(outcome.Error) << *outcome.Error;

  const std::set<Position> distinct(outcome.Evaluations.begin(), outcome.Evaluations.end());
  EXPECT_EQ(distinct.size(), outcome.Evaluations.size()) << "a point was evaluated twice";
  std::size_t corners = 0;
  for (const Position& p : distinct) corners += LatticeIndexOf(*expected.Origin, options.Size, p) ? 1 : 0;
  EXPECT_GT(corners, 8u);
  // Start search and start bisection, one value per corner, and per vertex
  // ten bisections, its value and three forward differences.
  EXPECT_EQ(outcome.Evaluations.size(), expected.Points.size() + corners + 14 * outcome.Vertices.size());
}

TEST(PolygonizerTest, BoundsKeepTheWalkAroundTheStartCube) {
  const double size = 0.5;
  for (const int bounds : {0, 1, 2}) {
    SCOPED_TRACE(bounds);
    const PolygonizeOptions options = Options(size, bounds, {0.7, 0.3, 0.1});
    const ExpectedStart expected = SimulateStart(UnitSphere, options);
    ASSERT_TRUE(expected.Origin);
    const Outcome outcome = RunPolygonizer(UnitSphere, options);
    ASSERT_FALSE(outcome.Error) << *outcome.Error;
    ASSERT_FALSE(outcome.Vertices.empty());
    ExpectOrientedSurface(outcome, false);
    const double reach = (bounds + 0.5) * size + 1e-12;
    for (const PolygonizerVertex& v : outcome.Vertices) {
      for (int axis = 0; axis < 3; ++axis) {
        EXPECT_LE(std::abs(VertexPosition(v)[axis] - (*expected.Origin)[axis]), reach);
      }
    }
    if (bounds == 0) {
      EXPECT_LE(outcome.SinkCalls(), 12u);
      EXPECT_EQ(outcome.Vertices.size(), CrossedEdges({{0, 0, 0}}, UnitSphere, *expected.Origin, size));
    }
  }
}

// The plane x = 0.3 lies in the slab of start cubes; no face across the slab
// is crossed, so the walk covers exactly the cubes (0, j, k) with |j|, |k| ≤ 2.
TEST(PolygonizerTest, PlaneWalkStopsAtUncrossedFacesAndBounds) {
  const double size = 0.5;
  const Field plane = [](double x, double, double) { return x - 0.3; };
  const PolygonizeOptions options = Options(size, 2, {0.3, 0.05, -0.1});
  const ExpectedStart expected = SimulateStart(plane, options);
  ASSERT_TRUE(expected.Origin);
  const Outcome outcome = RunPolygonizer(plane, options);
  ASSERT_FALSE(outcome.Error) << *outcome.Error;
  ExpectOrientedSurface(outcome, false);

  std::set<Lattice> evaluatedCorners;
  for (const Position& p : outcome.Evaluations) {
    if (const auto index = LatticeIndexOf(*expected.Origin, size, p)) evaluatedCorners.insert(*index);
  }
  std::set<Lattice> slabCorners;
  std::vector<Lattice> slabCubes;
  for (int j = -2; j <= 3; ++j) {
    for (int k = -2; k <= 3; ++k) {
      slabCorners.insert({{0, j, k}, {1, j, k}});
      if (j <= 2 && k <= 2) slabCubes.push_back({0, j, k});
    }
  }
  EXPECT_EQ(evaluatedCorners, slabCorners);
  EXPECT_EQ(outcome.Vertices.size(), CrossedEdges(slabCubes, plane, *expected.Origin, size));
  for (const PolygonizerVertex& v : outcome.Vertices) {
    EXPECT_NEAR(v.X, 0.3, size / 1024);
    EXPECT_EQ(v.NX, 1.0);
    EXPECT_EQ(v.NY, 0.0);
    EXPECT_EQ(v.NZ, 0.0);
  }
}

// FNV-1a over the mesh: every index, then every vertex's position and
// normal, each number byte by byte from its lowest, so that the sum does not
// depend on the machine's byte order.
std::uint64_t MeshChecksum(const Outcome& outcome) {
  std::uint64_t hash = 14695981039346656037ull;
  auto add = [&](std::uint64_t value, int bytes) {
    for (int b = 0; b < bytes; ++b) {
      hash = (hash ^ ((value >> (8 * b)) & 0xff)) * 1099511628211ull;
    }
  };
  for (const int index : outcome.Indices) add(static_cast<std::uint32_t>(index), 4);
  for (const PolygonizerVertex& v : outcome.Vertices) {
    for (const double number : {v.X, v.Y, v.Z, v.NX, v.NY, v.NZ})
      add(std::bit_cast<std::uint64_t>(number), 8);
  }
  return hash;
}

// The walk order, the tetrahedra and their sign cases, the vertex numbering
// and the bisection all show in the exact mesh of one fixed model. The
// expected sum was recorded from this polygonizer; a change to any of those
// rules changes it.
TEST(PolygonizerTest, EllipsoidMeshIsTheRecordedOne) {
  const Field ellipsoid = [](double x, double y, double z) { return x * x / 4 + y * y + 4 * z * z - 1; };
  constexpr std::size_t kRecordedVertices = 1112;
  constexpr std::size_t kRecordedTriangles = 2220;
  constexpr std::uint64_t kRecordedChecksum = 0x4a8a81cf835345b0;
  const Outcome outcome = RunPolygonizer(ellipsoid, Options(0.25, 30, {2, 0, 0}));
  ASSERT_FALSE(outcome.Error) << *outcome.Error;
  ExpectOrientedSurface(outcome, true);
  EXPECT_EQ(outcome.Vertices.size(), kRecordedVertices);
  EXPECT_EQ(outcome.SinkCalls(), kRecordedTriangles);
  EXPECT_EQ(MeshChecksum(outcome), kRecordedChecksum);
}

// Bisection takes an edge's first end as the positive one unless its value
// is below zero. On a field that is exactly 0 on its negative side, an edge
// whose first end is such a corner has both bisection ends on one side after
// the first step, so its vertex ends up next to an end of the edge.
TEST(PolygonizerTest, ZeroAtAnEdgesFirstEndMakesItThePositiveEnd) {
  const double size = 0.5;
  const Field step = [](double x, double, double) { return x > 0.3 ? 1.0 : 0.0; };
  const PolygonizeOptions options = Options(size, 2, {0.3, 0.05, -0.1});
  const ExpectedStart expected = SimulateStart(step, options);
  ASSERT_TRUE(expected.Origin);
  const Outcome outcome = RunPolygonizer(step, options);
  ASSERT_FALSE(outcome.Error) << *outcome.Error;
  const double lowSide = (*expected.Origin)[0] - size / 2;
  const double highSide = (*expected.Origin)[0] + size / 2;
  std::size_t atTheStep = 0, atAnEnd = 0;
  for (const PolygonizerVertex& v : outcome.Vertices) {
    if (std::abs(v.X - 0.3) <= size / 1024) {
      ++atTheStep;
    } else {
      EXPECT_LE(std::min(std::abs(v.X - lowSide), std::abs(v.X - highSide)), size / 1024) << v.X;
      ++atAnEnd;
    }
  }
  // Both kinds occur: the first tetrahedron's edge 0-4 starts at a zero corner.
  EXPECT_GT(atTheStep, 0u);
  EXPECT_GT(atAnEnd, 0u);
}

TEST(PolygonizerTest, OnlyTheBlobReachedFromTheStartIsPolygonized) {
  const Field blobs = [](double x, double y, double z) {
    return std::min(UnitSphere(x, y, z), UnitSphere(x - 4, y, z));
  };
  const struct {
    Position Start;
    Position Centre;
  } cases[] = {{{0.9, 0.1, 0.0}, {0, 0, 0}}, {{3.1, -0.1, 0.2}, {4, 0, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Centre[0]);
    const Outcome outcome = RunPolygonizer(blobs, Options(0.3, 30, c.Start));
    ASSERT_FALSE(outcome.Error) << *outcome.Error;
    ExpectOrientedSurface(outcome, true);
    for (const PolygonizerVertex& v : outcome.Vertices) {
      EXPECT_NEAR(Distance(VertexPosition(v), c.Centre), 1.0, 0.3 / 1024);
    }
  }
}

TEST(PolygonizerTest, NoSignChangeMeansNoStartingPoint) {
  // Zero counts as negative.
  for (const double value : {1.0, -1.0, 0.0}) {
    SCOPED_TRACE(value);
    const Outcome outcome =
        RunPolygonizer([value](double, double, double) { return value; }, Options(0.5, 30, {0, 0, 0}));
    EXPECT_EQ(outcome.Error, "can't find starting point");
    // 10000 tries for the missing sign, one for the sign found at once.
    EXPECT_EQ(outcome.Evaluations.size(), 10001u);
    EXPECT_EQ(outcome.SinkCalls(), 0u);
  }
}

TEST(PolygonizerTest, SinkReturningZeroAbortsAtOnce) {
  const PolygonizeOptions options = Options(0.3, 30, {0.9, 0.2, -0.1});
  const Outcome full = RunPolygonizer(UnitSphere, options);
  ASSERT_FALSE(full.Error);
  for (const std::size_t abortAt : {1u, 2u, 5u, 40u}) {
    SCOPED_TRACE(abortAt);
    const Outcome outcome = RunPolygonizer(UnitSphere, options, abortAt);
    EXPECT_EQ(outcome.Error, "aborted");
    ASSERT_EQ(outcome.SinkCalls(), abortAt);
    EXPECT_TRUE(std::equal(outcome.Indices.begin(), outcome.Indices.end(), full.Indices.begin()));
    EXPECT_EQ(outcome.Evaluations.size(), outcome.EvaluationsAtLastSinkCall) << "evaluated after the abort";
  }
}

TEST(PolygonizerTest, RepeatedCallsGiveIdenticalMeshes) {
  const PolygonizeOptions options = Options(0.17, 30, {0.9, 0.2, -0.1});
  const Outcome first = RunPolygonizer(UnitSphere, options);
  const Outcome second = RunPolygonizer(UnitSphere, options);
  ASSERT_FALSE(first.Error);
  EXPECT_EQ(first.Indices, second.Indices);
  EXPECT_EQ(first.Evaluations, second.Evaluations);
  ASSERT_EQ(first.Vertices.size(), second.Vertices.size());
  for (std::size_t v = 0; v < first.Vertices.size(); ++v) {
    const PolygonizerVertex& a = first.Vertices[v];
    const PolygonizerVertex& b = second.Vertices[v];
    EXPECT_TRUE(a.X == b.X && a.Y == b.Y && a.Z == b.Z && a.NX == b.NX && a.NY == b.NY && a.NZ == b.NZ) << v;
  }
}

TEST(PolygonizerTest, VertexCapacityStartsAtTenAndDoubles) {
  const Outcome outcome = RunPolygonizer(UnitSphere, Options(0.17, 30, {0.9, 0.2, -0.1}));
  ASSERT_FALSE(outcome.Error);
  ASSERT_GT(outcome.Vertices.size(), 160u);
  std::size_t previous = 10;
  for (const auto& [count, capacity] : outcome.SizeAndCapacity) {
    std::size_t expected = 10;
    while (expected < count) expected *= 2;
    ASSERT_EQ(capacity, expected) << count << " vertices";
    EXPECT_GE(capacity, previous);
    previous = capacity;
  }
}

// Where the function is flat across the normal step, the normal is zero, not
// a division by zero. A step across a tilted plane: from a vertex on the
// positive side every forward step stays positive.
TEST(PolygonizerTest, FlatDifferencesGiveAZeroNormal) {
  const Field step = [](double x, double y, double z) { return x + 0.37 * y + 0.21 * z > 0.1 ? 1.0 : -1.0; };
  const Outcome outcome = RunPolygonizer(step, Options(0.5, 2, {0.1, 0.0, 0.0}));
  ASSERT_FALSE(outcome.Error) << *outcome.Error;
  std::size_t zeroNormals = 0, unitNormals = 0;
  for (const PolygonizerVertex& v : outcome.Vertices) {
    if (step(v.X, v.Y, v.Z) > 0) {
      EXPECT_TRUE(v.NX == 0.0 && v.NY == 0.0 && v.NZ == 0.0) << v.NX << " " << v.NY << " " << v.NZ;
      ++zeroNormals;
    } else {
      EXPECT_TRUE(v.NX >= 0.0 && v.NY >= 0.0 && v.NZ >= 0.0) << v.NX << " " << v.NY << " " << v.NZ;
      EXPECT_NEAR(std::hypot(v.NX, v.NY, v.NZ), 1.0, 1e-12);
      ++unitNormals;
    }
  }
  EXPECT_GT(zeroNormals, 0u);
  EXPECT_GT(unitNormals, 0u);
}

bool IsCallocMessage(const std::string& text) {
  const std::string prefix = "can't calloc ", suffix = " bytes";
  if (text.size() <= prefix.size() + suffix.size()) return false;
  if (text.compare(0, prefix.size(), prefix) != 0) return false;
  if (text.compare(text.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
  const std::string digits = text.substr(prefix.size(), text.size() - prefix.size() - suffix.size());
  return digits.find_first_not_of("0123456789") == std::string::npos && std::stoull(digits) > 0;
}

TEST(PolygonizerTest, TinyMemoryLimitFailsBeforeAnyWork) {
  for (const std::size_t limit : {std::size_t{0}, std::size_t{1000}}) {
    SCOPED_TRACE(limit);
    PolygonizeOptions options = Options(0.5, 30, {0.9, 0.2, -0.1});
    options.MemoryLimitBytes = limit;
    testing::internal::CaptureStderr();
    const Outcome outcome = RunPolygonizer(UnitSphere, options);
    const std::string diagnostic = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(outcome.Error);
    EXPECT_TRUE(IsCallocMessage(*outcome.Error)) << *outcome.Error;
    EXPECT_EQ(diagnostic, "");  // reporting is the caller's
    EXPECT_TRUE(outcome.Evaluations.empty());
    EXPECT_EQ(outcome.SinkCalls(), 0u);
  }
}

// Raising the limit step by step: runs fail cleanly (some after emitting
// triangles) until the first one that succeeds, and that one and every larger
// limit give the unlimited mesh.
TEST(PolygonizerTest, MemoryLimitFailsCleanlyAtAnyPointOfTheRun) {
  PolygonizeOptions options = Options(0.2, 30, {0.9, 0.2, -0.1});
  const Outcome unlimited = RunPolygonizer(UnitSphere, options);
  ASSERT_FALSE(unlimited.Error);
  bool failedMidRun = false;
  std::size_t limit = 0;
  for (;; limit += 16384) {
    ASSERT_LT(limit, std::size_t{16} << 20) << "never succeeded";
    options.MemoryLimitBytes = limit;
    const Outcome outcome = RunPolygonizer(UnitSphere, options);
    if (!outcome.Error) break;
    ASSERT_TRUE(IsCallocMessage(*outcome.Error)) << *outcome.Error;
    failedMidRun = failedMidRun || outcome.SinkCalls() > 0;
  }
  EXPECT_TRUE(failedMidRun);
  for (const std::size_t larger : {limit, limit + 1, 2 * limit}) {
    options.MemoryLimitBytes = larger;
    const Outcome outcome = RunPolygonizer(UnitSphere, options);
    EXPECT_FALSE(outcome.Error);
    EXPECT_EQ(outcome.Indices, unlimited.Indices);
    EXPECT_EQ(outcome.Vertices.size(), unlimited.Vertices.size());
  }
}

}  // namespace
}  // namespace brisel
