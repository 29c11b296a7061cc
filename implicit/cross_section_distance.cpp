#include "implicit/cross_section_distance.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace brisel {
namespace {

constexpr double kTinyRadial = 1e-20;
constexpr double kTwoPi = 6.283185307179586;
constexpr int kLobeCount = 5;
constexpr std::array<double, kLobeCount> kLobeTable{1.0, 2.0, 3.0, 2.0, 1.0};

// Angle of (x, y) in [0, 2pi], counted from the x direction towards y.
double SectionAngle(double x, double y, double rho) {
  const double theta = std::acos(x / rho);
  return y < 0.0 ? kTwoPi - theta : theta;
}

// The integral value `whole` modulo count, in 0 .. count - 1. Stays in double
// until the result is small, so huge axial coordinates cannot overflow an int.
std::size_t WrapIndex(double whole, std::size_t count) {
  const double n = static_cast<double>(count);
  double wrapped = std::fmod(whole, n);
  if (wrapped < 0.0) wrapped += n;
  return wrapped >= 0.0 && wrapped < n ? static_cast<std::size_t>(wrapped) : 0;
}

std::optional<double> DividedByRadius(double rho, double r) {
  if (r == 0.0) return std::nullopt;
  return rho / r;
}

// Shared by both profile kinds: finds piece k, its successor and the local
// parameter f, and hands them to the piece's Bezier.
template <std::size_t Stride, class Piece>
std::optional<double> ProfileDistance(std::span<const double> profile, double x, double y, Piece piece) {
  const double rho = std::sqrt(x * x + y * y);
  if (rho < kTinyRadial) return rho;
  const double theta = SectionAngle(x, y, rho);
  const std::size_t n = profile.size() / Stride;
  if (n == 0) return rho;
  const double p = theta * static_cast<double>(n) / kTwoPi;
  const double whole = std::trunc(p);
  // theta may be exactly 2pi, which wraps to the first piece.
  const std::size_t k = WrapIndex(whole, n);
  const double f = p - whole;
  const std::size_t next = k + 1 == n ? 0 : k + 1;
  return DividedByRadius(rho, piece(profile.subspan(k * Stride, Stride), profile[next * Stride], f));
}

}  // namespace

std::optional<double> ProfileDistance2(std::span<const double> profile, double x, double y) {
  return ProfileDistance<2>(profile, x, y, [](std::span<const double> pq, double pNext, double f) {
    const double g = 1.0 - f;
    return g * g * pq[0] + 2.0 * f * g * pq[1] + f * f * pNext;
  });
}

std::optional<double> ProfileDistance3(std::span<const double> profile, double x, double y) {
  return ProfileDistance<3>(profile, x, y, [](std::span<const double> ps, double pNext, double f) {
    // de Casteljau: three rounds of linear interpolation.
    const double g = 1.0 - f;
    const double a01 = g * ps[0] + f * ps[1];
    const double a12 = g * ps[1] + f * ps[2];
    const double a23 = g * ps[2] + f * pNext;
    const double a012 = g * a01 + f * a12;
    const double a123 = g * a12 + f * a23;
    return g * a012 + f * a123;
  });
}

std::optional<double> LobedDistance(double x, double y, double t) {
  const double rho = std::sqrt(x * x + y * y);
  if (rho < kTinyRadial) return rho;
  const double theta = SectionAngle(x, y, rho);
  const double e = theta * kLobeCount / kTwoPi + t;
  const double k = std::trunc(e);
  const double f = e - k;
  const double lobe = kLobeTable[WrapIndex(k, kLobeCount)];
  return DividedByRadius(rho, 1.0 - f * (2.0 - lobe) * (1.0 - f));
}

}  // namespace brisel
