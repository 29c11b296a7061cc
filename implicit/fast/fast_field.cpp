#include "implicit/fast/fast_field.h"

#include <algorithm>
#include <atomic>

#include "implicit/fast/fast_worker_pool.h"
#include "implicit/segment_field.h"

// Vector arguments only pass between always-inlined routines.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace brisel::fast {
namespace {

// The fields of CircularSegment, in column order.
enum Field : std::size_t {
  kAX,
  kAY,
  kAZ,
  kUX,
  kUY,
  kUZ,
  kS,
  kS2,
  kLength,
  kSLength,
  kTwoS,
  kHalfLength,
  kNormA,
  kNormB,
  kNormMid,
  kSign,
  kFieldCount
};
constexpr std::size_t kColumnPadding = 8;
constexpr std::size_t kParallelChunk = 512;
constexpr std::size_t kSmallestChunk = 64;

void Put(BatchedField::Columns& columns, std::size_t k, const CircularSegment& s) {
  const double values[kFieldCount] = {s.AX,           s.AY,
                                      s.AZ,           s.UX,
                                      s.UY,           s.UZ,
                                      s.Shape.S,      s.Shape.S2,
                                      s.Shape.Length, s.Shape.SLength,
                                      s.Shape.TwoS,   s.Shape.HalfLength,
                                      s.NormA,        s.NormB,
                                      s.NormMid,      s.Sign};
  for (std::size_t f = 0; f < kFieldCount; ++f) columns.Values[f * columns.Stride + k] = values[f];
}

// Lane values of columns[field][k ...]: one segment broadcast (P = double) or
// one segment per lane (P = a vector).
template <class P, class Load>
[[gnu::always_inline]] inline CircularSegmentOf<P> Gather(const BatchedField::Columns& columns, std::size_t k,
                                                          Load load) {
  auto at = [&](std::size_t field) { return load(columns.Column(field) + k); };
  return {at(kAX),
          at(kAY),
          at(kAZ),
          at(kUX),
          at(kUY),
          at(kUZ),
          KernelShapeOf<P>{at(kS), at(kS2), at(kLength), at(kSLength), at(kTwoS), at(kHalfLength)},
          at(kNormA),
          at(kNormB),
          at(kNormMid),
          at(kSign)};
}

// The full-field rules of one segment at every lane, kept out of line.
template <class L>
[[gnu::noinline]] typename L::Real GeneralContributions(const BatchedField::Entry& entry, const double* x,
                                                        const double* y, const double* z) {
  double lanes[L::kWidth];
  for (int l = 0; l < L::kWidth; ++l)
    lanes[l] = FullContribution(*entry.General, entry.Profile, x[l], y[l], z[l]);
  return LoadLanes<L>(lanes);
}

// The field at one block of samples (one lane each), segment by segment in
// order. `x`, `y`, `z` hold the same samples in memory for the segments that
// take the full-field rules lane by lane.
template <class L, class Real = typename L::Real>
[[gnu::always_inline]] inline Real BlockField(const std::vector<BatchedField::Entry>& entries,
                                              const BatchedField::Columns& columns, bool allCircular,
                                              const Real& px, const Real& py, const Real& pz, const double* x,
                                              const double* y, const double* z) {
  auto broadcast = [](const double* p) { return *p; };
  Real sum = L::Splat(0.0);
  if (allCircular) {
    for (std::size_t k = 0; k < entries.size(); ++k) {
      sum += CircularContribution<L>(Gather<double>(columns, k, broadcast), px, py, pz);
    }
  } else {
    for (const BatchedField::Entry& entry : entries) {
      if (entry.General != nullptr) {
        sum += GeneralContributions<L>(entry, x, y, z);
      } else {
        sum += CircularContribution<L>(Gather<double>(columns, entry.Column, broadcast), px, py, pz);
      }
    }
  }
  return FieldFromSum<L>(sum);
}

// Copies lanes begin .. begin + kWidth of `from` into `to`, repeating the
// last of the count values in lanes beyond it.
template <std::size_t kWidth>
void CopyPadded(const double* from, std::size_t begin, std::size_t count, double* to) {
  for (std::size_t l = 0; l < kWidth; ++l) to[l] = from[std::min(begin + l, count - 1)];
}

// Lanes over samples.
template <class L>
[[gnu::always_inline]] inline void EvaluateSamples(const std::vector<BatchedField::Entry>& entries,
                                                   const BatchedField::Columns& columns, bool allCircular,
                                                   const double* x, const double* y, const double* z,
                                                   double* values, std::size_t count) {
  constexpr std::size_t kWidth = L::kWidth;
  for (std::size_t i = 0; i < count; i += kWidth) {
    const bool whole = i + kWidth <= count;
    double bx[kWidth], by[kWidth], bz[kWidth], out[kWidth];
    if (!whole) {
      CopyPadded<kWidth>(x, i, count, bx);
      CopyPadded<kWidth>(y, i, count, by);
      CopyPadded<kWidth>(z, i, count, bz);
    }
    const double* sx = whole ? x + i : bx;
    const double* sy = whole ? y + i : by;
    const double* sz = whole ? z + i : bz;
    const auto value = BlockField<L>(entries, columns, allCircular, LoadLanes<L>(sx), LoadLanes<L>(sy),
                                     LoadLanes<L>(sz), sx, sy, sz);
    StoreLanes<L>(value, whole ? values + i : out);
    if (!whole) std::copy(out, out + (count - i), values + i);
  }
}

// Bisection in lock-step of kBlocks blocks of lanes at `begin` in the arrays
// (pos x, y, z, neg x, y, z), `steps` times: the midpoint (pos + neg) / 2
// replaces pos where the field there is > 0 and neg otherwise. The blocks
// take each step together, so that their independent chains overlap.
template <class L, int kBlocks>
[[gnu::always_inline]] inline void BisectBlocks(const std::vector<BatchedField::Entry>& entries,
                                                const BatchedField::Columns& columns, bool allCircular,
                                                double* const arrays[6], std::size_t begin, int steps) {
  using Real = typename L::Real;
  constexpr std::size_t kWidth = L::kWidth;
  Real lanes[kBlocks][6];
  for (int b = 0; b < kBlocks; ++b) {
    for (int a = 0; a < 6; ++a) lanes[b][a] = LoadLanes<L>(arrays[a] + begin + b * kWidth);
  }
  for (int step = 0; step < steps; ++step) {
    for (int b = 0; b < kBlocks; ++b) {
      const Real m[3] = {(lanes[b][0] + lanes[b][3]) / 2.0, (lanes[b][1] + lanes[b][4]) / 2.0,
                         (lanes[b][2] + lanes[b][5]) / 2.0};
      double sx[kWidth], sy[kWidth], sz[kWidth];
      if (!allCircular) {
        StoreLanes<L>(m[0], sx);
        StoreLanes<L>(m[1], sy);
        StoreLanes<L>(m[2], sz);
      }
      const auto positive = BlockField<L>(entries, columns, allCircular, m[0], m[1], m[2], sx, sy, sz) > 0.0;
      for (int a = 0; a < 3; ++a) {
        lanes[b][a] = L::Select(positive, m[a], lanes[b][a]);
        lanes[b][a + 3] = L::Select(positive, lanes[b][a + 3], m[a]);
      }
    }
  }
  for (int b = 0; b < kBlocks; ++b) {
    for (int a = 0; a < 6; ++a) StoreLanes<L>(lanes[b][a], arrays[a] + begin + b * kWidth);
  }
}

// Bisection in lock-step: each lane halves its segment from pos (value > 0)
// to neg `steps` times, keeping the half whose ends differ in sign, with the
// midpoints computed as the reference does: (pos + neg) / 2.
template <class L>
[[gnu::always_inline]] inline void BisectSamples(const std::vector<BatchedField::Entry>& entries,
                                                 const BatchedField::Columns& columns, bool allCircular,
                                                 const BatchedField::Ends& ends, std::size_t count,
                                                 int steps) {
  constexpr std::size_t kWidth = L::kWidth;
  double* const arrays[6] = {ends.PosX, ends.PosY, ends.PosZ, ends.NegX, ends.NegY, ends.NegZ};
  std::size_t i = 0;
  for (; i + 2 * kWidth <= count; i += 2 * kWidth)
    BisectBlocks<L, 2>(entries, columns, allCircular, arrays, i, steps);
  for (; i + kWidth <= count; i += kWidth)
    BisectBlocks<L, 1>(entries, columns, allCircular, arrays, i, steps);
  if (i == count) return;
  double padded[6][kWidth];
  double* const block[6] = {padded[0], padded[1], padded[2], padded[3], padded[4], padded[5]};
  for (int a = 0; a < 6; ++a) CopyPadded<kWidth>(arrays[a], i, count, padded[a]);
  BisectBlocks<L, 1>(entries, columns, allCircular, block, 0, steps);
  for (int a = 0; a < 6; ++a) std::copy(padded[a], padded[a] + (count - i), arrays[a] + i);
}

// Lanes over segments for kPoints samples at once, so that each block of
// segments is loaded once and the samples' chains overlap; each sample's lane
// results join its sum one by one in segment order.
template <class L, int kPoints>
[[gnu::always_inline]] inline void EvaluatePointGroup(std::size_t segments,
                                                      const BatchedField::Columns& columns, const double* x,
                                                      const double* y, const double* z, double* values) {
  using Real = typename L::Real;
  auto lanes = [](const double* p) { return LoadLanes<L>(p); };
  double sums[kPoints] = {};
  for (std::size_t k = 0; k < segments; k += L::kWidth) {
    const CircularSegmentOf<Real> block = Gather<Real>(columns, k, lanes);
    double contributions[kPoints][L::kWidth];
    for (int p = 0; p < kPoints; ++p)
      StoreLanes<L>(CircularContribution<L>(block, x[p], y[p], z[p]), contributions[p]);
    const std::size_t used = std::min<std::size_t>(L::kWidth, segments - k);
    for (int p = 0; p < kPoints; ++p) {
      for (std::size_t l = 0; l < used; ++l) sums[p] += contributions[p][l];
    }
  }
  for (int p = 0; p < kPoints; ++p) values[p] = FieldFromSum<ScalarLanes>(sums[p]);
}

// A few samples, four or two at a time, with the lanes over the segments.
template <class L>
[[gnu::always_inline]] inline void EvaluatePoints(std::size_t segments, const BatchedField::Columns& columns,
                                                  const double* x, const double* y, const double* z,
                                                  double* values, std::size_t count) {
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) EvaluatePointGroup<L, 4>(segments, columns, x + i, y + i, z + i, values + i);
  for (; i + 2 <= count; i += 2) EvaluatePointGroup<L, 2>(segments, columns, x + i, y + i, z + i, values + i);
  if (i < count) EvaluatePointGroup<L, 1>(segments, columns, x + i, y + i, z + i, values + i);
}

using SamplesFunction = void (*)(const std::vector<BatchedField::Entry>&, const BatchedField::Columns&, bool,
                                 const double*, const double*, const double*, double*, std::size_t);
using PointFunction = void (*)(std::size_t, const BatchedField::Columns&, const double*, const double*,
                               const double*, double*, std::size_t);
using BisectFunction = void (*)(const std::vector<BatchedField::Entry>&, const BatchedField::Columns&, bool,
                                const BatchedField::Ends&, std::size_t, int);

void SamplesScalar(const std::vector<BatchedField::Entry>& e, const BatchedField::Columns& c, bool all,
                   const double* x, const double* y, const double* z, double* v, std::size_t n) {
  EvaluateSamples<ScalarLanes>(e, c, all, x, y, z, v, n);
}
void PointScalar(std::size_t n, const BatchedField::Columns& c, const double* x, const double* y,
                 const double* z, double* v, std::size_t count) {
  EvaluatePoints<ScalarLanes>(n, c, x, y, z, v, count);
}
void BisectScalar(const std::vector<BatchedField::Entry>& e, const BatchedField::Columns& c, bool all,
                  const BatchedField::Ends& ends, std::size_t n, int steps) {
  BisectSamples<ScalarLanes>(e, c, all, ends, n, steps);
}

#if BRISEL_VECTOR_LANES
void SamplesSse2(const std::vector<BatchedField::Entry>& e, const BatchedField::Columns& c, bool all,
                 const double* x, const double* y, const double* z, double* v, std::size_t n) {
  EvaluateSamples<Sse2Lanes>(e, c, all, x, y, z, v, n);
}
void PointSse2(std::size_t n, const BatchedField::Columns& c, const double* x, const double* y,
               const double* z, double* v, std::size_t count) {
  EvaluatePoints<Sse2SegmentLanes>(n, c, x, y, z, v, count);
}
void BisectSse2(const std::vector<BatchedField::Entry>& e, const BatchedField::Columns& c, bool all,
                const BatchedField::Ends& ends, std::size_t n, int steps) {
  BisectSamples<Sse2Lanes>(e, c, all, ends, n, steps);
}
// flatten: the kernel and the AVX2 square root are compiled into these
// functions with the AVX2 instruction set.
__attribute__((target("avx2"), flatten)) void SamplesAvx2(const std::vector<BatchedField::Entry>& e,
                                                          const BatchedField::Columns& c, bool all,
                                                          const double* x, const double* y, const double* z,
                                                          double* v, std::size_t n) {
  EvaluateSamples<Avx2Lanes>(e, c, all, x, y, z, v, n);
}
__attribute__((target("avx2"), flatten)) void PointAvx2(std::size_t n, const BatchedField::Columns& c,
                                                        const double* x, const double* y, const double* z,
                                                        double* v, std::size_t count) {
  EvaluatePoints<Avx2SegmentLanes>(n, c, x, y, z, v, count);
}
__attribute__((target("avx2"), flatten)) void BisectAvx2(const std::vector<BatchedField::Entry>& e,
                                                         const BatchedField::Columns& c, bool all,
                                                         const BatchedField::Ends& ends, std::size_t n,
                                                         int steps) {
  BisectSamples<Avx2Lanes>(e, c, all, ends, n, steps);
}
#endif

SamplesFunction SamplesFor(LaneKind lanes) {
#if BRISEL_VECTOR_LANES
  if (lanes == LaneKind::Avx2) return SamplesAvx2;
  if (lanes == LaneKind::Sse2) return SamplesSse2;
#endif
  (void)lanes;
  return SamplesScalar;
}

BisectFunction BisectFor(LaneKind lanes) {
#if BRISEL_VECTOR_LANES
  if (lanes == LaneKind::Avx2) return BisectAvx2;
  if (lanes == LaneKind::Sse2) return BisectSse2;
#endif
  (void)lanes;
  return BisectScalar;
}

PointFunction PointFor(LaneKind lanes) {
#if BRISEL_VECTOR_LANES
  if (lanes == LaneKind::Avx2) return PointAvx2;
  if (lanes == LaneKind::Sse2) return PointSse2;
#endif
  (void)lanes;
  return PointScalar;
}

int SampleWidth(LaneKind lanes) {
#if BRISEL_VECTOR_LANES
  if (lanes == LaneKind::Avx2) return Avx2Lanes::kWidth;
  if (lanes == LaneKind::Sse2) return Sse2Lanes::kWidth;
#endif
  (void)lanes;
  return ScalarLanes::kWidth;
}

}  // namespace

LaneKind BestLaneKind() {
#if BRISEL_VECTOR_LANES
  static const LaneKind best = __builtin_cpu_supports("avx2") ? LaneKind::Avx2 : LaneKind::Sse2;
  return best;
#else
  return LaneKind::Scalar;
#endif
}

BatchedField::BatchedField(const ModelObject& object, FieldKind field, LaneKind lanes)
    : object_(&object), lanes_(lanes) {
#if BRISEL_VECTOR_LANES
  if (lanes_ == LaneKind::Avx2 && !__builtin_cpu_supports("avx2")) lanes_ = LaneKind::Sse2;
#else
  lanes_ = LaneKind::Scalar;
#endif
  std::vector<CircularSegment> circular;
  for (const SkeletonSegment& segment : object.Segments) {
    // Segments without an axis add exactly 0, which leaves every sum as it is.
    if (!HasAxis(segment)) continue;
    if (field == FieldKind::Full && segment.ModelType != kModelCircular) {
      entries_.push_back({0, &segment, SegmentProfile(object, segment)});
      allCircular_ = false;
    } else {
      entries_.push_back({circular.size(), nullptr, {}});
      circular.push_back(MakeCircularSegment(segment));
    }
  }
  // Padding lanes hold a harmless unit segment; their results are dropped.
  SkeletonSegment unit;
  unit.PointB = {1.0, 0.0, 0.0};
  unit.SegmentLength = 1.0;
  unit.Axis = {1.0, 0.0, 0.0};
  unit.S = 1.0;
  columns_.Stride = (circular.size() + kColumnPadding - 1) / kColumnPadding * kColumnPadding;
  columns_.Values.assign(kFieldCount * columns_.Stride, 0.0);
  for (std::size_t k = 0; k < columns_.Stride; ++k) {
    Put(columns_, k, k < circular.size() ? circular[k] : MakeCircularSegment(unit));
  }
}

void BatchedField::Evaluate(const double* x, const double* y, const double* z, double* values,
                            std::size_t count) const {
  if (count == 0) return;
  // A block of lanes costs about as much as three samples evaluated one by
  // one with the lanes over the segments, so a short tail goes that way.
  const auto width = static_cast<std::size_t>(SampleWidth(lanes_));
  const std::size_t tail = count % width;
  const std::size_t blocks = allCircular_ && 3 * tail < width ? count - tail : count;
  if (blocks > 0) SamplesFor(lanes_)(entries_, columns_, allCircular_, x, y, z, values, blocks);
  if (blocks < count) {
    PointFor(lanes_)(entries_.size(), columns_, x + blocks, y + blocks, z + blocks, values + blocks,
                     count - blocks);
  }
}

void BatchedField::Bisect(const Ends& ends, std::size_t count, int steps) const {
  if (count > 0) BisectFor(lanes_)(entries_, columns_, allCircular_, ends, count, steps);
}

std::size_t BatchedField::BlockWidth() const { return static_cast<std::size_t>(SampleWidth(lanes_)); }

double BatchedField::Evaluate(double x, double y, double z) const {
  if (!allCircular_) return FullField(*object_, x, y, z);
  double value;
  PointFor(lanes_)(entries_.size(), columns_, &x, &y, &z, &value, 1);
  return value;
}

void EvaluateInParallel(const BatchedField& field, WorkerPool& pool, int threads, const double* x,
                        const double* y, const double* z, double* values, std::size_t count) {
  // Chunks of whole lane blocks, a few per thread so that a late thread
  // leaves its share to the others.
  const std::size_t workers = static_cast<std::size_t>(std::max(threads, 1));
  const std::size_t chunk =
      std::min(kParallelChunk, std::max<std::size_t>(kSmallestChunk, (count / (4 * workers) + 15) / 16 * 16));
  const std::size_t chunks = (count + chunk - 1) / chunk;
  if (workers <= 1 || chunks <= 1) {
    field.Evaluate(x, y, z, values, count);
    return;
  }
  std::atomic<std::size_t> next{0};
  pool.Run(static_cast<int>(std::min(workers, chunks)), [&](int) {
    for (std::size_t c; (c = next.fetch_add(1, std::memory_order_relaxed)) < chunks;) {
      const std::size_t begin = c * chunk;
      field.Evaluate(x + begin, y + begin, z + begin, values + begin, std::min(chunk, count - begin));
    }
  });
}

}  // namespace brisel::fast
