#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>

#include "implicit/fast/fast_field.h"
#include "implicit/polygonizer.h"

namespace brisel::fast {

// The reference's ten bisection steps per surface vertex.
inline constexpr int kBisectionSteps = 10;
inline constexpr std::size_t kTaskVertices = 32;

// Up to kTaskVertices surface vertices: the ends of their lattice edges on
// the way in, the finished vertices on the way out.
struct alignas(64) VertexTask {
  std::size_t Count = 0;
  std::atomic<std::size_t> Done{0};  // vertices finished, by every thread
  std::array<double, kTaskVertices> PosX, PosY, PosZ, NegX, NegY, NegZ;
  std::array<PolygonizerVertex, kTaskVertices> Out;

  // Adds an edge from its positive end to its other end.
  void Add(double posX, double posY, double posZ, double negX, double negY, double negZ) {
    const std::size_t e = Count++;
    PosX[e] = posX, PosY[e] = posY, PosZ[e] = posZ;
    NegX[e] = negX, NegY[e] = negY, NegZ[e] = negZ;
  }
};

// Vertices Begin .. End of a task.
struct TaskPart {
  VertexTask* Task = nullptr;
  std::size_t Begin = 0, End = 0;
};

// Ten bisection steps in lock-step over the part's edges, then the forward
// differences of the normal with step `delta`, as the reference does for one
// vertex. The part's vertices then count as done.
void ComputeVertices(const BatchedField& field, double delta, const TaskPart& part);

// Tasks handed to every thread. A thread that finds the queue empty looks
// again for a short while before it sleeps. Once the queue is closed, the
// last task is halved again and again when several threads take part, so
// that they finish together.
class TaskQueue {
 public:
  explicit TaskQueue(int threads) : splitting_(threads > 1) {}

  void Push(const TaskPart& part);
  void Close();
  // The next part, with a null task once the queue is closed and empty.
  TaskPart Pop();
  // The next part if there is one now, else a null task.
  TaskPart TryPop();
  // Some thread is in Pop.
  bool Waiting() const { return waiting_.load(std::memory_order_relaxed) > 0; }

 private:
  TaskPart Take(std::unique_lock<std::mutex>& lock);

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<TaskPart> pending_;
  std::atomic<bool> available_{false};
  std::atomic<int> waiting_{0};
  int sleeping_ = 0;
  bool closed_ = false;
  const bool splitting_;
};

}  // namespace brisel::fast
