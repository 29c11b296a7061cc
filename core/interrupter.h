#pragma once

#include <memory>
#include <string_view>

namespace brisel {

// Progress and cancel of long work (polygonizing, loading, fitting). The work
// reports the fraction done and polls Cancelled() at fixed points on the
// thread that started it, so a cancel lands at the same point every run.
class Interrupter {
 public:
  virtual ~Interrupter() = default;
  // The fraction done, 0 .. 1, never decreasing.
  virtual void Progress(double fraction) { (void)fraction; }
  virtual bool Cancelled() { return false; }
};

// Where long work gets its interrupter: the desktop program's is a progress
// dialog, shown when the work takes a while and gone with the interrupter.
class ProgressSource {
 public:
  virtual ~ProgressSource() = default;
  virtual std::unique_ptr<Interrupter> StartProgress(std::string_view title) {
    (void)title;
    return std::make_unique<Interrupter>();
  }
};

}  // namespace brisel
