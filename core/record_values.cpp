/*
 * Screens records after reading and rebuilds a segment's derived values. Each CheckValues overload
 * tests its numbers for finiteness before handing the positions to OutsideRange. That order
 * decides the reported fault, because the range test also refuses NaN and infinity and would call
 * them coordinates outside the range.
 */
#include "core/record_values.h"

#include <cmath>
#include <initializer_list>

#include "core/modelling_range.h"

namespace brisel {
namespace {

constexpr const char* kNotFiniteText = "a number is not finite";

bool IsFinite(const Point3D& p) {
  for (const double v : {p.x, p.y, p.z, p.Normal.x, p.Normal.y, p.Normal.z})
    if (!std::isfinite(v)) return false;
  return true;
}

bool AllFinite(std::initializer_list<double> values) {
  for (const double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

std::optional<ValueProblem> NotFinite() { return ValueProblem{ValueFault::NotFinite, kNotFiniteText}; }

// The first coordinate of the points outside the modelling range.
std::optional<ValueProblem> OutsideRange(std::initializer_list<const Point3D*> points) {
  // Stops at the first offender, taking points in argument order and x, y, z within each. The
  // limit itself passes: 1000000 is accepted, 1000000.5 is reported.
  for (const Point3D* p : points)
    for (const double v : {p->x, p->y, p->z})
      if (!WithinModellingRange(v))
        return ValueProblem{ValueFault::OutsideModellingRange, ModellingRangeText(v)};
  return std::nullopt;
}

}  // namespace

std::optional<ValueProblem> CheckValues(const SkeletonSegment& s) {
  // Orientation and the two axes need only be finite; the range applies to the segment's ends
  // alone.
  for (const Point3D* p : {&s.PointA, &s.PointB, &s.Orientation, &s.Axis, &s.CrossAxis})
    if (!IsFinite(*p)) return NotFinite();
  if (!AllFinite({s.SegmentLength, s.RadiusA, s.RadiusB, s.AlphaX, s.AlphaY, s.Beta, s.Sign, s.NormA, s.NormB,
                  s.NormMid, s.S}))
    return NotFinite();
  for (const float v : s.SegmentRotation.m)
    if (!std::isfinite(v)) return NotFinite();
  return OutsideRange({&s.PointA, &s.PointB});
}

std::optional<ValueProblem> CheckValues(const ConvPoint& joint) {
  if (!IsFinite(joint.Position) || !std::isfinite(joint.Radius)) return NotFinite();
  return OutsideRange({&joint.Position});
}

std::optional<ValueProblem> CheckValues(const GroupEdge& edge) {
  if (!IsFinite(edge.From) || !IsFinite(edge.To)) return NotFinite();
  return OutsideRange({&edge.From, &edge.To});
}

std::optional<ValueProblem> CheckValues(const std::array<Point3D, 4>& frameCorners) {
  for (const Point3D& p : frameCorners)
    if (!IsFinite(p)) return NotFinite();
  return OutsideRange({&frameCorners[0], &frameCorners[1], &frameCorners[2], &frameCorners[3]});
}

// UpdateNormalization integrates over the stored SegmentLength, so the frame update must finish
// before it runs.
void RecomputeDerivedValues(SkeletonSegment& segment) {
  UpdateSegmentFrame(segment);
  UpdateNormalization(segment);
}

}  // namespace brisel
