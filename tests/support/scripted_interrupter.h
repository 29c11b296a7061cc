#pragma once

#include <limits>
#include <vector>

#include "core/interrupter.h"

namespace brisel::testing {

// An interrupter for tests: records every fraction reported and answers
// "cancel" from the given poll on (counted from 0), never by default.
class ScriptedInterrupter : public Interrupter {
 public:
  explicit ScriptedInterrupter(int cancelAtPoll = std::numeric_limits<int>::max())
      : cancelAt_(cancelAtPoll) {}

  void Progress(double fraction) override { Fractions.push_back(fraction); }
  bool Cancelled() override { return Polls++ >= cancelAt_; }

  std::vector<double> Fractions;
  int Polls = 0;

 private:
  int cancelAt_;
};

}  // namespace brisel::testing
