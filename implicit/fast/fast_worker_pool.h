#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "core/function_ref.h"
#include "implicit/fast/cpu_relax.h"

namespace brisel::fast {

// The cores this process may run on (its affinity mask), at least 1.
int AvailableCores();

// Waits up to about 50 microseconds for ready() to become true, without
// sleeping: waking a sleeping thread costs more than that on some machines.
// True when ready() was seen true.
template <class Ready>
bool SpinBriefly(Ready ready) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(50);
  for (;;) {
    for (int i = 0; i < 64; ++i) {
      if (ready()) return true;
      CpuRelax();
    }
    if (std::chrono::steady_clock::now() > until) return false;
  }
}

// Worker threads kept between runs, so that a short polygonization does not
// pay for starting threads. A run that finds the pool busy does its work on
// the calling thread alone, so jobs must give the same result for any number
// of workers.
class WorkerPool {
 public:
  WorkerPool() = default;
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;
  ~WorkerPool();

  // The pool every engine shares.
  static WorkerPool& Shared();

  // Runs job(worker) for worker = 0 .. threads - 1 at the same time, worker 0
  // on the calling thread, and returns when all have finished. An exception
  // thrown by a job is rethrown here (the first one) after all have finished.
  void Run(int threads, FunctionRef<void(int)> job);

  // Wakes sleeping workers so that they look for a run that is about to
  // start: their wake-up then overlaps the caller's own work.
  void WakeAhead();

 private:
  void WorkerLoop(int worker);

  std::mutex runMutex_;  // held by the run that has the workers
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::vector<std::thread> threads_;
  FunctionRef<void(int)>* job_ = nullptr;
  int activeWorkers_ = 0;  // workers 1 .. activeWorkers_ take part in the run
  int running_ = 0;
  std::atomic<int> unfinished_{0};  // running_, readable without the mutex
  unsigned long long generation_ = 0;
  unsigned long long nudges_ = 0;                 // WakeAhead calls
  std::atomic<unsigned long long> published_{0};  // generation_, readable without the mutex
  bool stopping_ = false;
  std::exception_ptr failure_;
};

}  // namespace brisel::fast
