#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <vector>

#include "implicit/fast/cube_plans.h"
#include "implicit/fast/kept_memory.h"

namespace brisel::fast {

// One lattice point: its corner value, the cube whose lowest corner it is,
// and the vertices of the lattice edges stored there (see cube_plans.h). A
// cube's eight points lie close together, so its look-ups share cache lines.
// A fresh point has every bit set, so that a brick clears with one fill.
struct LatticePoint {
  double Value;
  std::int32_t Edge[cube_plans::kEdgeClasses];  // kNone: no vertex yet
  std::int32_t Cube;                            // kNone: not found yet
  std::uint8_t Unasked;                         // kUnasked until the value is asked for

  static constexpr std::int32_t kNone = -1;
  static constexpr std::uint8_t kUnasked = 0xff;
};
static_assert(std::is_trivially_copyable_v<LatticePoint>);

inline constexpr int kBrickBits = 3;
inline constexpr std::size_t kCacheLine = 64;
inline constexpr int kBrickSide = 1 << kBrickBits;

// Eight by eight by eight lattice points.
struct Brick {
  LatticePoint Points[kBrickSide * kBrickSide * kBrickSide];

  void Clear() { std::memset(Points, 0xff, sizeof Points); }

  // Reads the brick into the cache, a cache line at a time.
  void Fetch() const {
    const auto* bytes = reinterpret_cast<const volatile unsigned char*>(Points);
    for (std::size_t b = 0; b < sizeof Points; b += kCacheLine) (void)bytes[b];
  }
};

// Lattice points by integer coordinates, in bricks that exist only where
// they are asked for, so memory follows the surface.
class SparseLattice {
 public:
  SparseLattice() = default;
  SparseLattice(const SparseLattice&) = delete;
  SparseLattice& operator=(const SparseLattice&) = delete;
  // Bricks go back to this thread's keeper clean: points changed are reset
  // one by one when the owner lists them all (Reset), whole bricks otherwise.
  ~SparseLattice() {
    if (!reset_) {
      for (std::unique_ptr<Brick>& brick : bricks_) brick->Clear();
    }
    Keeper<Brick>::ForThisThread().Give(bricks_);
  }

  // Makes the listed points fresh again; together the lists must hold every
  // point that was changed.
  void Reset(std::initializer_list<const std::vector<LatticePoint*>*> changed) {
    for (const std::vector<LatticePoint*>* list : changed) {
      for (LatticePoint* point : *list) std::memset(point, 0xff, sizeof *point);
    }
    reset_ = true;
  }

  // Coordinates within this many points of the origin.
  static constexpr int kIndexLimit = 1 << 22;

  LatticePoint& At(int i, int j, int k) {
    const int bi = i >> kBrickBits, bj = j >> kBrickBits, bk = k >> kBrickBits;
    const std::uint64_t key = BrickKey(bi, bj, bk);
    // A cube's points lie in at most eight neighbouring bricks, which never
    // share a slot of this cache.
    Recent& recent = recent_[((bi & 1) << 2) | ((bj & 1) << 1) | (bk & 1)];
    if (recent.Key != key) recent = {key, Find(key)};
    const int index = (((i & (kBrickSide - 1)) << (2 * kBrickBits)) | ((j & (kBrickSide - 1)) << kBrickBits) |
                       (k & (kBrickSide - 1)));
    return recent.Owner->Points[index];
  }

  // The eight points of the cube with lowest corner (i, j, k), corner n at
  // offset (bit 2, bit 1, bit 0) of n.
  void Corners(int i, int j, int k, std::array<LatticePoint*, 8>& corners) {
    using cube_plans::OffsetI;
    using cube_plans::OffsetJ;
    using cube_plans::OffsetK;
    constexpr int kLast = kBrickSide - 1;
    if ((i & kLast) != kLast && (j & kLast) != kLast && (k & kLast) != kLast) {
      // Inside one brick: the points follow at fixed index steps.
      LatticePoint* low = &At(i, j, k);
      for (int n = 0; n < 8; ++n) {
        corners[n] = low + ((OffsetI(n) << (2 * kBrickBits)) | (OffsetJ(n) << kBrickBits) | OffsetK(n));
      }
      return;
    }
    for (int n = 0; n < 8; ++n) corners[n] = &At(i + OffsetI(n), j + OffsetJ(n), k + OffsetK(n));
  }

  std::size_t Bytes() const {
    return bricks_.size() * sizeof(Brick) + keys_.size() * (sizeof(std::uint64_t) + sizeof(std::uint32_t));
  }

 private:
  static constexpr std::uint64_t kEmpty = ~std::uint64_t{0};
  // Brick coordinates take 21 bits each in a key.
  static constexpr int kKeyBias = 1 << 20;

  static std::uint64_t BrickKey(int bi, int bj, int bk) {
    return (static_cast<std::uint64_t>(bi + kKeyBias) << 42) |
           (static_cast<std::uint64_t>(bj + kKeyBias) << 21) | static_cast<std::uint64_t>(bk + kKeyBias);
  }

  static std::size_t Slot(std::uint64_t key, std::size_t mask) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & mask;
  }

  Brick* Find(std::uint64_t key) {
    if (keys_.empty() || 2 * (bricks_.size() + 1) > keys_.size()) Grow();
    const std::size_t mask = keys_.size() - 1;
    for (std::size_t s = Slot(key, mask);; s = (s + 1) & mask) {
      if (keys_[s] == key) return bricks_[values_[s]].get();
      if (keys_[s] != kEmpty) continue;
      keys_[s] = key;
      values_[s] = static_cast<std::uint32_t>(bricks_.size());
      std::unique_ptr<Brick> brick = Keeper<Brick>::ForThisThread().TakeKept();
      if (brick == nullptr) {
        brick = std::make_unique<Brick>();
        brick->Clear();
      } else {
        // Kept bricks have usually left the cache: one sweep brings a brick
        // in faster than the scattered misses of the points it will serve.
        brick->Fetch();
      }
      bricks_.push_back(std::move(brick));
      return bricks_.back().get();
    }
  }

  void Grow() {
    const std::size_t capacity = keys_.empty() ? 64 : 2 * keys_.size();
    std::vector<std::uint64_t> keys(capacity, kEmpty);
    std::vector<std::uint32_t> values(capacity);
    for (std::size_t s = 0; s < keys_.size(); ++s) {
      if (keys_[s] == kEmpty) continue;
      std::size_t t = Slot(keys_[s], capacity - 1);
      while (keys[t] != kEmpty) t = (t + 1) & (capacity - 1);
      keys[t] = keys_[s];
      values[t] = values_[s];
    }
    keys_.swap(keys);
    values_.swap(values);
  }

  std::vector<std::unique_ptr<Brick>> bricks_;
  std::vector<std::uint64_t> keys_;
  std::vector<std::uint32_t> values_;
  struct Recent {
    std::uint64_t Key = kEmpty;
    Brick* Owner = nullptr;
  };
  std::array<Recent, 8> recent_{};
  bool reset_ = false;
};

}  // namespace brisel::fast
