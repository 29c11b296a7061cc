#pragma once

#include <gmock/gmock.h>

#include <cmath>
#include <cstddef>
#include <ostream>
#include <vector>

#include "core/point2d.h"
#include "core/point3d.h"
#include "core/scene_records.h"
#include "core/triangulation_state.h"

namespace brisel {

// How a failed check shows the points: every digit, so that values apart in
// the last place do not print alike.
inline void PrintTo(const Point3D& p, std::ostream* os) {
  const std::streamsize precision = os->precision(17);
  *os << '(' << p.x << ", " << p.y << ", " << p.z << ')';
  if (p.Normal.x != 0.0 || p.Normal.y != 0.0 || p.Normal.z != 0.0)
    *os << " normal (" << p.Normal.x << ", " << p.Normal.y << ", " << p.Normal.z << ')';
  os->precision(precision);
}

inline void PrintTo(const Point2D& p, std::ostream* os) {
  const std::streamsize precision = os->precision(17);
  *os << '(' << p.x << ", " << p.y << ')';
  os->precision(precision);
}

inline void PrintTo(const Vec2& p, std::ostream* os) { PrintTo(Point2D{p.x, p.y}, os); }

inline void PrintTo(const GroupEdge& e, std::ostream* os) {
  PrintTo(e.From, os);
  *os << " to ";
  PrintTo(e.To, os);
}

inline void PrintTo(const ConvPoint& joint, std::ostream* os) {
  *os << "joint " << joint.Id << " kind " << joint.Kind << " at ";
  PrintTo(joint.Position, os);
  *os << " radius " << joint.Radius;
}

// An object is shown by its size; the matchers on it say what is wrong.
inline void PrintTo(const ModelObject& object, std::ostream* os) {
  *os << "an object of " << object.Segments.size() << " segments and " << object.Joints.size() << " joints";
}

namespace testing {

// Coordinates within the tolerance of each other; a tolerance of 0 asks for
// equal ones. A NaN never matches.
inline bool CoordinatesNear(const Point3D& a, const Point3D& b, double tolerance) {
  return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance &&
         std::abs(a.z - b.z) <= tolerance;
}
inline bool CoordinatesNear(const Point2D& a, const Point2D& b, double tolerance) {
  return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
}
inline bool CoordinatesNear(const Vec2& a, const Vec2& b, double tolerance) {
  return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
}

namespace detail {

MATCHER_P(PointEqMatcher, expected, (negation ? "isn't " : "is ") + ::testing::PrintToString(expected)) {
  return CoordinatesNear(arg, expected, 0.0);
}

MATCHER_P2(PointNearMatcher, expected, tolerance,
           (negation ? "isn't within " : "is within ") + ::testing::PrintToString(tolerance) + " of " +
               ::testing::PrintToString(expected)) {
  return CoordinatesNear(arg, expected, tolerance);
}

// Element by element, each matched against its own expected value.
template <class Value, class Matcher>
auto ElementsMatching(const std::vector<Value>& expected, Matcher matcherOf) {
  std::vector<::testing::Matcher<const Value&>> each;
  for (const Value& value : expected) each.push_back(matcherOf(value));
  return ::testing::ElementsAreArray(each);
}

}  // namespace detail

// The same position, coordinate by coordinate (the normal triple of a
// Point3D aside): for what is copied or computed exactly.
inline ::testing::Matcher<const Point3D&> PointEq(const Point3D& expected) {
  return detail::PointEqMatcher(expected);
}
inline ::testing::Matcher<const Point2D&> PointEq(const Point2D& expected) {
  return detail::PointEqMatcher(expected);
}
inline ::testing::Matcher<const Vec2&> PointEq(const Vec2& expected) {
  return detail::PointEqMatcher(expected);
}

// Every coordinate within the tolerance of the expected one.
inline ::testing::Matcher<const Point3D&> PointNear(const Point3D& expected, double tolerance) {
  return detail::PointNearMatcher(expected, tolerance);
}
inline ::testing::Matcher<const Vec2&> PointNear(const Vec2& expected, double tolerance) {
  return detail::PointNearMatcher(expected, tolerance);
}

// Position and normal triple both equal: what a binary image must give back.
MATCHER_P(PointAndNormalEq, expected,
          (negation ? "isn't " : "is ") + ::testing::PrintToString(expected) + " with that normal") {
  const Point3D& p = arg;
  return CoordinatesNear(p, expected, 0.0) && p.Normal.x == expected.Normal.x &&
         p.Normal.y == expected.Normal.y && p.Normal.z == expected.Normal.z;
}

// Both ends equal.
MATCHER_P(EdgeEq, expected, (negation ? "isn't " : "is ") + ::testing::PrintToString(expected)) {
  return CoordinatesNear(arg.From, expected.From, 0.0) && CoordinatesNear(arg.To, expected.To, 0.0);
}

// Id, kind, position and radius all equal.
MATCHER_P(JointEq, expected, (negation ? "isn't " : "is ") + ::testing::PrintToString(expected)) {
  return arg.Id == expected.Id && arg.Kind == expected.Kind &&
         CoordinatesNear(arg.Position, expected.Position, 0.0) && arg.Radius == expected.Radius;
}

// As many points, edges or joints as expected, in order, each equal to its own.
template <class Point>
auto PointsAre(const std::vector<Point>& expected) {
  return detail::ElementsMatching(expected, [](const Point& p) { return PointEq(p); });
}
inline auto EdgesAre(const std::vector<GroupEdge>& expected) {
  return detail::ElementsMatching(expected, [](const GroupEdge& e) { return EdgeEq(e); });
}
inline auto JointsAre(const std::vector<ConvPoint>& expected) {
  return detail::ElementsMatching(expected, [](const ConvPoint& j) { return JointEq(j); });
}

// What every edit must leave of a model object: each segment end names a
// mapped joint and sits exactly on it with its radius and end kind, and the
// segment's length is the distance between its joints.
MATCHER(HasSegmentsOnTheirJoints, "has every segment end on the joint it names") {
  const ModelObject& object = arg;
  for (std::size_t i = 0; i < object.Segments.size(); ++i) {
    const SkeletonSegment& s = object.Segments[i];
    const ConvPoint* ends[2] = {nullptr, nullptr};
    const int ids[2] = {s.EndIdA, s.EndIdB};
    for (int e = 0; e < 2; ++e) {
      const auto mapped = object.PointIdMap.find(ids[e]);
      if (mapped == object.PointIdMap.end() || mapped->second < 0 ||
          mapped->second >= static_cast<int>(object.Joints.size())) {
        *result_listener << "segment " << i << " names joint " << ids[e] << ", which is not there";
        return false;
      }
      ends[e] = &object.Joints[static_cast<std::size_t>(mapped->second)];
    }
    const ConvPoint& a = *ends[0];
    const ConvPoint& b = *ends[1];
    if (!CoordinatesNear(s.PointA, a.Position, 0.0) || s.RadiusA != a.Radius || s.EndKindA != a.Kind) {
      *result_listener << "segment " << i << " end A is off " << ::testing::PrintToString(a);
      return false;
    }
    if (!CoordinatesNear(s.PointB, b.Position, 0.0) || s.RadiusB != b.Radius || s.EndKindB != b.Kind) {
      *result_listener << "segment " << i << " end B is off " << ::testing::PrintToString(b);
      return false;
    }
    if (!(std::abs(s.SegmentLength - Length(b.Position - a.Position)) <= 1e-12)) {
      *result_listener << "segment " << i << " has length " << s.SegmentLength << " between joints "
                       << Length(b.Position - a.Position) << " apart";
      return false;
    }
  }
  return true;
}

}  // namespace testing
}  // namespace brisel
