#pragma once

#include <cstdint>
#include <optional>

#include "implicit/fast/fast_field.h"

namespace brisel::fast {

class WorkerPool;

// A sample of the field: where, and its value.
struct FieldSample {
  double X, Y, Z, Value;
};

// The reference's random search for a starting sample of one sign: up to
// 10000 tries at random points around `near`, in a box that starts at the
// cube size and grows by 1.0005 per try, drawn from the reference's linear
// congruential generator. The tries are evaluated in chunks that every
// thread takes in turn, so that at most a chunk per thread is evaluated past
// the try that succeeds; the result is that of trying them one by one.
class StartSearch {
 public:
  StartSearch(const BatchedField& field, WorkerPool& pool, int threads, double size, double nearX,
              double nearY, double nearZ)
      : field_(field),
        pool_(pool),
        threads_(threads),
        size_(size),
        nearX_(nearX),
        nearY_(nearY),
        nearZ_(nearZ) {}

  // The first try whose value is > 0 (positive) or <= 0 (not positive).
  // Evaluations grows by the tries the reference makes; the generator state
  // goes on from the try that succeeded, or from the last try.
  std::optional<FieldSample> Find(bool positive, std::uint32_t& randomState, long long& evaluations) const;

 private:
  const BatchedField& field_;
  WorkerPool& pool_;
  const int threads_;
  const double size_;
  const double nearX_, nearY_, nearZ_;
};

}  // namespace brisel::fast
