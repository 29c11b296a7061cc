#pragma once

#include <cmath>

namespace brisel {

// Closed-form integrals of the kernel 1 / (1 + S^2 r^2)^2 along a segment of
// length a, for a sample at axial coordinate t with c = 1 + S^2 rho^2.
// F0 is the plain integral, F1 the integral weighted by the axial position.
// Every field path (reference and fast engines, fitting, normalization) uses
// these routines so that their results agree bit for bit.
struct KernelIntegrals {
  double F0;
  double F1;
};

inline KernelIntegrals EvaluateKernel(double s, double a, double t, double c) {
  if (s * s == 0.0) {
    // The kernel is the constant 1: the limits of the closed form as S -> 0
    // (also where S is so small that its square underflows).
    return {a, a * a * 0.5};
  }
  const double rootC = std::sqrt(c);
  const double rest = a - t;
  const double m = c + s * s * rest * rest;
  const double n = c + s * s * t * t;
  const double angles = std::atan(s * rest / rootC) + std::atan(s * t / rootC);
  const double f0 = angles / (2.0 * s * c * rootC) + (rest / m + t / n) / (2.0 * c);
  const double f1 = t * f0 + (1.0 / n - 1.0 / m) / (2.0 * s * s);
  return {f0, f1};
}

}  // namespace brisel
