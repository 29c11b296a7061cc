#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/interrupter.h"

namespace brisel::testing {

// Records the fractions it is told and cancels from its k-th poll on (never
// when k is 0).
class CountingInterrupter : public Interrupter {
 public:
  explicit CountingInterrupter(int cancelAtPoll = 0) : cancelAtPoll_(cancelAtPoll) {}

  void Progress(double fraction) override { Fractions.push_back(fraction); }
  bool Cancelled() override {
    ++Polls;
    return cancelAtPoll_ > 0 && Polls >= cancelAtPoll_;
  }

  std::vector<double> Fractions;
  int Polls = 0;

 private:
  const int cancelAtPoll_;
};

// A progress source whose runs report to one CountingInterrupter, so a test
// can read what the work told it after the run has ended.
class CountingProgress : public ProgressSource {
 public:
  explicit CountingProgress(int cancelAtPoll = 0) : Run(cancelAtPoll) {}

  std::unique_ptr<Interrupter> StartProgress(std::string_view title) override {
    Titles.emplace_back(title);
    return std::make_unique<Forward>(Run);
  }

  CountingInterrupter Run;
  std::vector<std::string> Titles;

 private:
  class Forward : public Interrupter {
   public:
    explicit Forward(Interrupter& to) : to_(to) {}
    void Progress(double fraction) override { to_.Progress(fraction); }
    bool Cancelled() override { return to_.Cancelled(); }

   private:
    Interrupter& to_;
  };
};

}  // namespace brisel::testing
