#include "implicit/fast/fast_worker_pool.h"

#include <sched.h>

#include <algorithm>

namespace brisel::fast {

int AvailableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

WorkerPool::~WorkerPool() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    published_.store(~0ull, std::memory_order_release);
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

WorkerPool& WorkerPool::Shared() {
  static WorkerPool pool;
  return pool;
}

void WorkerPool::Run(int threads, FunctionRef<void(int)> job) {
  std::unique_lock<std::mutex> runLock(runMutex_, std::try_to_lock);
  if (!runLock.owns_lock()) {
    // The pool is busy (another thread's run, or a run started from a
    // progress callback of this one): the caller does all the work itself.
    job(0);
    return;
  }
  const int helpers = std::max(0, threads - 1);
  {
    std::unique_lock<std::mutex> lock(mutex_);
    while (static_cast<int>(threads_.size()) < helpers) {
      const int worker = static_cast<int>(threads_.size()) + 1;
      threads_.emplace_back([this, worker] { WorkerLoop(worker); });
    }
    job_ = &job;
    activeWorkers_ = helpers;
    running_ = helpers;
    unfinished_.store(helpers, std::memory_order_relaxed);
    failure_ = nullptr;
    ++generation_;
    published_.store(generation_, std::memory_order_release);
  }
  if (helpers > 0) wake_.notify_all();

  std::exception_ptr ownFailure;
  try {
    job(0);
  } catch (...) {
    ownFailure = std::current_exception();
  }

  // The helpers usually finish within microseconds of the caller: waking
  // from a sleep would cost more than the whole of a short run's tail.
  SpinBriefly([this] { return unfinished_.load(std::memory_order_acquire) == 0; });
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return running_ == 0; });
  job_ = nullptr;
  const std::exception_ptr failure = ownFailure ? ownFailure : failure_;
  lock.unlock();
  if (failure) std::rethrow_exception(failure);
}

void WorkerPool::WakeAhead() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (threads_.empty()) return;
    ++nudges_;
  }
  wake_.notify_all();
}

void WorkerPool::WorkerLoop(int worker) {
  unsigned long long seen = 0;
  unsigned long long seenNudges = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // Runs often come in quick succession (the start search's batches, then
    // the walk): look for the next one a while before sleeping.
    lock.unlock();
    SpinBriefly([&] { return published_.load(std::memory_order_acquire) != seen; });
    lock.lock();
    wake_.wait(lock, [&] { return stopping_ || generation_ != seen || nudges_ != seenNudges; });
    if (stopping_) return;
    seenNudges = nudges_;
    if (generation_ == seen) continue;  // woken ahead of a run: spin for it
    seen = generation_;
    if (worker > activeWorkers_) continue;
    FunctionRef<void(int)>* job = job_;
    lock.unlock();
    std::exception_ptr failure;
    try {
      (*job)(worker);
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    if (failure && !failure_) failure_ = failure;
    unfinished_.fetch_sub(1, std::memory_order_release);
    if (--running_ == 0) done_.notify_one();
  }
}

}  // namespace brisel::fast
