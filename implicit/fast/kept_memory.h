#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace brisel::fast {

// Memory kept for the next run on the same thread, at most this much of it.
inline constexpr std::size_t kKeptBytes = std::size_t{64} << 20;

// Items of earlier runs on this thread, so that repeated polygonizations
// (every stroke or bend) do not pay for fresh pages each time.
template <class T>
class Keeper {
 public:
  // An item kept from an earlier run, or null.
  std::unique_ptr<T> TakeKept() {
    if (kept_.empty()) return nullptr;
    std::unique_ptr<T> item = std::move(kept_.back());
    kept_.pop_back();
    return item;
  }

  // A kept item, or a new one.
  std::unique_ptr<T> Take() {
    std::unique_ptr<T> item = TakeKept();
    return item != nullptr ? std::move(item) : std::make_unique<T>();
  }

  void Give(std::vector<std::unique_ptr<T>>& items) {
    for (std::unique_ptr<T>& item : items) {
      if ((kept_.size() + 1) * sizeof(T) > kKeptBytes) break;
      kept_.push_back(std::move(item));
    }
    items.clear();
  }

  static Keeper& ForThisThread() {
    thread_local Keeper keeper;
    return keeper;
  }

 private:
  std::vector<std::unique_ptr<T>> kept_;
};

}  // namespace brisel::fast
