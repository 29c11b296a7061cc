#pragma once

#include <atomic>
#include <functional>

namespace brisel {

// Progress and cancellation of a long polygonization, for a progress dialog.
// Progress is called on the thread that started the polygonization, between
// batches of work, with the fraction done (0 .. 1, never decreasing); it may
// set Cancel, as may any other thread. A cancelled run ends with "aborted".
struct PolygonizeMonitor {
  std::function<void(double)> Progress;
  std::atomic<bool> Cancel{false};

  bool Cancelled() const { return Cancel.load(std::memory_order_relaxed); }
};

}  // namespace brisel
