#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace brisel {

// Memory kept for the next run on the same thread, at most this much of it.
inline constexpr std::size_t kKeptBytes = std::size_t{64} << 20;

// Items of earlier runs on this thread, so that repeated polygonizations
// (every stroke or bend) do not pay for fresh pages each time.
template <class T>
class Keeper {
 public:
  std::unique_ptr<T> Take() {
    if (kept_.empty()) return std::make_unique<T>();
    std::unique_ptr<T> item = std::move(kept_.back());
    kept_.pop_back();
    return item;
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

}  // namespace brisel
