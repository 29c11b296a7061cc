#include "implicit/polygonizer.h"

#include <array>
#include <cmath>
#include <compare>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "implicit/later_start.h"
#include "implicit/polygonizer_tables.h"
#include "implicit/work_limit.h"

namespace brisel {
namespace {

using polygonizer_detail::CubeFace;
using polygonizer_detail::kCubeFaces;
using polygonizer_detail::kTetrahedra;
using polygonizer_detail::kTetrahedronEdges;
using polygonizer_detail::kTriangleCases;
using polygonizer_detail::TriangleCase;

constexpr std::size_t kCornerBuckets = 32768;
constexpr std::size_t kCentreBuckets = 32768;
constexpr std::size_t kEdgeBuckets = 65536;
constexpr int kBisectionSteps = 10;
constexpr int kStartTries = 10000;
constexpr double kRangeGrowth = 1.0005;
constexpr double kNormalStepPerSize = 0.01;
constexpr std::size_t kFirstVertexCapacity = 10;

// Raised when the budget or the allocator refuses a request; Polygonize turns
// it into an error so that running out of memory never ends the program.
struct AllocationFailure {
  std::size_t Bytes;
};

// Raised when the walks would visit more cubes than the caller allows.
struct TooManyCubes {};

// Counts the bytes the polygonizer holds in its tables, cube records and
// vertex array against the caller's limit.
class MemoryBudget {
 public:
  explicit MemoryBudget(std::size_t limit) : limit_(limit) {}

  // Charges `bytes`, then runs `allocate`, which makes the allocation.
  template <class Allocate>
  void Acquire(std::size_t bytes, Allocate&& allocate) {
    if (bytes > limit_ - held_) throw AllocationFailure{bytes};
    try {
      allocate();
    } catch (const std::bad_alloc&) {
      throw AllocationFailure{bytes};
    }
    held_ += bytes;
  }

  void Release(std::size_t bytes) { held_ -= bytes; }

 private:
  std::size_t limit_;
  std::size_t held_ = 0;
};

struct LatticeIndex {
  int I, J, K;
  auto operator<=>(const LatticeIndex&) const = default;
};

// Five low bits per axis, so -1 maps to 31 and wide lattices share buckets.
std::size_t Hash(const LatticeIndex& c) {
  return static_cast<std::size_t>(((c.I & 31) * 32 + (c.J & 31)) * 32 + (c.K & 31));
}

// An edge by its two corners in lexicographic order, so that every cube
// reaching the edge finds the same entry.
struct EdgeKey {
  LatticeIndex Low, High;
  bool operator==(const EdgeKey&) const = default;
};

EdgeKey MakeEdgeKey(const LatticeIndex& a, const LatticeIndex& b) {
  return a < b ? EdgeKey{a, b} : EdgeKey{b, a};
}

// A chained hash table with a fixed number of buckets; the caller chooses the
// bucket. Entries live in one pool and link by index.
template <class Key, class Value>
class ChainedTable {
 public:
  ChainedTable(std::size_t bucketCount, MemoryBudget& budget) : budget_(budget) {
    budget_.Acquire(bucketCount * sizeof(std::size_t), [&] { heads_.assign(bucketCount, kNone); });
  }

  const Value* Find(std::size_t bucket, const Key& key) const {
    for (std::size_t e = heads_[bucket]; e != kNone; e = entries_[e].Next) {
      if (entries_[e].EntryKey == key) return &entries_[e].EntryValue;
    }
    return nullptr;
  }

  // The key must not be in the table yet.
  void Insert(std::size_t bucket, const Key& key, const Value& value) {
    budget_.Acquire(sizeof(Entry), [&] { entries_.push_back({key, value, heads_[bucket]}); });
    heads_[bucket] = entries_.size() - 1;
  }

 private:
  static constexpr std::size_t kNone = SIZE_MAX;
  struct Entry {
    Key EntryKey;
    Value EntryValue;
    std::size_t Next;
  };

  MemoryBudget& budget_;
  std::vector<std::size_t> heads_;
  std::vector<Entry> entries_;
};

struct Corner {
  LatticeIndex Index;
  Point3D Position;
  double Value;
};

bool IsPositive(const Corner& corner) { return corner.Value > 0; }

struct Cube {
  LatticeIndex Index;
  std::array<Corner, 8> Corners;
};

// Corner n of the cube with lowest corner `cube` has bit 2 → i, bit 1 → j, bit 0 → k.
LatticeIndex CornerIndex(const LatticeIndex& cube, int n) {
  return {cube.I + ((n >> 2) & 1), cube.J + ((n >> 1) & 1), cube.K + (n & 1)};
}

Point3D Midpoint(const Point3D& a, const Point3D& b) {
  return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
}

// One call's state.
class Polygonizer {
 public:
  Polygonizer(ImplicitFunction function, const PolygonizeOptions& options, TriangleSink sink)
      : function_(function),
        sink_(sink),
        size_(options.Size),
        delta_(options.Size * kNormalStepPerSize),
        bounds_(options.Bounds),
        near_{options.StartX, options.StartY, options.StartZ},
        laterStarts_(options.LaterStarts),
        maxCubes_(options.MaxCubes),
        budget_(options.MemoryLimitBytes),
        cornerValues_(kCornerBuckets, budget_),
        visitedCentres_(kCentreBuckets, budget_),
        edgeVertices_(kEdgeBuckets, budget_) {}

  std::optional<std::string> Run() {
    // Both searches run even when the first fails, so a failed start always
    // costs the same evaluations.
    const std::optional<Sample> in = FindPoint(true);
    const std::optional<Sample> out = FindPoint(false);
    if (!in || !out) return "can't find starting point";
    origin_ = Converge(in->Position, out->Position, in->Value);

    Cube start{{0, 0, 0}, {}};
    for (int n = 0; n < 8; ++n) start.Corners[n] = MakeCorner(CornerIndex(start.Index, n));
    if (!Walk(start)) return "aborted";

    // Parts of the surface the first walk did not reach, on the same lattice.
    const LatticeFrame lattice{origin_, size_, bounds_};
    Cube seed{};
    const auto straddles = [&](const LatticeCube& cube) {
      seed.Index = {cube.I, cube.J, cube.K};
      for (int n = 0; n < 8; ++n) seed.Corners[n] = MakeCorner(CornerIndex(seed.Index, n));
      return Straddles(seed);
    };
    for (const Point3D& from : DistinctStarts(laterStarts_)) {
      // A walk that reached the part already visited the cube.
      if (!LaterStartCube(straddles, lattice, from)) continue;
      if (visitedCentres_.Find(Hash(seed.Index), seed.Index) != nullptr) continue;
      if (!Walk(seed)) return "aborted";
    }
    return std::nullopt;
  }

  bool CutAtBounds() const { return cutAtBounds_; }

 private:
  struct Sample {
    Point3D Position;
    double Value;
  };

  static bool Straddles(const Cube& cube) {
    const bool first = IsPositive(cube.Corners[0]);
    for (const Corner& corner : cube.Corners) {
      if (IsPositive(corner) != first) return true;
    }
    return false;
  }

  // Continuation from `start`, a cube not visited yet; false when the sink
  // aborts.
  bool Walk(const Cube& start) {
    MarkVisited(start.Index);
    PushCube(start);
    while (!cubes_.empty()) {
      const Cube cube = PopCube();
      for (const std::array<int, 4>& tetrahedron : kTetrahedra) {
        if (!Tetrahedron(cube, tetrahedron)) return false;
      }
      for (const CubeFace& face : kCubeFaces) TestFace(cube, face);
    }
    return true;
  }

  void MarkVisited(const LatticeIndex& index) {
    if (++visitedCount_ > maxCubes_) throw TooManyCubes{};
    visitedCentres_.Insert(Hash(index), index, true);
  }

  double Evaluate(const Point3D& p) const { return function_(p.x, p.y, p.z); }

  // Linear congruential generator; a value in [0, 1].
  double NextRandom() {
    randomState_ = randomState_ * 214013u + 2531011u;
    return static_cast<double>((randomState_ >> 16) & 0x7fffu) / 32767.0;
  }

  // Random points around the start point in a slowly growing cube until one
  // has the wanted sign.
  std::optional<Sample> FindPoint(bool positive) {
    double range = size_;
    for (int attempt = 0; attempt < kStartTries; ++attempt) {
      const double r1 = NextRandom();
      const double r2 = NextRandom();
      const double r3 = NextRandom();
      const Point3D p{near_.x + range * (r1 - 0.5), near_.y + range * (r2 - 0.5),
                      near_.z + range * (r3 - 0.5)};
      const double value = Evaluate(p);
      if ((value > 0) == positive) return Sample{p, value};
      range *= kRangeGrowth;
    }
    return std::nullopt;
  }

  // Bisection between p1 (value v1) and p2 of the other sign. A zero v1 still
  // makes p1 the positive end.
  Point3D Converge(const Point3D& p1, const Point3D& p2, double v1) const {
    Point3D pos = v1 < 0 ? p2 : p1;
    Point3D neg = v1 < 0 ? p1 : p2;
    for (int step = 0; step < kBisectionSteps; ++step) {
      const Point3D middle = Midpoint(pos, neg);
      if (Evaluate(middle) > 0) {
        pos = middle;
      } else {
        neg = middle;
      }
    }
    return Midpoint(pos, neg);
  }

  Corner MakeCorner(const LatticeIndex& index) {
    const Point3D position{origin_.x + (index.I - 0.5) * size_, origin_.y + (index.J - 0.5) * size_,
                           origin_.z + (index.K - 0.5) * size_};
    const std::size_t bucket = Hash(index);
    if (const double* cached = cornerValues_.Find(bucket, index)) return {index, position, *cached};
    const double value = Evaluate(position);
    cornerValues_.Insert(bucket, index, value);
    return {index, position, value};
  }

  void PushCube(const Cube& cube) {
    budget_.Acquire(sizeof(Cube), [&] { cubes_.push_back(cube); });
  }

  Cube PopCube() {
    const Cube cube = cubes_.back();
    cubes_.pop_back();
    budget_.Release(sizeof(Cube));
    return cube;
  }

  // Emits the triangles of one tetrahedron; false when the sink aborts.
  bool Tetrahedron(const Cube& cube, const std::array<int, 4>& cornerNumbers) {
    std::array<const Corner*, 4> corners{};
    int index = 0;
    for (int q = 0; q < 4; ++q) {
      corners[q] = &cube.Corners[cornerNumbers[q]];
      index = 2 * index + (IsPositive(*corners[q]) ? 1 : 0);
    }
    std::array<int, 6> vertexOfEdge{};
    for (std::size_t e = 0; e < kTetrahedronEdges.size(); ++e) {
      const Corner& u = *corners[kTetrahedronEdges[e][0]];
      const Corner& v = *corners[kTetrahedronEdges[e][1]];
      if (IsPositive(u) != IsPositive(v)) vertexOfEdge[e] = EdgeVertex(u, v);
    }
    const TriangleCase& triangles = kTriangleCases[index];
    for (int t = 0; t < triangles.Count; ++t) {
      const std::array<int, 3>& edges = triangles.Triangles[t];
      if (sink_(vertexOfEdge[edges[0]], vertexOfEdge[edges[1]], vertexOfEdge[edges[2]], vertices_) == 0) {
        return false;
      }
    }
    return true;
  }

  // The vertex on the edge u-v, made once and shared by every tetrahedron
  // that uses the edge.
  int EdgeVertex(const Corner& u, const Corner& v) {
    const EdgeKey key = MakeEdgeKey(u.Index, v.Index);
    const std::size_t bucket = Hash(key.Low) + Hash(key.High);
    if (const int* known = edgeVertices_.Find(bucket, key)) return *known;

    const Point3D p = Converge(u.Position, v.Position, u.Value);
    // Forward differences: the normal points towards increasing values.
    const double f0 = Evaluate(p);
    double nx = function_(p.x + delta_, p.y, p.z) - f0;
    double ny = function_(p.x, p.y + delta_, p.z) - f0;
    double nz = function_(p.x, p.y, p.z + delta_) - f0;
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (length != 0) {
      nx /= length;
      ny /= length;
      nz /= length;
    }
    const int number = static_cast<int>(vertices_.Items.size());
    AppendVertex({p.x, p.y, p.z, nx, ny, nz});
    edgeVertices_.Insert(bucket, key, number);
    return number;
  }

  // The array grows by doubling from 10, as its Capacity reports.
  void AppendVertex(const PolygonizerVertex& vertex) {
    if (vertices_.Items.size() == vertices_.Capacity) {
      const std::size_t capacity = vertices_.Capacity == 0 ? kFirstVertexCapacity : 2 * vertices_.Capacity;
      budget_.Acquire(capacity * sizeof(PolygonizerVertex), [&] { vertices_.Items.reserve(capacity); });
      budget_.Release(vertices_.Capacity * sizeof(PolygonizerVertex));
      vertices_.Capacity = capacity;
    }
    vertices_.Items.push_back(vertex);
  }

  // Queues the neighbour behind `face` when the surface crosses the face and
  // the neighbour is inside the bounds and not yet visited.
  void TestFace(const Cube& old, const CubeFace& face) {
    const bool firstPositive = IsPositive(old.Corners[face.Shared[0]]);
    bool crossed = false;
    for (int n : face.Shared) crossed = crossed || IsPositive(old.Corners[n]) != firstPositive;
    if (!crossed) return;

    const LatticeIndex index{old.Index.I + face.DI, old.Index.J + face.DJ, old.Index.K + face.DK};
    if (std::abs(index.I) > bounds_ || std::abs(index.J) > bounds_ || std::abs(index.K) > bounds_) {
      cutAtBounds_ = true;
      return;
    }
    if (visitedCentres_.Find(Hash(index), index) != nullptr) return;
    MarkVisited(index);

    Cube cube{index, {}};
    // Old corner n is new corner n with the axis bit flipped; the new cube's
    // corners that carry the shared numbers lie on its other face.
    for (int n : face.Shared) cube.Corners[n ^ face.AxisBit] = old.Corners[n];
    for (int n : face.Shared) cube.Corners[n] = MakeCorner(CornerIndex(index, n));
    PushCube(cube);
  }

  ImplicitFunction function_;
  TriangleSink sink_;
  const double size_;
  const double delta_;
  const int bounds_;
  const Point3D near_;
  const std::span<const Point3D> laterStarts_;
  const long long maxCubes_;
  long long visitedCount_ = 0;
  bool cutAtBounds_ = false;
  MemoryBudget budget_;
  ChainedTable<LatticeIndex, double> cornerValues_;
  ChainedTable<LatticeIndex, bool> visitedCentres_;
  ChainedTable<EdgeKey, int> edgeVertices_;
  std::uint32_t randomState_ = 1;
  Point3D origin_;
  std::vector<Cube> cubes_;  // last in, first out
  VertexArray vertices_;
};

}  // namespace

std::optional<std::string> Polygonize(ImplicitFunction function, const PolygonizeOptions& options,
                                      TriangleSink sink, bool* cutAtBounds) {
  try {
    Polygonizer polygonizer(function, options, sink);
    std::optional<std::string> outcome = polygonizer.Run();
    if (cutAtBounds != nullptr) *cutAtBounds = polygonizer.CutAtBounds();
    return outcome;
  } catch (const TooManyCubes&) {
    return CubeLimitText(options.MaxCubes);
  } catch (const AllocationFailure& failure) {
    // The caller reports it on the diagnostic output; the program goes on.
    return "can't calloc " + std::to_string(failure.Bytes) + " bytes";
  }
}

}  // namespace brisel
