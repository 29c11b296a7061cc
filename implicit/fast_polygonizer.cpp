#include "implicit/fast_polygonizer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "implicit/convolution_field.h"
#include "implicit/fast/cpu_relax.h"
#include "implicit/fast/cube_plans.h"
#include "implicit/fast/fast_field.h"
#include "implicit/fast/fast_worker_pool.h"
#include "implicit/fast/sparse_lattice.h"
#include "implicit/fast/start_search.h"
#include "implicit/fast/vertex_tasks.h"
#include "implicit/later_start.h"
#include "implicit/polygonizer_tables.h"
#include "implicit/work_limit.h"

namespace brisel::fast {
namespace {

using cube_plans::CubePlan;
using cube_plans::kCubePlans;
using cube_plans::kEdgeSlots;
using cube_plans::OffsetI;
using cube_plans::OffsetJ;
using cube_plans::OffsetK;
using polygonizer_detail::CubeFace;
using polygonizer_detail::kCubeFaces;

// The reference's constants.
constexpr double kNormalStepPerSize = 0.01;
constexpr std::size_t kFirstVertexCapacity = 10;
constexpr int kSamplesPerVertex = kBisectionSteps + 4;

// The fixed points where the interrupter is told the progress and polled.
constexpr std::size_t kCubesPerCheck = 1024;
constexpr std::size_t kTrianglesPerCheck = 4096;
constexpr std::size_t kPrefetchAhead = 16;

struct LatticeTooWide {};
// The walks would visit more cubes than the caller allows.
struct TooManyCubes {};

// The default number of threads: the lattice work runs on one thread and
// costs about as much per cube as a few segments' share of the cube's
// samples, so past about one thread per four segments the others would
// mostly wait for it.
int UsefulThreads(int threads, std::size_t segments) {
  const std::size_t useful = std::max<std::size_t>(2, segments / 4 + 1);
  return static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(std::max(threads, 1)), useful));
}

// Tells the interrupter the fraction of evaluations done, never going back,
// and asks it whether to stop. Only the calling thread uses it.
class ProgressReport {
 public:
  explicit ProgressReport(Interrupter* interrupter) : interrupter_(interrupter) {}

  void Report(long long done, long long total) {
    if (interrupter_ == nullptr) return;
    if (total > 0)
      last_ = std::max(last_, std::min(1.0, static_cast<double>(done) / static_cast<double>(total)));
    interrupter_->Progress(last_);
  }

  bool Cancelled() { return interrupter_ != nullptr && interrupter_->Cancelled(); }

 private:
  Interrupter* interrupter_;
  double last_ = 0.0;
};

// Where a surface vertex comes from: a slot of the vertex tasks (>= 0), or,
// for an edge with a corner value of exactly zero, a vertex made when the
// walk first meets it (<= -2), since which end counts as positive then
// depends on the tetrahedron that meets it first.
constexpr std::int32_t EncodeLate(std::int32_t late) { return -2 - late; }
constexpr std::int32_t DecodeLate(std::int32_t source) { return -2 - source; }

// A cube the surface passes through, as found by the wave search.
struct CubeRecord {
  int I, J, K;
  std::uint8_t Positive, Negative;        // corner n has bit n when its value is > 0, < 0
  std::int32_t FirstEdge;                 // its vertex sources, in its plan's edge order
  std::array<std::int32_t, 6> Neighbour;  // through each face: the cube the walk pushes, or -1
};

struct Triangle {
  int A, B, C;
  int VerticesBefore;  // vertices the sink sees with this triangle
};

// A run's growing arrays, kept for the next run on this thread like the
// bricks (a run takes them over, so a nested run starts with fresh ones).
struct RunBuffers {
  std::vector<CubeRecord> Cubes;
  std::vector<std::int32_t> EdgeSources;
  std::vector<std::size_t> ReadyAt;   // per cube: the requests its corner values need
  std::vector<LatticePoint*> Lowest;  // per cube: its lowest corner
  std::vector<double> RequestX, RequestY, RequestZ, RequestValues;
  // Every point asked for in the run, with its coordinates and, once
  // evaluated, its value.
  std::vector<LatticePoint*> RequestTargets;
  std::vector<std::int32_t> Stack;  // last in, first out
  std::vector<std::uint8_t> Pushed;
  std::vector<std::int32_t> Numbers;  // vertex number of each source (the late ones last), -1 none yet
  std::vector<std::int32_t> Order;    // source of each vertex number
  std::vector<PolygonizerVertex> LateVertices;
  std::vector<Triangle> Triangles;

  template <class F>
  void ForEach(F f) {
    f(Cubes), f(EdgeSources), f(ReadyAt), f(Lowest), f(RequestX), f(RequestY), f(RequestZ), f(RequestValues);
    f(RequestTargets), f(Stack), f(Pushed), f(Numbers), f(Order), f(LateVertices);
    f(Triangles);
  }

  void Clear() {
    ForEach([](auto& v) { v.clear(); });
  }

  std::size_t Bytes() {
    std::size_t bytes = 0;
    ForEach([&](auto& v) { bytes += v.capacity() * sizeof(v[0]); });
    return bytes;
  }

  static RunBuffers& Kept() {
    thread_local RunBuffers kept;
    return kept;
  }
};

// The reference's continuation walk in two passes. The first finds the cubes
// the surface passes through, breadth first, with their new corner values
// evaluated in whole blocks of lanes, and hands every crossed lattice edge to
// the vertex tasks that all threads evaluate. The set of cubes does not
// depend on the order they are found in. The second pass replays the
// reference's last-in-first-out walk over those cubes from their stored
// signs, which gives the cube, vertex and triangle order without evaluating
// anything.
class Engine {
 public:
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine() {
    // A run changes the points it asks for and the lowest corners of the
    // cubes it finds: after a run that ended normally, resetting those
    // leaves the bricks clean.
    if (finished_) lattice_.Reset({&buffers_.RequestTargets, &buffers_.Lowest});
    Keeper<VertexTask>::ForThisThread().Give(tasks_);
    if (buffers_.Bytes() <= kKeptBytes) std::swap(buffers_, RunBuffers::Kept());
  }

  Engine(const ModelObject& object, FieldKind field, const PolygonizeOptions& options,
         Interrupter* interrupter, PolygonizeFigures* figures)
      : field_(object, field, options.Lanes),
        figures_(figures),
        pool_(WorkerPool::Shared()),
        threads_(options.Threads > 0 ? options.Threads
                                     : UsefulThreads(AvailableCores(), field_.SegmentCount())),
        size_(options.Size),
        delta_(options.Size * kNormalStepPerSize),
        bounds_(options.Bounds),
        nearX_(options.StartX),
        nearY_(options.StartY),
        nearZ_(options.StartZ),
        laterStarts_(options.LaterStarts),
        maxCubes_(options.MaxCubes),
        progress_(interrupter) {
    std::swap(buffers_, RunBuffers::Kept());
    buffers_.Clear();
  }

  // `sinkReached` turns true before the first sink call.
  std::optional<std::string> Run(TriangleSink sink, bool& sinkReached) {
    if (threads_ > 1) pool_.WakeAhead();
    const StartSearch search(field_, pool_, threads_, size_, nearX_, nearY_, nearZ_);
    const std::optional<FieldSample> in = search.Find(true, randomState_, startEvaluations_);
    const std::optional<FieldSample> out = search.Find(false, randomState_, startEvaluations_);
    if (!in || !out) {
      Record();
      finished_ = true;
      return "can't find starting point";
    }
    Converge(*in, *out);

    std::optional<std::string> outcome;
    pool_.Run(threads_, [&](int worker) {
      if (worker == 0) {
        try {
          FindCubes();
          queue_.Close();
          if (!cancelled_) Replay();
          if (!cancelled_ && !Checkpoint()) {
            Record();
            sinkReached = true;
            outcome = Emit(sink);
          }
        } catch (...) {
          queue_.Close();
          stopped_.store(true, std::memory_order_relaxed);
          throw;
        }
        // Whatever the outcome, the other threads need not go on.
        stopped_.store(true, std::memory_order_relaxed);
      }
      ProcessTasks();
    });
    finished_ = true;
    if (cancelled_) return "aborted";
    return outcome;
  }

 private:
  // A fixed point of the run: the interrupter hears the progress and is
  // asked whether to stop; on a cancel the other threads stop too. True when
  // cancelled.
  bool Checkpoint() {
    ReportProgress();
    if (!progress_.Cancelled()) return false;
    cancelled_ = true;
    stopped_.store(true, std::memory_order_relaxed);
    return true;
  }

  double Evaluate(double x, double y, double z) {
    ++startEvaluations_;
    return field_.Evaluate(x, y, z);
  }

  // Ten bisections from the positive sample `in` towards `out`; the result
  // is the lattice origin.
  void Converge(const FieldSample& in, const FieldSample& out) {
    const bool swap = in.Value < 0;
    double posX = swap ? out.X : in.X, posY = swap ? out.Y : in.Y, posZ = swap ? out.Z : in.Z;
    double negX = swap ? in.X : out.X, negY = swap ? in.Y : out.Y, negZ = swap ? in.Z : out.Z;
    for (int step = 0; step < kBisectionSteps; ++step) {
      const double mx = (posX + negX) / 2, my = (posY + negY) / 2, mz = (posZ + negZ) / 2;
      if (Evaluate(mx, my, mz) > 0) {
        posX = mx, posY = my, posZ = mz;
      } else {
        negX = mx, negY = my, negZ = mz;
      }
    }
    originX_ = (posX + negX) / 2;
    originY_ = (posY + negY) / 2;
    originZ_ = (posZ + negZ) / 2;
  }

  double CornerX(int i) const { return originX_ + (i - 0.5) * size_; }
  double CornerY(int j) const { return originY_ + (j - 0.5) * size_; }
  double CornerZ(int k) const { return originZ_ + (k - 0.5) * size_; }

  // Asks for the value of a lattice point once.
  void Request(LatticePoint& point, int i, int j, int k) {
    if (point.Unasked != LatticePoint::kUnasked) return;
    point.Unasked = 0;
    buffers_.RequestX.push_back(CornerX(i));
    buffers_.RequestY.push_back(CornerY(j));
    buffers_.RequestZ.push_back(CornerZ(k));
    buffers_.RequestTargets.push_back(&point);
  }

  // Evaluates the requests up to at least `needed`: as many whole blocks of
  // lanes as there are, and a part block only when the next cube waits for
  // it.
  void EvaluateRequests(std::size_t needed) {
    RunBuffers& b = buffers_;
    const std::size_t width = field_.BlockWidth();
    const std::size_t pending = b.RequestTargets.size() - evaluated_;
    const std::size_t least = needed - evaluated_;
    std::size_t count = pending / width * width;
    if (count < least) count = std::min(pending, (least + width - 1) / width * width);
    b.RequestValues.resize(evaluated_ + count);
    field_.Evaluate(b.RequestX.data() + evaluated_, b.RequestY.data() + evaluated_,
                    b.RequestZ.data() + evaluated_, b.RequestValues.data() + evaluated_, count);
    for (std::size_t r = evaluated_; r < evaluated_ + count; ++r)
      b.RequestTargets[r]->Value = b.RequestValues[r];
    evaluated_ += count;
    cornerEvaluations_ += static_cast<long long>(count);
  }

  // A new cube found through `face` of a cube looked at (or the start
  // cube), with the corners the two cubes do not share asked for.
  std::int32_t AddCube(LatticePoint& lowest, int i, int j, int k, const std::array<int, 4>& farCorners) {
    if (static_cast<long long>(buffers_.Cubes.size()) >= maxCubes_) throw TooManyCubes{};
    const auto index = static_cast<std::int32_t>(buffers_.Cubes.size());
    buffers_.Lowest.push_back(&lowest);
    lowest.Cube = index;
    buffers_.Cubes.push_back({i, j, k, 0, 0, 0, {}});
    std::array<LatticePoint*, 8> corners;
    lattice_.Corners(i, j, k, corners);
    for (int n : farCorners) Request(*corners[n], i + OffsetI(n), j + OffsetJ(n), k + OffsetK(n));
    buffers_.ReadyAt.push_back(buffers_.RequestTargets.size());
    return index;
  }

  // The cubes in the order found (breadth first from the start cube, then
  // from each later start whose cube is new), each once the values of its
  // corners are in.
  void FindCubes() {
    std::array<LatticePoint*, 8> corners;
    lattice_.Corners(0, 0, 0, corners);
    for (int n = 4; n < 8; ++n) Request(*corners[n], OffsetI(n), OffsetJ(n), OffsetK(n));
    roots_.push_back(AddCube(*corners[0], 0, 0, 0, {0, 1, 2, 3}));
    if (!FindConnectedCubes()) return;
    const LatticeFrame lattice{{originX_, originY_, originZ_}, size_, bounds_};
    const auto straddles = [this](const LatticeCube& cube) { return Straddles(cube); };
    for (const Point3D& from : DistinctStarts(laterStarts_)) {
      const std::optional<LatticeCube> found = LaterStartCube(straddles, lattice, from);
      if (found && AddLaterStart(*found) && !FindConnectedCubes()) return;
    }
    if (task_ != nullptr && task_->Count > published_) Publish();
  }

  // Looks at the cubes found and not looked at yet, finding their
  // neighbours in turn; false when cancelled.
  bool FindConnectedCubes() {
    for (; lookedAt_ < buffers_.Cubes.size(); ++lookedAt_) {
      const std::size_t needed = buffers_.ReadyAt[lookedAt_];
      if (needed > evaluated_) {
        EvaluateRequests(needed);
        // Early on there are few vertices: threads that wait get what there is.
        if (task_ != nullptr && task_->Count > published_ && queue_.Waiting()) Publish();
      }
      if (lookedAt_ % kCubesPerCheck == 0 && Checkpoint()) return false;
      LookAt(lookedAt_);
    }
    return true;
  }

  // Whether the cube's corner values differ in sign as the reference tells
  // them (> 0 or not), its corners evaluated if new.
  bool Straddles(const LatticeCube& cube) {
    constexpr int kLimit = SparseLattice::kIndexLimit;
    if (std::abs(cube.I) >= kLimit || std::abs(cube.J) >= kLimit || std::abs(cube.K) >= kLimit)
      throw LatticeTooWide{};
    std::array<LatticePoint*, 8> corners;
    lattice_.Corners(cube.I, cube.J, cube.K, corners);
    for (int n = 0; n < 8; ++n)
      Request(*corners[n], cube.I + OffsetI(n), cube.J + OffsetJ(n), cube.K + OffsetK(n));
    if (buffers_.RequestTargets.size() > evaluated_) EvaluateRequests(buffers_.RequestTargets.size());
    int positive = 0;
    for (const LatticePoint* corner : corners) positive += corner->Value > 0 ? 1 : 0;
    return positive != 0 && positive != 8;
  }

  // Makes `start`, a cube the surface passes through, the root of a new walk
  // unless a walk has found it.
  bool AddLaterStart(const LatticeCube& start) {
    LatticePoint& lowest = lattice_.At(start.I, start.J, start.K);
    if (lowest.Cube != LatticePoint::kNone) return false;
    // Its corners are in: none is asked for again.
    roots_.push_back(AddCube(lowest, start.I, start.J, start.K, {0, 1, 2, 3}));
    return true;
  }

  // Signs, vertex sources and neighbours of one cube whose corner values
  // are all known.
  void LookAt(std::size_t index) {
    const int i = buffers_.Cubes[index].I;
    const int j = buffers_.Cubes[index].J;
    const int k = buffers_.Cubes[index].K;
    std::array<LatticePoint*, 8> corners;
    lattice_.Corners(i, j, k, corners);
    std::uint8_t positive = 0, negative = 0;
    for (int n = 0; n < 8; ++n) {
      const double value = corners[n]->Value;
      positive |= static_cast<std::uint8_t>((value > 0 ? 1 : 0) << n);
      negative |= static_cast<std::uint8_t>((value < 0 ? 1 : 0) << n);
    }
    const CubePlan& plan = kCubePlans[positive];
    const auto firstEdge = static_cast<std::int32_t>(buffers_.EdgeSources.size());
    for (int e = 0; e < plan.EdgeCount; ++e) {
      const int u = plan.U[e], v = plan.V[e];
      const cube_plans::EdgeSlot slot = kEdgeSlots[u][v];
      std::int32_t& source = corners[slot.Low]->Edge[slot.Class];
      if (source == LatticePoint::kNone) source = NewSource(i, j, k, positive, negative, u, v);
      buffers_.EdgeSources.push_back(source);
    }
    std::array<std::int32_t, 6> neighbours;
    for (std::size_t f = 0; f < kCubeFaces.size(); ++f) {
      neighbours[f] = (plan.Faces >> f) & 1 ? Neighbour(i, j, k, kCubeFaces[f], corners) : -1;
    }
    CubeRecord& cube = buffers_.Cubes[index];
    cube.Positive = positive;
    cube.Negative = negative;
    cube.FirstEdge = firstEdge;
    cube.Neighbour = neighbours;
  }

  // The cube behind a face the surface crosses, found now if it is new;
  // -1 outside the bounds.
  std::int32_t Neighbour(int i, int j, int k, const CubeFace& face,
                         const std::array<LatticePoint*, 8>& corners) {
    const int ni = i + face.DI, nj = j + face.DJ, nk = k + face.DK;
    if (std::abs(ni) > bounds_ || std::abs(nj) > bounds_ || std::abs(nk) > bounds_) {
      cutAtBounds_ = true;
      return -1;
    }
    constexpr int kLimit = SparseLattice::kIndexLimit;
    if (std::abs(ni) >= kLimit || std::abs(nj) >= kLimit || std::abs(nk) >= kLimit) throw LatticeTooWide{};
    // Behind a face on the far side of an axis, the neighbour's lowest corner
    // is one of this cube's.
    const bool upward = face.DI + face.DJ + face.DK > 0;
    LatticePoint& lowest =
        upward ? *corners[(face.DI << 2) | (face.DJ << 1) | face.DK] : lattice_.At(ni, nj, nk);
    if (lowest.Cube != LatticePoint::kNone) return lowest.Cube;
    return AddCube(lowest, ni, nj, nk, face.Shared);
  }

  // Hands the edge u-v of the cube at (i, j, k) to a vertex task, from its
  // positive end, unless its other end is exactly zero.
  std::int32_t NewSource(int i, int j, int k, int positive, int negative, int u, int v) {
    const bool uPositive = (positive >> u) & 1;
    const int pos = uPositive ? u : v;
    const int other = uPositive ? v : u;
    if (((negative >> other) & 1) == 0) return EncodeLate(lateCount_++);
    if (task_ == nullptr) {
      tasks_.push_back(Keeper<VertexTask>::ForThisThread().Take());
      task_ = tasks_.back().get();
      task_->Count = 0;
      task_->Done.store(0, std::memory_order_relaxed);
    }
    task_->Add(CornerX(i + OffsetI(pos)), CornerY(j + OffsetJ(pos)), CornerZ(k + OffsetK(pos)),
               CornerX(i + OffsetI(other)), CornerY(j + OffsetJ(other)), CornerZ(k + OffsetK(other)));
    if (task_->Count == kTaskVertices) Publish();
    return taskCount_++;
  }

  // Hands the vertices added since the last hand-over to the threads; a
  // full task is done with.
  void Publish() {
    queue_.Push({task_, published_, task_->Count});
    published_ = task_->Count;
    if (task_->Count == kTaskVertices) {
      task_ = nullptr;
      published_ = 0;
    }
  }

  // The reference's loop over the cube stack, on the cubes found. Every cube
  // is pushed once, so the stack and the vertex order fit arrays sized up
  // front, and the unpredictable choices are made without branches.
  void Replay() {
    RunBuffers& b = buffers_;
    const auto vertices = static_cast<std::size_t>(taskCount_ + lateCount_);
    b.Numbers.assign(vertices, -1);
    // One more: numbering writes the next place whether or not it is used.
    b.Order.resize(vertices + 1);
    b.LateVertices.resize(static_cast<std::size_t>(lateCount_));
    // One more than the cubes: the last entry takes the marks of absent
    // neighbours.
    b.Pushed.assign(b.Cubes.size() + 1, 0);
    b.Stack.resize(b.Cubes.size() + 1);
    std::size_t top = 0;
    std::size_t walked = 0;
    for (const std::int32_t root : roots_) {
      b.Pushed[static_cast<std::size_t>(root)] = 1;
      b.Stack[top++] = root;
      if (!ReplayWalk(top, walked)) return;
    }
  }

  // One walk of the replay, from the cube on the stack until the stack is
  // empty; false when cancelled.
  bool ReplayWalk(std::size_t& top, std::size_t& walked) {
    RunBuffers& b = buffers_;
    const std::size_t absent = b.Cubes.size();
    std::int32_t* const stack = b.Stack.data();
    std::uint8_t* const pushed = b.Pushed.data();
    std::int32_t* const numbers = b.Numbers.data();
    std::int32_t* const order = b.Order.data();
    const auto lateBase = static_cast<std::size_t>(taskCount_);
    while (top > 0) {
      const CubeRecord& cube = b.Cubes[static_cast<std::size_t>(stack[--top])];
      const std::int32_t* sources = b.EdgeSources.data() + cube.FirstEdge;
      __builtin_prefetch(sources);
      // The pushes do not depend on the numbering, and the cube pushed last
      // comes next: fetch its record while this cube is numbered.
      for (std::int32_t neighbour : cube.Neighbour) {
        const std::size_t index = neighbour >= 0 ? static_cast<std::size_t>(neighbour) : absent;
        const bool push = neighbour >= 0 && pushed[index] == 0;
        pushed[index] = 1;
        stack[top] = neighbour;
        top += push ? 1 : 0;
      }
      if (top > 0) __builtin_prefetch(&b.Cubes[static_cast<std::size_t>(stack[top - 1])]);
      const CubePlan& plan = kCubePlans[cube.Positive];
      std::array<int, cube_plans::kCubeEdges> numbered, made;
      for (int e = 0; e < plan.EdgeCount; ++e) {
        const std::int32_t source = sources[e];
        const std::size_t slot = source >= 0 ? static_cast<std::size_t>(source)
                                             : lateBase + static_cast<std::size_t>(DecodeLate(source));
        const std::int32_t known = numbers[slot];
        const bool fresh = known < 0;
        const std::int32_t number = fresh ? vertexCount_ : known;
        numbers[slot] = number;
        order[vertexCount_] = source;
        vertexCount_ += fresh ? 1 : 0;
        if (source < 0 && fresh) MakeLateVertex(cube, plan.U[e], plan.V[e], DecodeLate(source));
        numbered[e] = number;
        made[e] = vertexCount_;
      }
      for (int t = 0; t < plan.TriangleCount; ++t) {
        const std::array<std::uint8_t, 3>& edges = plan.Triangles[t];
        b.Triangles.push_back(
            {numbered[edges[0]], numbered[edges[1]], numbered[edges[2]], made[plan.EdgesMet[t] - 1]});
      }
      if (++walked % kCubesPerCheck == 0 && Checkpoint()) return false;
    }
    return true;
  }

  // The vertex of an edge with a zero-valued corner: u is the positive end
  // unless its value is negative, as in the reference.
  void MakeLateVertex(const CubeRecord& cube, int u, int v, std::int32_t late) {
    const bool uNegative = (cube.Negative >> u) & 1;
    const int pos = uNegative ? v : u;
    const int neg = uNegative ? u : v;
    lateTask_.Count = 0;
    lateTask_.Add(CornerX(cube.I + OffsetI(pos)), CornerY(cube.J + OffsetJ(pos)),
                  CornerZ(cube.K + OffsetK(pos)), CornerX(cube.I + OffsetI(neg)),
                  CornerY(cube.J + OffsetJ(neg)), CornerZ(cube.K + OffsetK(neg)));
    ComputeVertices(field_, delta_, {&lateTask_, 0, 1});
    buffers_.LateVertices[static_cast<std::size_t>(late)] = lateTask_.Out[0];
  }

  // The fraction of the lattice work done. While cubes are still being found
  // the rest is guessed from the cubes waiting to be looked at, which bring
  // about three vertices each; the start search is left out, it would make
  // the first guesses look nearly done.
  void ReportProgress() {
    constexpr long long kVerticesPerCube = 3;
    const long long doneVertices = doneVertices_.load(std::memory_order_relaxed);
    const long long done = cornerEvaluations_ + kSamplesPerVertex * doneVertices;
    const auto waiting = static_cast<long long>(buffers_.Cubes.size() - lookedAt_);
    const long long pendingVertices = taskCount_ - doneVertices + kVerticesPerCube * waiting;
    progress_.Report(done, done + kSamplesPerVertex * pendingVertices);
  }

  void ProcessTasks() {
    for (TaskPart part; (part = queue_.Pop()).Task != nullptr;) Compute(part);
  }

  void Compute(const TaskPart& part) {
    if (stopped_.load(std::memory_order_relaxed)) return;
    ComputeVertices(field_, delta_, part);
    doneVertices_.fetch_add(static_cast<long long>(part.End - part.Begin), std::memory_order_relaxed);
  }

  bool Ready(std::int32_t source) const {
    if (source < 0) return true;
    const VertexTask& task = *tasks_[static_cast<std::size_t>(source) / kTaskVertices];
    return task.Done.load(std::memory_order_acquire) == task.Count;
  }

  void Record() {
    if (figures_ == nullptr) return;
    PolygonizeFigures& figures = *figures_;
    const long long vertices = taskCount_ + lateCount_;
    figures.Evaluations = startEvaluations_ + cornerEvaluations_ + kSamplesPerVertex * vertices;
    figures.Cubes = static_cast<long long>(buffers_.Cubes.size());
    figures.Vertices = vertices;
    figures.Triangles = static_cast<long long>(buffers_.Triangles.size());
    figures.CutAtBounds = cutAtBounds_;
    figures.PeakBytes = lattice_.Bytes() + tasks_.size() * sizeof(VertexTask) + buffers_.Bytes() +
                        static_cast<std::size_t>(vertices) * sizeof(PolygonizerVertex);
  }

  const PolygonizerVertex& VertexOf(std::int32_t source) const {
    if (source < 0) return buffers_.LateVertices[static_cast<std::size_t>(DecodeLate(source))];
    const auto slot = static_cast<std::size_t>(source);
    return tasks_[slot / kTaskVertices]->Out[slot % kTaskVertices];
  }

  // The sink calls of the reference: each triangle sees the vertices made
  // before it, in an array whose capacity starts at 10 and doubles. They
  // start once the walk is replayed, while other threads still make
  // vertices; a vertex not made yet is waited for by making others (the
  // wait is for at most the parts other threads are making, so it has no
  // check of its own).
  std::optional<std::string> Emit(TriangleSink sink) {
    VertexArray vertices;
    vertices.Items.reserve(static_cast<std::size_t>(vertexCount_));
    const std::vector<std::int32_t>& order = buffers_.Order;
    for (std::size_t t = 0; t < buffers_.Triangles.size(); ++t) {
      if (t > 0 && t % kTrianglesPerCheck == 0 && Checkpoint()) return "aborted";
      const Triangle& triangle = buffers_.Triangles[t];
      const auto wanted = static_cast<std::size_t>(triangle.VerticesBefore);
      for (std::size_t number = vertices.Items.size(); number < wanted; ++number) {
        const std::int32_t source = order[number];
        while (!Ready(source)) {
          const TaskPart part = queue_.TryPop();
          if (part.Task != nullptr) {
            Compute(part);
          } else {
            CpuRelax();
          }
        }
        // Vertices made on other threads come from other caches.
        if (number + kPrefetchAhead < static_cast<std::size_t>(vertexCount_)) {
          __builtin_prefetch(&VertexOf(order[number + kPrefetchAhead]));
        }
        if (number == vertices.Capacity) {
          vertices.Capacity = vertices.Capacity == 0 ? kFirstVertexCapacity : 2 * vertices.Capacity;
        }
        vertices.Items.push_back(VertexOf(source));
      }
      if (sink(triangle.A, triangle.B, triangle.C, vertices) == 0) return "aborted";
    }
    progress_.Report(1, 1);
    return std::nullopt;
  }

  BatchedField field_;
  PolygonizeFigures* const figures_;
  WorkerPool& pool_;
  const int threads_;
  const double size_;
  const double delta_;
  const int bounds_;
  const double nearX_, nearY_, nearZ_;
  const std::span<const Point3D> laterStarts_;
  const long long maxCubes_;
  ProgressReport progress_;
  std::uint32_t randomState_ = 1;
  double originX_ = 0.0, originY_ = 0.0, originZ_ = 0.0;

  SparseLattice lattice_;
  RunBuffers buffers_;
  std::vector<std::unique_ptr<VertexTask>> tasks_;
  VertexTask* task_ = nullptr;  // being filled
  std::size_t published_ = 0;   // of its vertices, those handed over
  VertexTask lateTask_;
  TaskQueue queue_{threads_};
  std::int32_t taskCount_ = 0;  // vertices handed to tasks
  std::int32_t lateCount_ = 0;  // vertices left for the replay
  int vertexCount_ = 0;         // vertices numbered by the replay
  std::atomic<long long> doneVertices_{0};
  long long startEvaluations_ = 0;
  long long cornerEvaluations_ = 0;
  std::size_t lookedAt_ = 0;         // cubes looked at so far
  std::size_t evaluated_ = 0;        // requests evaluated so far
  std::vector<std::int32_t> roots_;  // the first cube of each walk, in order
  bool cutAtBounds_ = false;
  bool cancelled_ = false;
  bool finished_ = false;             // Run returned
  std::atomic<bool> stopped_{false};  // the outcome is known: no more vertices needed
};

}  // namespace
}  // namespace brisel::fast

namespace brisel {

std::optional<std::string> ReferencePolygonize(const ModelObject& object, FieldKind field,
                                               const PolygonizeOptions& options, TriangleSink sink,
                                               Interrupter* interrupter, PolygonizeFigures* figures) {
  long long evaluations = 0;
  long long triangles = 0;
  std::size_t vertices = 0;
  auto fastField = [&](double x, double y, double z) {
    ++evaluations;
    return FastField(object, x, y, z);
  };
  auto fullField = [&](double x, double y, double z) {
    ++evaluations;
    return FullField(object, x, y, z);
  };
  auto counted = [&](int i1, int i2, int i3, const VertexArray& made) {
    if (interrupter != nullptr && interrupter->Cancelled()) return 0;
    ++triangles;
    vertices = made.Items.size();
    return sink(i1, i2, i3, made);
  };
  bool cut = false;
  std::optional<std::string> error = field == FieldKind::Full ? Polygonize(fullField, options, counted, &cut)
                                                              : Polygonize(fastField, options, counted, &cut);
  if (figures != nullptr) {
    figures->Evaluations = evaluations;
    figures->Cubes = 0;
    figures->Vertices = static_cast<long long>(vertices);
    figures->Triangles = triangles;
    figures->PeakBytes = 0;
    figures->CutAtBounds = cut;
  }
  return error;
}

std::optional<std::string> FastPolygonize(const ModelObject& object, FieldKind field,
                                          const PolygonizeOptions& options, TriangleSink sink,
                                          Interrupter* interrupter, PolygonizeFigures* figures) {
  if (options.MemoryLimitBytes != std::numeric_limits<std::size_t>::max()) {
    return ReferencePolygonize(object, field, options, sink, interrupter, figures);
  }
  bool sinkReached = false;
  try {
    fast::Engine engine(object, field, options, interrupter, figures);
    return engine.Run(sink, sinkReached);
  } catch (const fast::TooManyCubes&) {
    return CubeLimitText(options.MaxCubes);
  } catch (const fast::LatticeTooWide&) {
  } catch (const std::bad_alloc&) {
    // Out of memory in the sink: it goes to the caller, as from the
    // reference.
    if (sinkReached) throw;
  }
  // Nothing reached the sink yet: the reference redoes the run in its own
  // terms (and reports running out of memory in its words).
  return ReferencePolygonize(object, field, options, sink, interrupter, figures);
}

}  // namespace brisel
