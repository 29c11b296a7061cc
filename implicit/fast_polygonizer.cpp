#include "implicit/fast_polygonizer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "implicit/convolution_field.h"
#include "implicit/fast_field.h"
#include "implicit/fast_worker_pool.h"
#include "implicit/polygonizer_tables.h"

namespace brisel {
namespace {

using polygonizer_detail::CubeFace;
using polygonizer_detail::kCubeFaces;
using polygonizer_detail::kTetrahedra;
using polygonizer_detail::kTetrahedronEdges;
using polygonizer_detail::kTriangleCases;
using polygonizer_detail::TriangleCase;

// The reference's constants.
constexpr int kBisectionSteps = 10;
constexpr int kStartTries = 10000;
constexpr double kRangeGrowth = 1.0005;
constexpr double kNormalStepPerSize = 0.01;
constexpr std::size_t kFirstVertexCapacity = 10;
constexpr int kSamplesPerVertex = kBisectionSteps + 4;

constexpr int kBrickBits = 3;
constexpr int kBrickSide = 1 << kBrickBits;
constexpr int kBrickCells = kBrickSide * kBrickSide * kBrickSide;
constexpr int kEdgeClasses = 7;
constexpr int kCubeEdges = 19;
// Brick coordinates take 21 bits each in a brick key; a walk that reaches
// farther than this from the start cube hands over to the reference.
constexpr int kIndexLimit = 1 << 22;
constexpr std::size_t kTaskVertices = 32;
constexpr std::size_t kSmallestTaskPart = 8;
constexpr std::size_t kFirstStartBatch = 8;
// Start-search tries are evaluated in growing batches, so at most one batch
// (a few hundred tries per thread) is spent past the try that succeeds.
constexpr std::size_t kLargestStartBatchPerThread = 256;
constexpr std::size_t kParallelStartBatch = 256;
// Bricks and tasks kept for the next run of the same thread.
constexpr std::size_t kKeptBytes = std::size_t{64} << 20;
constexpr long long kCubesPerReport = 1024;

struct LatticeTooWide {};

// The default number of threads: the walk runs on one thread and costs about
// as much per cube as a few segments' share of the cube's samples, so past
// about one thread per four segments the others would mostly wait for it.
int UsefulThreads(int threads, std::size_t segments) {
  const std::size_t useful = std::max<std::size_t>(2, segments / 4 + 1);
  return static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(std::max(threads, 1)), useful));
}

// Corner n of a cube sits at offset (bit 2, bit 1, bit 0) of n.
constexpr int OffsetI(int n) { return (n >> 2) & 1; }
constexpr int OffsetJ(int n) { return (n >> 1) & 1; }
constexpr int OffsetK(int n) { return n & 1; }

// A lattice edge is stored at its lexicographically lower corner, in one of
// the seven directions the cube's tetrahedra use. Corner numbers order the
// corners of a cube lexicographically, so the lower corner is the smaller
// number.
constexpr int EdgeClass(int di, int dj, int dk) {
  constexpr int kDirections[kEdgeClasses][3] = {{1, 0, 0},  {0, 1, 0},  {0, 0, 1}, {0, 1, -1},
                                                {1, 0, -1}, {1, -1, 0}, {1, 1, -1}};
  for (int c = 0; c < kEdgeClasses; ++c) {
    if (kDirections[c][0] == di && kDirections[c][1] == dj && kDirections[c][2] == dk) return c;
  }
  return -1;
}

struct EdgeSlot {
  int Low = 0;     // lower corner number
  int Class = -1;  // direction from it
  int Local = -1;  // number among the cube's 19 tetrahedron edges
};

constexpr std::array<std::array<EdgeSlot, 8>, 8> MakeEdgeSlots() {
  std::array<std::array<EdgeSlot, 8>, 8> slots{};
  int local = 0;
  for (const auto& tetrahedron : kTetrahedra) {
    for (const auto& ends : kTetrahedronEdges) {
      const int u = tetrahedron[ends[0]];
      const int v = tetrahedron[ends[1]];
      const int low = u < v ? u : v;
      const int high = u < v ? v : u;
      EdgeSlot& slot = slots[u][v];
      if (slot.Local >= 0) continue;
      slot = {
          low,
          EdgeClass(OffsetI(high) - OffsetI(low), OffsetJ(high) - OffsetJ(low), OffsetK(high) - OffsetK(low)),
          local++};
      slots[v][u] = slot;
    }
  }
  return slots;
}

constexpr std::array<std::array<EdgeSlot, 8>, 8> kEdgeSlots = MakeEdgeSlots();

constexpr bool EdgeSlotsComplete() {
  int count = 0;
  for (int u = 0; u < 8; ++u) {
    for (int v = u + 1; v < 8; ++v) {
      if (kEdgeSlots[u][v].Local < 0) continue;
      if (kEdgeSlots[u][v].Class < 0) return false;
      ++count;
    }
  }
  return count == kCubeEdges;
}
static_assert(EdgeSlotsComplete(), "the six tetrahedra use 19 edges in seven directions");

// One lattice point: its corner value, the visited flag of the cube whose
// lowest corner it is, and the vertex numbers of the edges stored there. A
// cube's eight points lie close together, so its lookups share cache lines.
struct LatticePoint {
  double Value;
  std::int32_t Edge[kEdgeClasses];  // -1: no vertex yet
  std::uint8_t Requested;
  std::uint8_t Visited;
};

// Eight by eight by eight lattice points. Bricks exist only where the walk
// goes, so memory follows the surface.
struct Brick {
  LatticePoint Points[kBrickCells];

  void Clear() {
    for (LatticePoint& point : Points) {
      std::fill(std::begin(point.Edge), std::end(point.Edge), -1);
      point.Requested = 0;
      point.Visited = 0;
    }
  }
};

// Memory of earlier runs on this thread, so that repeated polygonizations
// (every stroke or bend) do not pay for fresh pages each time.
template <class T>
class Keeper {
 public:
  std::unique_ptr<T> Take() {
    if (kept_.empty()) return std::make_unique<T>();
    std::unique_ptr<T> item = std::move(kept_.back());
    kept_.pop_back();
    return item;
  }

  void Give(std::vector<std::unique_ptr<T>>& items) {
    for (std::unique_ptr<T>& item : items) {
      if ((kept_.size() + 1) * sizeof(T) > kKeptBytes) break;
      kept_.push_back(std::move(item));
    }
    items.clear();
  }

  static Keeper& ForThisThread() {
    thread_local Keeper keeper;
    return keeper;
  }

 private:
  std::vector<std::unique_ptr<T>> kept_;
};

class Lattice {
 public:
  Lattice() = default;
  Lattice(const Lattice&) = delete;
  Lattice& operator=(const Lattice&) = delete;
  ~Lattice() { Keeper<Brick>::ForThisThread().Give(bricks_); }

  LatticePoint& At(int i, int j, int k) {
    const int bi = i >> kBrickBits, bj = j >> kBrickBits, bk = k >> kBrickBits;
    const std::uint64_t key = BrickKey(bi, bj, bk);
    // A cube's points lie in at most eight neighbouring bricks, which never
    // share a slot of this cache.
    Recent& recent = recent_[((bi & 1) << 2) | ((bj & 1) << 1) | (bk & 1)];
    if (recent.Key != key) recent = {key, Find(key)};
    const int index = (((i & (kBrickSide - 1)) << (2 * kBrickBits)) | ((j & (kBrickSide - 1)) << kBrickBits) |
                       (k & (kBrickSide - 1)));
    return recent.Owner->Points[index];
  }

  // The eight points of the cube with lowest corner (i, j, k), corner n at
  // offset (bit 2, bit 1, bit 0) of n.
  void Corners(int i, int j, int k, std::array<LatticePoint*, 8>& corners) {
    constexpr int kLast = kBrickSide - 1;
    if ((i & kLast) != kLast && (j & kLast) != kLast && (k & kLast) != kLast) {
      // Inside one brick: the points follow at fixed index steps.
      LatticePoint* low = &At(i, j, k);
      for (int n = 0; n < 8; ++n) {
        corners[n] = low + ((OffsetI(n) << (2 * kBrickBits)) | (OffsetJ(n) << kBrickBits) | OffsetK(n));
      }
      return;
    }
    for (int n = 0; n < 8; ++n) corners[n] = &At(i + OffsetI(n), j + OffsetJ(n), k + OffsetK(n));
  }

  std::size_t Bytes() const {
    return bricks_.size() * sizeof(Brick) + keys_.size() * (sizeof(std::uint64_t) + sizeof(std::uint32_t));
  }

 private:
  static constexpr std::uint64_t kEmpty = ~std::uint64_t{0};
  static constexpr int kKeyBias = 1 << 20;

  static std::uint64_t BrickKey(int bi, int bj, int bk) {
    return (static_cast<std::uint64_t>(bi + kKeyBias) << 42) |
           (static_cast<std::uint64_t>(bj + kKeyBias) << 21) | static_cast<std::uint64_t>(bk + kKeyBias);
  }

  static std::size_t Slot(std::uint64_t key, std::size_t mask) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & mask;
  }

  Brick* Find(std::uint64_t key) {
    if (keys_.empty() || 2 * (bricks_.size() + 1) > keys_.size()) Grow();
    const std::size_t mask = keys_.size() - 1;
    for (std::size_t s = Slot(key, mask);; s = (s + 1) & mask) {
      if (keys_[s] == key) return bricks_[values_[s]].get();
      if (keys_[s] != kEmpty) continue;
      keys_[s] = key;
      values_[s] = static_cast<std::uint32_t>(bricks_.size());
      bricks_.push_back(Keeper<Brick>::ForThisThread().Take());
      bricks_.back()->Clear();
      return bricks_.back().get();
    }
  }

  void Grow() {
    const std::size_t capacity = keys_.empty() ? 64 : 2 * keys_.size();
    std::vector<std::uint64_t> keys(capacity, kEmpty);
    std::vector<std::uint32_t> values(capacity);
    for (std::size_t s = 0; s < keys_.size(); ++s) {
      if (keys_[s] == kEmpty) continue;
      std::size_t t = Slot(keys_[s], capacity - 1);
      while (keys[t] != kEmpty) t = (t + 1) & (capacity - 1);
      keys[t] = keys_[s];
      values[t] = values_[s];
    }
    keys_.swap(keys);
    values_.swap(values);
  }

  std::vector<std::unique_ptr<Brick>> bricks_;
  std::vector<std::uint64_t> keys_;
  std::vector<std::uint32_t> values_;
  struct Recent {
    std::uint64_t Key = kEmpty;
    Brick* Owner = nullptr;
  };
  std::array<Recent, 8> recent_{};
};

// Up to kTaskVertices consecutive vertices: the bisection ends on the way in,
// the finished vertices on the way out.
struct VertexTask {
  int First = 0;
  std::size_t Count = 0;
  std::array<double, kTaskVertices> PosX, PosY, PosZ, NegX, NegY, NegZ;
  std::array<PolygonizerVertex, kTaskVertices> Out;
};

// Vertices Begin .. End of a task.
struct TaskPart {
  VertexTask* Task = nullptr;
  std::size_t Begin = 0, End = 0;
};

// Tasks handed from the walk to every thread. A thread that finds the queue
// empty looks again for a short while before it sleeps. Once the walk is
// done, the last task is halved again and again when several threads take
// part, so that they finish together.
class TaskQueue {
 public:
  explicit TaskQueue(int threads) : splitting_(threads > 1) {}

  void Push(VertexTask* task) { Push({task, 0, task->Count}); }

  void Push(const TaskPart& part) {
    std::unique_lock<std::mutex> lock(mutex_);
    pending_.push_back(part);
    available_.store(true, std::memory_order_release);
    const bool wake = sleeping_ > 0;
    lock.unlock();
    if (wake) ready_.notify_one();
  }

  void Close() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      closed_ = true;
      available_.store(true, std::memory_order_release);
    }
    ready_.notify_all();
  }

  // The next part, with a null task once the queue is closed and empty.
  TaskPart Pop() {
    SpinBriefly([this] { return available_.load(std::memory_order_acquire); });
    std::unique_lock<std::mutex> lock(mutex_);
    ++sleeping_;
    ready_.wait(lock, [this] { return !pending_.empty() || closed_; });
    --sleeping_;
    if (pending_.empty()) return {};
    TaskPart part = pending_.front();
    pending_.pop_front();
    available_.store(!pending_.empty() || closed_, std::memory_order_release);
    if (splitting_ && closed_ && pending_.empty() && part.End - part.Begin >= 2 * kSmallestTaskPart) {
      const std::size_t middle = (part.Begin + part.End) / 2;
      pending_.push_back({part.Task, middle, part.End});
      part.End = middle;
      const bool wake = sleeping_ > 0;
      lock.unlock();
      if (wake) ready_.notify_one();
    }
    return part;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<TaskPart> pending_;
  std::atomic<bool> available_{false};
  int sleeping_ = 0;
  bool closed_ = false;
  const bool splitting_;
};

// Ten bisection steps in lock-step over the task's edges, then the forward
// differences of the normal, as the reference does for one vertex.
void ComputeVertices(const BatchedField& field, double delta, const TaskPart& part) {
  VertexTask& task = *part.Task;
  const std::size_t b = part.Begin;
  const std::size_t n = part.End - part.Begin;
  field.Bisect({task.PosX.data() + b, task.PosY.data() + b, task.PosZ.data() + b, task.NegX.data() + b,
                task.NegY.data() + b, task.NegZ.data() + b},
               n, kBisectionSteps);
  std::array<double, 4 * kTaskVertices> x, y, z, values;
  for (std::size_t e = 0; e < n; ++e) {
    const double px = (task.PosX[b + e] + task.NegX[b + e]) / 2;
    const double py = (task.PosY[b + e] + task.NegY[b + e]) / 2;
    const double pz = (task.PosZ[b + e] + task.NegZ[b + e]) / 2;
    x[e] = px;
    y[e] = py;
    z[e] = pz;
    x[n + e] = px + delta;
    y[n + e] = py;
    z[n + e] = pz;
    x[2 * n + e] = px;
    y[2 * n + e] = py + delta;
    z[2 * n + e] = pz;
    x[3 * n + e] = px;
    y[3 * n + e] = py;
    z[3 * n + e] = pz + delta;
  }
  field.Evaluate(x.data(), y.data(), z.data(), values.data(), 4 * n);
  for (std::size_t e = 0; e < n; ++e) {
    const double f0 = values[e];
    double nx = values[n + e] - f0;
    double ny = values[2 * n + e] - f0;
    double nz = values[3 * n + e] - f0;
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (length != 0) {
      nx /= length;
      ny /= length;
      nz /= length;
    }
    task.Out[b + e] = {x[e], y[e], z[e], nx, ny, nz};
  }
}

// Reports the fraction of evaluations done, never going back.
class ProgressReport {
 public:
  explicit ProgressReport(PolygonizeMonitor* monitor) : monitor_(monitor) {}

  void Report(long long done, long long total) {
    if (monitor_ == nullptr || !monitor_->Progress || total <= 0) return;
    const double fraction = std::min(1.0, static_cast<double>(done) / static_cast<double>(total));
    if (fraction <= last_) return;
    last_ = fraction;
    monitor_->Progress(fraction);
  }

  bool Cancelled() const { return monitor_ != nullptr && monitor_->Cancelled(); }

 private:
  PolygonizeMonitor* monitor_;
  double last_ = 0.0;
};

struct StackCube {
  int I, J, K;
  std::uint8_t Positive, Negative;  // corner n has bit n when its value is > 0, < 0
};

struct Triangle {
  int A, B, C;
  int VerticesBefore;  // vertices the sink sees with this triangle
};

// The walk's growing arrays, kept for the next run on this thread like the
// bricks (a run takes them over, so a nested run starts with fresh ones).
struct WalkBuffers {
  std::vector<StackCube> Stack;  // last in, first out
  std::vector<Triangle> Triangles;

  void Clear() {
    Stack.clear();
    Triangles.clear();
  }

  std::size_t Bytes() const {
    return Stack.capacity() * sizeof(StackCube) + Triangles.capacity() * sizeof(Triangle);
  }

  static WalkBuffers& Kept() {
    thread_local WalkBuffers kept;
    return kept;
  }
};

class Engine {
 public:
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine() {
    Keeper<VertexTask>::ForThisThread().Give(tasks_);
    if (buffers_.Bytes() <= kKeptBytes) std::swap(buffers_, WalkBuffers::Kept());
  }

  Engine(const ModelObject& object, bool fullField, const PolygonizeOptions& options,
         const FastPolygonizeSettings& settings)
      : field_(object, fullField, settings.Lanes),
        settings_(settings),
        pool_(WorkerPool::Shared()),
        threads_(settings.Threads > 0 ? settings.Threads
                                      : UsefulThreads(AvailableCores(), field_.SegmentCount())),
        size_(options.Size),
        delta_(options.Size * kNormalStepPerSize),
        bounds_(options.Bounds),
        nearX_(options.StartX),
        nearY_(options.StartY),
        nearZ_(options.StartZ),
        progress_(settings.Monitor) {
    std::swap(buffers_, WalkBuffers::Kept());
    buffers_.Clear();
  }

  std::optional<std::string> Run(TriangleSink sink) {
    if (threads_ > 1) pool_.WakeAhead();
    const std::optional<Sample> in = FindPoint(true);
    const std::optional<Sample> out = FindPoint(false);
    if (!in || !out) {
      Record();
      return "can't find starting point";
    }
    Converge(*in, *out);

    pool_.Run(threads_, [this](int worker) {
      if (worker == 0) {
        try {
          Walk();
        } catch (...) {
          queue_.Close();
          throw;
        }
        queue_.Close();
      }
      ProcessTasks(worker == 0);
    });
    if (cancelled_ || progress_.Cancelled()) return "aborted";
    Record();
    return Emit(sink);
  }

 private:
  struct Sample {
    double X, Y, Z, Value;
  };

  double Evaluate(double x, double y, double z) {
    ++startEvaluations_;
    return field_.Evaluate(x, y, z);
  }

  double NextRandom() {
    randomState_ = randomState_ * 214013u + 2531011u;
    return static_cast<double>((randomState_ >> 16) & 0x7fffu) / 32767.0;
  }

  // The reference's random search, a batch of tries at a time; the random
  // state goes on from the try that succeeded.
  std::optional<Sample> FindPoint(bool positive) {
    double range = size_;
    std::size_t batch = kFirstStartBatch;
    std::vector<double> x, y, z, values;
    std::vector<std::uint32_t> states;
    for (int attempt = 0; attempt < kStartTries;) {
      const std::size_t n = std::min<std::size_t>(batch, static_cast<std::size_t>(kStartTries - attempt));
      x.resize(n);
      y.resize(n);
      z.resize(n);
      values.resize(n);
      states.resize(n);
      for (std::size_t a = 0; a < n; ++a) {
        const double r1 = NextRandom();
        const double r2 = NextRandom();
        const double r3 = NextRandom();
        states[a] = randomState_;
        x[a] = nearX_ + range * (r1 - 0.5);
        y[a] = nearY_ + range * (r2 - 0.5);
        z[a] = nearZ_ + range * (r3 - 0.5);
        range *= kRangeGrowth;
      }
      if (n >= kParallelStartBatch) {
        EvaluateInParallel(field_, pool_, threads_, x.data(), y.data(), z.data(), values.data(), n);
      } else {
        field_.Evaluate(x.data(), y.data(), z.data(), values.data(), n);
      }
      for (std::size_t a = 0; a < n; ++a) {
        if ((values[a] > 0) != positive) continue;
        startEvaluations_ += static_cast<long long>(a + 1);
        randomState_ = states[a];
        return Sample{x[a], y[a], z[a], values[a]};
      }
      startEvaluations_ += static_cast<long long>(n);
      attempt += static_cast<int>(n);
      batch = std::min(2 * batch, kLargestStartBatchPerThread * static_cast<std::size_t>(threads_));
    }
    return std::nullopt;
  }

  // Ten bisections from the positive sample `in` towards `out`; the result
  // is the lattice origin.
  void Converge(const Sample& in, const Sample& out) {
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

  // Asks for the value of a corner once; the values come with the next
  // EvaluateRequested.
  void RequestCorner(int i, int j, int k) {
    LatticePoint& point = lattice_.At(i, j, k);
    if (point.Requested) return;
    point.Requested = 1;
    const std::size_t r = requests_++;
    requestX_[r] = CornerX(i);
    requestY_[r] = CornerY(j);
    requestZ_[r] = CornerZ(k);
    requestTarget_[r] = &point.Value;
  }

  void EvaluateRequested() {
    if (requests_ == 0) return;
    field_.Evaluate(requestX_.data(), requestY_.data(), requestZ_.data(), requestValues_.data(), requests_);
    for (std::size_t r = 0; r < requests_; ++r) *requestTarget_[r] = requestValues_[r];
    cornerEvaluations_ += static_cast<long long>(requests_);
    requests_ = 0;
  }

  // Sign bits of the listed corners of a cube, from their values.
  template <class Corners>
  void AddSigns(StackCube& cube, const Corners& corners) {
    for (int n : corners) {
      const double value = lattice_.At(cube.I + OffsetI(n), cube.J + OffsetJ(n), cube.K + OffsetK(n)).Value;
      cube.Positive |= static_cast<std::uint8_t>((value > 0 ? 1 : 0) << n);
      cube.Negative |= static_cast<std::uint8_t>((value < 0 ? 1 : 0) << n);
    }
  }

  // The reference's loop over the cube stack, with every corner value ready
  // before its cube is taken from the stack.
  void Walk() {
    for (int n = 0; n < 8; ++n) RequestCorner(OffsetI(n), OffsetJ(n), OffsetK(n));
    EvaluateRequested();
    lattice_.At(0, 0, 0).Visited = 1;
    StackCube first{0, 0, 0, 0, 0};
    AddSigns(first, std::array<int, 8>{0, 1, 2, 3, 4, 5, 6, 7});
    stack_.push_back(first);

    while (!stack_.empty()) {
      const StackCube cube = stack_.back();
      stack_.pop_back();
      local_.fill(-1);
      lattice_.Corners(cube.I, cube.J, cube.K, corners_);
      for (const std::array<int, 4>& tetrahedron : kTetrahedra) Tetrahedron(cube, tetrahedron);
      const std::size_t pushedFrom = stack_.size();
      std::array<const CubeFace*, 6> pushedThrough{};
      for (const CubeFace& face : kCubeFaces) {
        if (TestFace(cube, face)) pushedThrough[stack_.size() - 1 - pushedFrom] = &face;
      }
      EvaluateRequested();
      // The corners behind the face come from the values just evaluated.
      for (std::size_t s = pushedFrom; s < stack_.size(); ++s)
        AddSigns(stack_[s], pushedThrough[s - pushedFrom]->Shared);
      peakStack_ = std::max(peakStack_, stack_.size());
      if (++cubes_ % kCubesPerReport == 0) {
        if (progress_.Cancelled()) {
          cancelled_ = true;
          return;
        }
        ReportProgress();
      }
    }
    if (task_ != nullptr && task_->Count > 0) Publish();
  }

  void Tetrahedron(const StackCube& cube, const std::array<int, 4>& corners) {
    int index = 0;
    for (int q = 0; q < 4; ++q) index = 2 * index + ((cube.Positive >> corners[q]) & 1);
    const TriangleCase& triangles = kTriangleCases[index];
    if (triangles.Count == 0) return;
    std::array<int, 6> vertexOfEdge{};
    for (std::size_t e = 0; e < kTetrahedronEdges.size(); ++e) {
      const int u = corners[kTetrahedronEdges[e][0]];
      const int v = corners[kTetrahedronEdges[e][1]];
      if (((cube.Positive >> u) & 1) != ((cube.Positive >> v) & 1)) vertexOfEdge[e] = EdgeVertex(cube, u, v);
    }
    for (int t = 0; t < triangles.Count; ++t) {
      const std::array<int, 3>& edges = triangles.Triangles[t];
      triangles_.push_back(
          {vertexOfEdge[edges[0]], vertexOfEdge[edges[1]], vertexOfEdge[edges[2]], vertexCount_});
    }
  }

  int EdgeVertex(const StackCube& cube, int u, int v) {
    const EdgeSlot& slot = kEdgeSlots[u][v];
    int& known = local_[slot.Local];
    if (known >= 0) return known;
    std::int32_t& number = corners_[slot.Low]->Edge[slot.Class];
    if (number < 0) number = NewVertex(cube, u, v);
    known = number;
    return number;
  }

  // Queues the bisection of edge u-v: u is the positive end unless its value
  // is negative, as in the reference (a zero value keeps u the positive end).
  int NewVertex(const StackCube& cube, int u, int v) {
    if (task_ == nullptr) {
      tasks_.push_back(Keeper<VertexTask>::ForThisThread().Take());
      tasks_.back()->Count = 0;
      task_ = tasks_.back().get();
      task_->First = vertexCount_;
    }
    const bool uNegative = (cube.Negative >> u) & 1;
    const int pos = uNegative ? v : u;
    const int neg = uNegative ? u : v;
    const std::size_t e = task_->Count++;
    task_->PosX[e] = CornerX(cube.I + OffsetI(pos));
    task_->PosY[e] = CornerY(cube.J + OffsetJ(pos));
    task_->PosZ[e] = CornerZ(cube.K + OffsetK(pos));
    task_->NegX[e] = CornerX(cube.I + OffsetI(neg));
    task_->NegY[e] = CornerY(cube.J + OffsetJ(neg));
    task_->NegZ[e] = CornerZ(cube.K + OffsetK(neg));
    if (task_->Count == kTaskVertices) Publish();
    return vertexCount_++;
  }

  void Publish() {
    queue_.Push(task_);
    task_ = nullptr;
  }

  // Pushes the neighbour behind `face` when the surface crosses the face and
  // the neighbour is inside the bounds and not yet visited; it takes the
  // signs of the shared corners along.
  bool TestFace(const StackCube& old, const CubeFace& face) {
    const int shared =
        (1 << face.Shared[0]) | (1 << face.Shared[1]) | (1 << face.Shared[2]) | (1 << face.Shared[3]);
    const int positive = old.Positive & shared;
    if (positive == 0 || positive == shared) return false;
    const int i = old.I + face.DI, j = old.J + face.DJ, k = old.K + face.DK;
    if (std::abs(i) > bounds_ || std::abs(j) > bounds_ || std::abs(k) > bounds_) return false;
    if (std::abs(i) >= kIndexLimit || std::abs(j) >= kIndexLimit || std::abs(k) >= kIndexLimit) {
      throw LatticeTooWide{};
    }
    LatticePoint& point = lattice_.At(i, j, k);
    if (point.Visited) return false;
    point.Visited = 1;
    StackCube cube{i, j, k, 0, 0};
    for (int n : face.Shared) {
      // Old corner n is new corner n with the axis bit flipped.
      cube.Positive |= static_cast<std::uint8_t>(((old.Positive >> n) & 1) << (n ^ face.AxisBit));
      cube.Negative |= static_cast<std::uint8_t>(((old.Negative >> n) & 1) << (n ^ face.AxisBit));
      RequestCorner(i + OffsetI(n), j + OffsetJ(n), k + OffsetK(n));
    }
    stack_.push_back(cube);
    return true;
  }

  void ReportProgress() {
    const long long doneVertices = doneVertices_.load(std::memory_order_relaxed);
    const long long done = startEvaluations_ + cornerEvaluations_ + kSamplesPerVertex * doneVertices;
    const long long pendingVertices = vertexCount_ - doneVertices;
    progress_.Report(done, done + kSamplesPerVertex * pendingVertices);
  }

  void ProcessTasks(bool reporting) {
    for (TaskPart part; (part = queue_.Pop()).Task != nullptr;) {
      if (progress_.Cancelled()) continue;
      ComputeVertices(field_, delta_, part);
      doneVertices_.fetch_add(static_cast<long long>(part.End - part.Begin), std::memory_order_relaxed);
      if (reporting) ReportProgress();
    }
  }

  void Record() {
    if (settings_.Stats == nullptr) return;
    FastPolygonizeStats& stats = *settings_.Stats;
    stats.Evaluations = startEvaluations_ + cornerEvaluations_ + kSamplesPerVertex * vertexCount_;
    stats.Cubes = cubes_;
    stats.Vertices = vertexCount_;
    stats.Triangles = static_cast<long long>(triangles_.size());
    stats.PeakBytes = lattice_.Bytes() + tasks_.size() * sizeof(VertexTask) +
                      triangles_.capacity() * sizeof(Triangle) + peakStack_ * sizeof(StackCube) +
                      static_cast<std::size_t>(vertexCount_) * sizeof(PolygonizerVertex);
  }

  // The sink calls of the reference: each triangle sees the vertices made
  // before it, in an array whose capacity starts at 10 and doubles.
  std::optional<std::string> Emit(TriangleSink sink) {
    VertexArray vertices;
    vertices.Items.reserve(static_cast<std::size_t>(vertexCount_));
    for (const Triangle& triangle : triangles_) {
      while (static_cast<int>(vertices.Items.size()) < triangle.VerticesBefore) {
        const std::size_t number = vertices.Items.size();
        if (number == vertices.Capacity) {
          vertices.Capacity = vertices.Capacity == 0 ? kFirstVertexCapacity : 2 * vertices.Capacity;
        }
        vertices.Items.push_back(tasks_[number / kTaskVertices]->Out[number % kTaskVertices]);
      }
      if (sink(triangle.A, triangle.B, triangle.C, vertices) == 0) return "aborted";
    }
    progress_.Report(1, 1);
    return std::nullopt;
  }

  BatchedField field_;
  const FastPolygonizeSettings& settings_;
  WorkerPool& pool_;
  const int threads_;
  const double size_;
  const double delta_;
  const int bounds_;
  const double nearX_, nearY_, nearZ_;
  ProgressReport progress_;
  std::uint32_t randomState_ = 1;
  double originX_ = 0.0, originY_ = 0.0, originZ_ = 0.0;

  Lattice lattice_;
  WalkBuffers buffers_;
  std::vector<StackCube>& stack_ = buffers_.Stack;
  std::size_t peakStack_ = 0;
  // Corners asked for since the last evaluation: at most the eight of the
  // start cube or four behind each of the six faces.
  static constexpr std::size_t kMostRequests = 24;
  std::array<double, kMostRequests> requestX_, requestY_, requestZ_, requestValues_;
  std::array<double*, kMostRequests> requestTarget_;
  std::size_t requests_ = 0;
  std::array<int, kCubeEdges> local_{};     // vertex numbers of the current cube's edges, -1 not looked up
  std::array<LatticePoint*, 8> corners_{};  // the current cube's points
  std::vector<Triangle>& triangles_ = buffers_.Triangles;
  std::vector<std::unique_ptr<VertexTask>> tasks_;
  VertexTask* task_ = nullptr;  // being filled
  TaskQueue queue_{threads_};
  int vertexCount_ = 0;
  std::atomic<long long> doneVertices_{0};
  long long cubes_ = 0;
  long long startEvaluations_ = 0;
  long long cornerEvaluations_ = 0;
  bool cancelled_ = false;
};

std::optional<std::string> RunReference(const ModelObject& object, bool fullField,
                                        const PolygonizeOptions& options, TriangleSink sink,
                                        const FastPolygonizeSettings& settings) {
  auto function = [&](double x, double y, double z) {
    return fullField ? FullField(object, x, y, z) : FastField(object, x, y, z);
  };
  auto cancellable = [&](int i1, int i2, int i3, const VertexArray& vertices) {
    if (settings.Monitor != nullptr && settings.Monitor->Cancelled()) return 0;
    return sink(i1, i2, i3, vertices);
  };
  return Polygonize(function, options, cancellable);
}

}  // namespace

std::optional<std::string> FastPolygonize(const ModelObject& object, bool fullField,
                                          const PolygonizeOptions& options, TriangleSink sink,
                                          const FastPolygonizeSettings& settings) {
  if (options.MemoryLimitBytes != std::numeric_limits<std::size_t>::max()) {
    return RunReference(object, fullField, options, sink, settings);
  }
  try {
    Engine engine(object, fullField, options, settings);
    return engine.Run(sink);
  } catch (const LatticeTooWide&) {
  } catch (const std::bad_alloc&) {
  }
  // Nothing reached the sink yet: the reference redoes the run in its own
  // terms (and reports running out of memory in its words).
  return RunReference(object, fullField, options, sink, settings);
}

}  // namespace brisel
