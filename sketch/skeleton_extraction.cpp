#include "sketch/skeleton_extraction.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "core/matrix.h"
#include "core/point2d.h"
#include "sketch/joint_ids.h"
#include "sketch/skeleton_graph_ops.h"
#include "sketch/skeleton_inflation.h"

namespace brisel {
namespace {

Point2D ToPoint(const Vec2& v) { return {v.x, v.y}; }

// The edge o -> e turned by 90 degrees about its midpoint.
struct Line {
  Point2D From;
  Point2D To;
};

Line PerpendicularBisector(const Point2D& o, const Point2D& e) {
  const Point2D m = 0.5 * (o + e);
  const Point2D v = e - o;
  const Point2D n{v.y, -v.x};
  return {m - 0.5 * n, m + 0.5 * n};
}

// The point where line a crosses line b, none when they are parallel.
std::optional<Point2D> Intersect(const Line& a, const Line& b) {
  const Point2D normal{(b.To - b.From).y, (b.From - b.To).x};
  const double denominator = Dot(normal, a.To - a.From);
  if (denominator == 0.0) return std::nullopt;
  const double t = -Dot(normal, a.From - b.From) / denominator;
  return a.From + t * (a.To - a.From);
}

struct Circle {
  Point2D Centre;
  double Radius = 0.0;
};

// A sliver's circumcentre lies so far from it that its circle would be a
// joint far outside the outline: farther than this many times the longest
// edge from the triangle, the triangle counts as flat.
constexpr double kSliverReach = 10.0;

double DistanceToEdge(const Point2D& p, const Point2D& a, const Point2D& b) {
  const Point2D edge = b - a;
  const double squared = Dot(edge, edge);
  const double t = squared > 0.0 ? std::clamp(Dot(p - a, edge) / squared, 0.0, 1.0) : 0.0;
  return Length(p - (a + t * edge));
}

// How far p lies from the triangle; 0 inside it.
double DistanceToTriangle(const Point2D& p, const std::array<Point2D, 3>& v) {
  double distance = std::numeric_limits<double>::infinity();
  int left = 0, right = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    const Point2D& a = v[i];
    const Point2D& b = v[(i + 1) % 3];
    const double turn = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    left += turn > 0.0 ? 1 : 0;
    right += turn < 0.0 ? 1 : 0;
    distance = std::min(distance, DistanceToEdge(p, a, b));
  }
  return left == 0 || right == 0 ? 0.0 : distance;
}

double LongestEdge(const std::array<Point2D, 3>& v) {
  return std::max({Length(v[1] - v[0]), Length(v[2] - v[1]), Length(v[0] - v[2])});
}

// A flat triangle has no circumcircle; it gets the smallest circle around it
// instead (on its longest edge), which stays inside the outline and does not
// swallow its neighbours the way a corner-centred circle would. A sliver is
// treated alike.
Circle FlatTriangleCircle(const std::array<Point2D, 3>& v) {
  std::size_t longest = 0;
  double longestLength = -1.0;
  for (std::size_t i = 0; i < 3; ++i) {
    const double length = Length(v[(i + 2) % 3] - v[(i + 1) % 3]);
    if (length > longestLength) {
      longest = i;
      longestLength = length;
    }
  }
  return {0.5 * (v[(longest + 1) % 3] + v[(longest + 2) % 3]), 0.5 * longestLength};
}

// The circumcircle from the bisectors of V0V1 and V1V2; the triangle keeps
// its circle data. Flat triangles and slivers get their smallest circle.
Circle TriangleCircle(TriangleRecord& triangle) {
  const std::array<Point2D, 3> v{ToPoint(triangle.Vertices[0]), ToPoint(triangle.Vertices[1]),
                                 ToPoint(triangle.Vertices[2])};
  Circle circle;
  if (const std::optional<Point2D> centre =
          Intersect(PerpendicularBisector(v[0], v[1]), PerpendicularBisector(v[1], v[2]));
      centre && DistanceToTriangle(*centre, v) <= kSliverReach * LongestEdge(v)) {
    circle = {*centre, Length(*centre - v[1])};
    triangle.CircleCentre = {centre->x, centre->y};
  } else {
    circle = FlatTriangleCircle(v);
    // A sliver's stored circle is the one its joint gets; a flat triangle
    // has no centre to store.
    if (centre) triangle.CircleCentre = {circle.Centre.x, circle.Centre.y};
  }
  triangle.CircleRadius = circle.Radius;
  return circle;
}

// One candidate joint per triangle of the class lists, junctions first.
std::vector<ConvPoint> CandidateCircles(const ModelObject& object, DocumentState& document) {
  TriangulationState& triangulation = document.Triangulation;
  const CameraState& camera = document.Camera;
  const Point3D pan{camera.PanOffset[0], camera.PanOffset[1], camera.PanOffset[2]};
  std::vector<ConvPoint> candidates;
  const auto addClass = [&](const std::vector<int>& indices, int kind) {
    for (const int index : indices) {
      if (index < 0 || static_cast<std::size_t>(index) >= triangulation.OutlineTriangles.size()) continue;
      TriangleRecord& triangle = triangulation.OutlineTriangles[static_cast<std::size_t>(index)];
      if (triangle.Skip) continue;
      const Circle circle = TriangleCircle(triangle);
      ConvPoint joint;
      joint.Kind = kind;
      joint.Id = object.GraphBaseId + index;
      joint.Radius = circle.Radius;
      joint.Position =
          Transform(camera.InverseViewRotation, {circle.Centre.x - pan.x, circle.Centre.y - pan.y, -pan.z});
      candidates.push_back(joint);
    }
  };
  addClass(triangulation.JunctionTriangles, Junction);
  addClass(triangulation.SleeveTriangles, Sleeve);
  addClass(triangulation.TerminalTriangles, Terminal);
  return candidates;
}

// Drops circles that lie mostly inside another; an ear circle wins over the
// circle that contains it.
std::vector<bool> PruneCircles(const std::vector<ConvPoint>& candidates) {
  std::vector<bool> keep(candidates.size(), true);
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (!keep[i]) continue;
    // A circle dropped during its own pass still finishes the pass.
    for (std::size_t j = i + 1; j < candidates.size(); ++j) {
      if (!keep[j]) continue;
      const int containment = CircleContainment(candidates[i], candidates[j]);
      if (containment == 1) {
        keep[candidates[i].Kind == Terminal ? j : i] = false;
      } else if (containment == 2) {
        keep[candidates[j].Kind == Terminal ? i : j] = false;
      }
    }
  }
  return keep;
}

}  // namespace

void SimplifyTreeEdges(ModelObject& object) {
  const std::vector<int> edges = object.SkeletonGraph.EdgeList;
  const auto redundantMiddle = [&](int from, int middle, int to) {
    const ConvPoint* b = FindJoint(object, middle);
    if (b == nullptr || b->Kind != Sleeve) return false;
    const ConvPoint* a = FindJoint(object, from);
    const ConvPoint* c = FindJoint(object, to);
    return a != nullptr && c != nullptr && IsRedundantSleeve(*a, *b, *c);
  };
  // Everything before the window is final, so the list is rebuilt in one
  // pass instead of erasing in place.
  std::vector<int> simplified;
  simplified.reserve(edges.size());
  std::size_t r = 0;
  while (r + 3 < edges.size()) {
    const int from = edges[r];
    int to = edges[r + 1];
    r += 2;
    // Skipping the middle joint merges the two edges and looks again. Only
    // edges that meet there can merge: after the walk backtracks, the next
    // edge starts elsewhere and joining it would make a segment that no
    // outline has.
    while (r + 1 < edges.size() && edges[r] == to && redundantMiddle(from, to, edges[r + 1])) {
      to = edges[r + 1];
      r += 2;
    }
    simplified.push_back(from);
    simplified.push_back(to);
    if (r + 1 < edges.size()) {
      simplified.push_back(edges[r]);
      simplified.push_back(edges[r + 1]);
      r += 2;
    }
  }
  simplified.insert(simplified.end(), edges.begin() + static_cast<std::ptrdiff_t>(r), edges.end());
  object.SkeletonGraph.EdgeList = std::move(simplified);
}

void ExtractSkeleton(ModelObject& object, DocumentState& document) {
  const std::vector<ConvPoint> candidates = CandidateCircles(object, document);
  const std::vector<bool> keep = PruneCircles(candidates);
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    const ConvPoint& candidate = candidates[k];
    // Junction circles are never removed; a circle whose node cannot be
    // contracted stays too, so every node in the graph has its joint.
    if (keep[k] || candidate.Kind == Junction ||
        !RemoveNode(object.SkeletonGraph, candidate.Id - object.GraphBaseId)) {
      object.Joints.push_back(candidate);
    }
  }
  RebuildPointIdMap(object);
  // The visited flags are left as the last walk set them: a second
  // extraction of the same triangulation lists no edges.
  ListTreeEdges(object.SkeletonGraph);
  SimplifyTreeEdges(object);
  BuildSkeletonSegments(object, document);
}

}  // namespace brisel
