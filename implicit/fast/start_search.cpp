/*
 * Searches random points for a field value of the wanted sign on several threads, with the outcome
 * of a one-by-one search. A dealer draws the points in order under a mutex and hands them out in
 * chunks; threads evaluate their chunks outside the lock and report the first match in each. The
 * lowest matching index wins, and the generator state saved with that try goes back to the caller.
 */
#include "implicit/fast/start_search.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>

#include "implicit/fast/fast_worker_pool.h"

namespace brisel::fast {
namespace {

constexpr int kTries = 10000;
constexpr double kRangeGrowth = 1.0005;
// The first chunk runs on the calling thread alone: the search for an
// inside point near a segment's end usually succeeds at once.
constexpr int kFirstChunk = 8;
constexpr int kChunk = 32;

// The tries in order, handed out a chunk at a time.
class TryDealer {
 public:
  TryDealer(std::uint32_t state, double range) : state_(state), range_(range) {}

  struct Chunk {
    int First = 0, Count = 0;
    std::array<double, kChunk> X, Y, Z;
    std::array<std::uint32_t, kChunk> States;  // the generator after each try
  };

  // The next `count` tries (fewer at the end), none once a try before them
  // has succeeded.
  bool Deal(int count, double nearX, double nearY, double nearZ, Chunk& chunk) {
    // Drawing under the lock ties each try index to the same random numbers and range, whichever
    // thread takes the chunk.
    const std::lock_guard<std::mutex> lock(mutex_);
    if (next_ >= kTries || next_ > winner_) return false;
    chunk.First = next_;
    chunk.Count = std::min(count, kTries - next_);
    for (int a = 0; a < chunk.Count; ++a) {
      const double r1 = Next();
      const double r2 = Next();
      const double r3 = Next();
      // Later tries in the chunk move state_ on, so a win needs the state as it stood right after
      // its own try.
      chunk.States[a] = state_;
      chunk.X[a] = nearX + range_ * (r1 - 0.5);
      chunk.Y[a] = nearY + range_ * (r2 - 0.5);
      chunk.Z[a] = nearZ + range_ * (r3 - 0.5);
      range_ *= kRangeGrowth;
    }
    next_ += chunk.Count;
    return true;
  }

  void Won(int index, const FieldSample& sample, std::uint32_t state) {
    const std::lock_guard<std::mutex> lock(mutex_);
    // A chunk dealt earlier can finish later, so a win at try 20 still replaces one at try 45.
    if (index >= winner_) return;
    winner_ = index;
    sample_ = sample;
    winnerState_ = state;
  }

  bool Finished() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return next_ >= kTries || next_ > winner_;
  }

  // After the search: the reference's outcome.
  std::optional<FieldSample> Result(std::uint32_t& state, long long& evaluations) const {
    if (winner_ == kNoWinner) {
      state = state_;
      evaluations += kTries;
      return std::nullopt;
    }
    state = winnerState_;
    // Indices start at 0: a win at index 11 counts 12 tries, though at least 40 were evaluated.
    evaluations += winner_ + 1;
    return sample_;
  }

 private:
  static constexpr int kNoWinner = kTries;

  double Next() {
    // State 1 becomes 2745024, whose bits 16 to 30 hold 41, giving about 0.00125; both 0 and 1 can
    // come out.
    state_ = state_ * 214013u + 2531011u;
    return static_cast<double>((state_ >> 16) & 0x7fffu) / 32767.0;
  }

  std::mutex mutex_;
  std::uint32_t state_;
  double range_;
  int next_ = 0;
  int winner_ = kNoWinner;
  FieldSample sample_{};
  std::uint32_t winnerState_ = 0;
};

}  // namespace

std::optional<FieldSample> StartSearch::Find(bool positive, std::uint32_t& randomState,
                                             long long& evaluations) const {
  TryDealer dealer(randomState, size_);
  auto evaluateChunks = [&](int size, int most) {
    TryDealer::Chunk chunk;
    std::array<double, kChunk> values;
    for (int taken = 0; taken < most && dealer.Deal(size, nearX_, nearY_, nearZ_, chunk); ++taken) {
      field_.Evaluate(chunk.X.data(), chunk.Y.data(), chunk.Z.data(), values.data(),
                      static_cast<std::size_t>(chunk.Count));
      for (int a = 0; a < chunk.Count; ++a) {
        if ((values[a] > 0) != positive) continue;
        dealer.Won(chunk.First + a, {chunk.X[a], chunk.Y[a], chunk.Z[a], values[a]}, chunk.States[a]);
        break;
      }
      size = kChunk;
    }
  };
  constexpr int kAll = kTries;
  evaluateChunks(kFirstChunk, 1);
  if (!dealer.Finished()) {
    if (threads_ > 1) {
      // Run returns after the jobs have ended, so Result can read the outcome without the lock.
      pool_.Run(threads_, [&](int) { evaluateChunks(kChunk, kAll); });
    } else {
      evaluateChunks(kChunk, kAll);
    }
  }
  return dealer.Result(randomState, evaluations);
}

}  // namespace brisel::fast
