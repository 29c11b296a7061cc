#pragma once

#include <cstring>

#include "core/kernel_integrals.h"
#include "implicit/polygonize_options.h"

// Vector lane types for the batched field: the kernel routines of
// core/kernel_integrals.h and implicit/segment_field.h run on them with the
// same elementwise IEEE operations as on a plain double. GCC's vector
// extensions give the arithmetic, comparisons and selects; only the square
// root needs the instruction set's own operation.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

#if defined(__x86_64__)
#include <immintrin.h>
#define BRISEL_VECTOR_LANES 1
#endif

namespace brisel::fast {

// AVX2 where the processor has it, otherwise SSE2 (every x86-64), otherwise
// one sample at a time.
LaneKind BestLaneKind();

#if BRISEL_VECTOR_LANES

typedef double DoubleX2 __attribute__((vector_size(16)));
typedef double DoubleX4 __attribute__((vector_size(32)));

// N registers worked side by side: each operation is issued for every part in
// turn, so that the processor has independent work while one chain of the
// kernel waits on a division or square root. The loops over the parts are
// unrolled at every optimization level.
template <class V, int N>
struct LaneGroup {
  V Part[N];
};

#define BRISEL_LANE_GROUP_OPERATOR(op)                                                                 \
  template <class V, int N>                                                                            \
  [[gnu::always_inline]] inline auto operator op(const LaneGroup<V, N>& a, const LaneGroup<V, N>& b) { \
    LaneGroup<decltype(a.Part[0] op b.Part[0]), N> r;                                                  \
    _Pragma("GCC unroll 8") for (int i = 0; i < N; ++i) r.Part[i] = a.Part[i] op b.Part[i];            \
    return r;                                                                                          \
  }                                                                                                    \
  template <class V, int N>                                                                            \
  [[gnu::always_inline]] inline auto operator op(const LaneGroup<V, N>& a, double b) {                 \
    LaneGroup<decltype(a.Part[0] op b), N> r;                                                          \
    _Pragma("GCC unroll 8") for (int i = 0; i < N; ++i) r.Part[i] = a.Part[i] op b;                    \
    return r;                                                                                          \
  }                                                                                                    \
  template <class V, int N>                                                                            \
  [[gnu::always_inline]] inline auto operator op(double a, const LaneGroup<V, N>& b) {                 \
    LaneGroup<decltype(a op b.Part[0]), N> r;                                                          \
    _Pragma("GCC unroll 8") for (int i = 0; i < N; ++i) r.Part[i] = a op b.Part[i];                    \
    return r;                                                                                          \
  }
BRISEL_LANE_GROUP_OPERATOR(+)
BRISEL_LANE_GROUP_OPERATOR(-)
BRISEL_LANE_GROUP_OPERATOR(*)
BRISEL_LANE_GROUP_OPERATOR(/)
BRISEL_LANE_GROUP_OPERATOR(<)
BRISEL_LANE_GROUP_OPERATOR(>)
BRISEL_LANE_GROUP_OPERATOR(==)
#undef BRISEL_LANE_GROUP_OPERATOR

template <class V, int N>
[[gnu::always_inline]] inline LaneGroup<V, N> operator-(const LaneGroup<V, N>& a) {
  LaneGroup<V, N> r;
#pragma GCC unroll 8
  for (int i = 0; i < N; ++i) r.Part[i] = -a.Part[i];
  return r;
}

template <class V, int N>
[[gnu::always_inline]] inline LaneGroup<V, N>& operator+=(LaneGroup<V, N>& a, const LaneGroup<V, N>& b) {
#pragma GCC unroll 8
  for (int i = 0; i < N; ++i) a.Part[i] += b.Part[i];
  return a;
}

// Lanes of N registers of type V; Root is the register's square root.
template <class V, int N, class Root>
struct GroupLanes {
  using Real = LaneGroup<V, N>;
  static constexpr int kWidth = N * static_cast<int>(sizeof(V) / sizeof(double));
  [[gnu::always_inline]] static Real Splat(double x) {
    Real r;
#pragma GCC unroll 8
    for (int i = 0; i < N; ++i) r.Part[i] = x - V{};
    return r;
  }
  template <class M>
  [[gnu::always_inline]] static Real Select(const LaneGroup<M, N>& condition, const Real& a, const Real& b) {
    Real r;
#pragma GCC unroll 8
    for (int i = 0; i < N; ++i) r.Part[i] = condition.Part[i] ? a.Part[i] : b.Part[i];
    return r;
  }
  [[gnu::always_inline]] static Real Sqrt(const Real& x) {
    Real r;
#pragma GCC unroll 8
    for (int i = 0; i < N; ++i) Root::Of(x.Part[i], r.Part[i]);
    return r;
  }
};

// The square roots take and give their registers by reference: where they
// are not inlined (unoptimized builds), a vector passed by value between
// code of different instruction sets would not arrive intact.
struct Sse2Root {
  static void Of(const DoubleX2& x, DoubleX2& root) { root = _mm_sqrt_pd(x); }
};

// Only code compiled for AVX2 may use this: the batched field's AVX2 entry
// points carry the target attribute and inline everything they call.
struct Avx2Root {
  __attribute__((target("avx2"))) static void Of(const DoubleX4& x, DoubleX4& root) {
    root = _mm256_sqrt_pd(x);
  }
};

// Samples side by side (every x86-64 has SSE2): four registers keep the
// processor busy without spilling too much.
using Sse2Lanes = GroupLanes<DoubleX2, 4, Sse2Root>;
using Avx2Lanes = GroupLanes<DoubleX4, 4, Avx2Root>;
// Segments side by side for a single sample.
using Sse2SegmentLanes = GroupLanes<DoubleX2, 2, Sse2Root>;
using Avx2SegmentLanes = GroupLanes<DoubleX4, 2, Avx2Root>;

#endif

template <class L>
[[gnu::always_inline]] inline typename L::Real LoadLanes(const double* from) {
  typename L::Real v;
  std::memcpy(&v, from, sizeof v);
  return v;
}

template <class L>
[[gnu::always_inline]] inline void StoreLanes(const typename L::Real& v, double* to) {
  std::memcpy(to, &v, sizeof v);
}

}  // namespace brisel::fast

#pragma GCC diagnostic pop
