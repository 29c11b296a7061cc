#pragma once

#include <optional>
#include <span>

namespace brisel {

// Non-circular cross-sections: the distance rho = |(x, y)| from the axis in the
// section plane, divided by the section radius r in that direction. The angle
// runs from CrossAxis (x) towards Orientation (y). Distances below 1e-20 come
// back unchanged. Where r is exactly 0 they return none: the segment then
// contributes nothing at that point (the limit of a vanishing radius).

// Profile of (P, Q) pairs, one quadratic piece per pair; an empty profile is
// the unit circle.
std::optional<double> ProfileDistance2(std::span<const double> profile, double x, double y);
// Profile of (P0, P1, P2) triples, one cubic piece per triple.
std::optional<double> ProfileDistance3(std::span<const double> profile, double x, double y);
// Five lobes that advance by one lobe per unit of axial distance t.
std::optional<double> LobedDistance(double x, double y, double t);

}  // namespace brisel
