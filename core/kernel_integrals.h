#pragma once

#include <cmath>
#include <type_traits>

// The kernel routines are written once for every number type that carries
// samples ("lanes"): a plain double for one sample, or a vector of doubles
// whose elementwise operations are the same IEEE operations in the same
// order. Vector arguments pass through functions that are always inlined, so
// the vector calling convention never matters.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace brisel {

// One sample at a time.
struct ScalarLanes {
  using Real = double;
  static constexpr int kWidth = 1;
  static double Splat(double x) { return x; }
  static double Sqrt(double x) { return std::sqrt(x); }
  static double Select(bool condition, double a, double b) { return condition ? a : b; }
};

// Closed-form integrals of the kernel 1 / (1 + S^2 r^2)^2 along a segment of
// length a, for a sample at axial coordinate t with c = 1 + S^2 rho^2.
// F0 is the plain integral, F1 the integral weighted by the axial position.
// Every field path (reference and fast engines, fitting, normalization) uses
// these routines so that their results agree bit for bit.
template <class Real>
struct KernelIntegralsOf {
  Real F0;
  Real F1;
};
using KernelIntegrals = KernelIntegralsOf<double>;

// What the closed form needs of a segment, derived once per segment. P is a
// double, or a vector holding one segment per lane.
template <class P>
struct KernelShapeOf {
  P S;           // |S|: the kernel depends on S^2 only
  P S2;          // S^2
  P Length;      // a
  P SLength;     // |S| a
  P TwoS;        // 2 |S|
  P HalfLength;  // a / 2
};
using KernelShape = KernelShapeOf<double>;

inline KernelShape MakeKernelShape(double s, double a) {
  const double absS = std::fabs(s);
  return {absS, absS * absS, a, absS * a, 2.0 * absS, 0.5 * a};
}

namespace kernel_detail {

// pi, pi/2 and pi/4 as a double plus the rest, so that adding the reduced
// angle loses less than an ulp.
inline constexpr double kPi = 3.141592653589793;
inline constexpr double kPiRest = 1.2246467991473532e-16;
inline constexpr double kHalfPi = 1.5707963267948966;
inline constexpr double kHalfPiRest = 6.123233995736766e-17;
inline constexpr double kQuarterPi = 0.7853981633974483;
inline constexpr double kQuarterPiRest = 3.061616997868383e-17;
inline constexpr double kTanEighthPi = 0.41421356237309503;
inline constexpr double kTanThreeEighthsPi = 2.414213562373095;
// Beyond this c every contribution is below 1e-200; capping it keeps the
// products of the closed form finite.
inline constexpr double kLargestC = 1e150;

// Weighted minimax fit of (atan(w) - w) / w^3 as a polynomial in z = w^2 on
// |w| <= tan(pi/8) (relative error of the fit below 1.3e-18, weight z).
inline constexpr double kAtanCoefficients[] = {
    -0.333333333333332,   0.19999999999954066, -0.14285714280246659, 0.11111110786041281,
    -0.09090897833568082, 0.07692061584174109, -0.0666311976432854,  0.05848004288231238,
    -0.05039824154692215, 0.03807776635934554, -0.017921659582561113};

}  // namespace kernel_detail

// atan2(y, x) for y > 0, in (0, pi): one division reduces the angle to
// |w| <= tan(pi/8) around 0, pi/4 or pi/2, where a polynomial takes over.
// Branch-free so that every lane runs the same operations.
template <class L, class Real = typename L::Real>
[[gnu::always_inline]] inline Real UpperAtan2(const Real& y, const Real& x) {
  using namespace kernel_detail;
  const Real ax = L::Select(x < 0.0, -x, x);
  const auto beyondEighth = y > ax * kTanEighthPi;
  const auto beyondThreeEighths = y > ax * kTanThreeEighthsPi;
  Real numerator = L::Select(beyondEighth, y - ax, y);
  Real denominator = L::Select(beyondEighth, y + ax, ax);
  Real base = L::Select(beyondEighth, L::Splat(kQuarterPi), L::Splat(0.0));
  Real baseRest = L::Select(beyondEighth, L::Splat(kQuarterPiRest), L::Splat(0.0));
  numerator = L::Select(beyondThreeEighths, -ax, numerator);
  denominator = L::Select(beyondThreeEighths, y, denominator);
  base = L::Select(beyondThreeEighths, L::Splat(kHalfPi), base);
  baseRest = L::Select(beyondThreeEighths, L::Splat(kHalfPiRest), baseRest);
  const Real w = numerator / denominator;
  const Real z = w * w;
  const double* c = kAtanCoefficients;
  // Estrin's scheme: a short dependency chain, which matters as much as the
  // operation count when one sample is evaluated at a time.
  const Real z2 = z * z;
  const Real z4 = z2 * z2;
  const Real z8 = z4 * z4;
  const Real low = (c[1] * z + c[0]) + (c[3] * z + c[2]) * z2;
  const Real middle = (c[5] * z + c[4]) + (c[7] * z + c[6]) * z2;
  const Real high = (c[9] * z + c[8]) + c[10] * z2;
  const Real p = (low + middle * z4) + high * z8;
  const Real angle = base + (w + (w * (z * p) + baseRest));
  return L::Select(x < 0.0, (kPi - angle) + kPiRest, angle);
}

// F0 / scale and F1 / scale (the usual rule divides by NormMid; folding it
// into the one reciprocal saves a division). With
// m = c + S^2 (a - t)^2, n = c + S^2 t^2 and u = S^2 t (a - t):
//   atan(S(a - t)/sqrt c) + atan(S t/sqrt c) = atan2(S a sqrt c, c - u),
//   (a - t)/m + t/n = a (c + u) / (m n),  1/n - 1/m = S^2 a (a - 2t) / (m n).
template <class L, class P, class Real = typename L::Real>
[[gnu::always_inline]] inline KernelIntegralsOf<Real> EvaluateKernelLanes(const KernelShapeOf<P>& k,
                                                                          const Real& t, const Real& sampleC,
                                                                          const P& scale) {
  constexpr bool kUniform = std::is_same_v<P, double>;
  if constexpr (kUniform) {
    if (k.S2 == 0.0) {
      // The kernel is the constant 1: the limits of the closed form as S -> 0
      // (also where S is so small that its square underflows).
      return {L::Splat(k.Length / scale), L::Splat(k.Length * k.Length * 0.5 / scale)};
    }
  }
  const Real c = L::Select(sampleC > kernel_detail::kLargestC, L::Splat(kernel_detail::kLargestC), sampleC);
  const Real rootC = L::Sqrt(c);
  const Real rest = k.Length - t;
  const Real m = c + k.S2 * rest * rest;
  const Real n = c + k.S2 * t * t;
  const Real u = k.S2 * t * rest;
  const Real y = k.SLength * rootC;
  const Real angle = UpperAtan2<L>(y, c - u);
  const Real mn = m * n;
  const Real w = k.TwoS * c * rootC;
  const Real ws = w * scale;
  const Real inverse = 1.0 / (mn * ws);
  const Real f0 = inverse * mn * (angle + y * (c + u) * (inverse * ws));
  const Real f1 = t * f0 + k.HalfLength * (rest - t) * (inverse * w);
  if constexpr (kUniform) {
    return {f0, f1};
  } else {
    // Lanes of several segments: those with S^2 = 0 take the constant kernel.
    const auto flat = k.S2 == 0.0;
    return {L::Select(flat, k.Length / scale, f0), L::Select(flat, k.Length * k.Length * 0.5 / scale, f1)};
  }
}

inline KernelIntegrals EvaluateKernel(double s, double a, double t, double c) {
  return EvaluateKernelLanes<ScalarLanes>(MakeKernelShape(s, a), t, c, 1.0);
}

}  // namespace brisel

#pragma GCC diagnostic pop
