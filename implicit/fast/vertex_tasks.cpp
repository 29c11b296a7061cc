/*
 * Turns crossed lattice edges into surface points with normals, and queues that work for the
 * threads. A part names a range of one task, so threads can share a task, each writing its own
 * slots, while an atomic counter tells when its vertices are finished. The queue pairs its mutex
 * with an atomic hint, so threads can spin or poll without locking.
 */
#include "implicit/fast/vertex_tasks.h"

#include <cmath>

#include "implicit/fast/fast_worker_pool.h"

namespace brisel::fast {
namespace {

constexpr std::size_t kSmallestTaskPart = 8;

}  // namespace

void ComputeVertices(const BatchedField& field, double delta, const TaskPart& part) {
  VertexTask& task = *part.Task;
  const std::size_t b = part.Begin;
  const std::size_t n = part.End - part.Begin;
  field.Bisect({task.PosX.data() + b, task.PosY.data() + b, task.PosZ.data() + b, task.NegX.data() + b,
                task.NegY.data() + b, task.NegZ.data() + b},
               n, kBisectionSteps);
  // Four groups of n samples: the midpoints, then the same points shifted along x, y and z. With n
  // = 8, values[16] is the first edge's y-shifted sample.
  alignas(64) std::array<double, 4 * kTaskVertices> x, y, z, values;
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
    // No division by delta is needed, as normalising cancels it; a zero gradient stays a zero
    // normal.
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
  // Comes after the writes to Out, so a thread that reads the full count with acquire sees
  // finished vertices.
  task.Done.fetch_add(n, std::memory_order_release);
}

void TaskQueue::Push(const TaskPart& part) {
  std::unique_lock<std::mutex> lock(mutex_);
  pending_.push_back(part);
  available_.store(true, std::memory_order_release);
  const bool wake = sleeping_ > 0;
  lock.unlock();
  if (wake) ready_.notify_one();
}

void TaskQueue::Close() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    available_.store(true, std::memory_order_release);
  }
  ready_.notify_all();
}

TaskPart TaskQueue::Pop() {
  waiting_.fetch_add(1, std::memory_order_relaxed);
  SpinBriefly([this] { return available_.load(std::memory_order_acquire); });
  std::unique_lock<std::mutex> lock(mutex_);
  // Counted under the mutex before the wait, so Push cannot overlook a thread about to sleep.
  ++sleeping_;
  ready_.wait(lock, [this] { return !pending_.empty() || closed_; });
  --sleeping_;
  waiting_.fetch_sub(1, std::memory_order_relaxed);
  return Take(lock);
}

TaskPart TaskQueue::TryPop() {
  if (!available_.load(std::memory_order_acquire)) return {};
  std::unique_lock<std::mutex> lock(mutex_);
  return Take(lock);
}

TaskPart TaskQueue::Take(std::unique_lock<std::mutex>& lock) {
  if (pending_.empty()) return {};
  TaskPart part = pending_.front();
  pending_.pop_front();
  // Stays true once closed, so Pop no longer spins on an empty queue.
  available_.store(!pending_.empty() || closed_, std::memory_order_release);
  // A last part 0 to 32 is cut at 16, and whoever takes 16 to 32 cuts it at 24; parts under 16
  // stay whole.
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

}  // namespace brisel::fast
