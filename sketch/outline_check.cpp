#include "sketch/outline_check.h"

#include <cstddef>
#include <vector>

#include "sketch/outline_crossings.h"
#include "sketch/triangulation_input_cleanup.h"

namespace brisel {
namespace {

// The segments of the input with its repeated points merged, numbered by
// the connected piece they belong to, and the closed polygons of the pieces;
// no polygons when a point has another count of segments than two.
struct Contours {
  PlanarSegments Segments;
  std::vector<std::vector<Point2D>> Polygons;
};

// The point that stands for the piece the point belongs to; the links on
// the way are halved so later look-ups are short.
int Root(std::vector<int>& parent, int point) {
  while (parent[static_cast<std::size_t>(point)] != point) {
    parent[static_cast<std::size_t>(point)] =
        parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(point)])];
    point = parent[static_cast<std::size_t>(point)];
  }
  return point;
}

std::vector<std::vector<Point2D>> ClosedPolygons(const PlanarSegments& segments,
                                                 const std::vector<std::vector<int>>& segmentsAt) {
  for (const std::vector<int>& at : segmentsAt) {
    if (!at.empty() && at.size() != 2) return {};
  }
  std::vector<std::vector<Point2D>> polygons;
  std::vector<bool> followed(segments.Ends.size(), false);
  for (std::size_t first = 0; first < segments.Ends.size(); ++first) {
    if (followed[first]) continue;
    std::vector<Point2D>& polygon = polygons.emplace_back();
    std::size_t s = first;
    int point = segments.Ends[first][0];
    while (!followed[s]) {
      followed[s] = true;
      polygon.push_back(segments.Points[static_cast<std::size_t>(point)]);
      const std::array<int, 2>& ends = segments.Ends[s];
      point = ends[0] == point ? ends[1] : ends[0];
      const std::vector<int>& at = segmentsAt[static_cast<std::size_t>(point)];
      s = static_cast<std::size_t>(at[0] == static_cast<int>(s) ? at[1] : at[0]);
    }
  }
  return polygons;
}

Contours FollowContours(const TriangulationInput& raw) {
  const TriangulationInput input = WithoutDuplicatePoints(raw);
  Contours contours;
  PlanarSegments& segments = contours.Segments;
  const std::size_t points = static_cast<std::size_t>(input.NumberOfPoints());
  for (std::size_t i = 0; i < points; ++i)
    segments.Points.push_back({input.Points[2 * i], input.Points[2 * i + 1]});
  std::vector<std::vector<int>> segmentsAt(points);
  std::vector<int> parent(points);
  for (std::size_t i = 0; i < points; ++i) parent[i] = static_cast<int>(i);
  for (std::size_t s = 0; s + 1 < input.Segments.size(); s += 2) {
    const int a = input.Segments[s], b = input.Segments[s + 1];
    if (a < 0 || b < 0 || static_cast<std::size_t>(a) >= points || static_cast<std::size_t>(b) >= points)
      continue;
    segmentsAt[static_cast<std::size_t>(a)].push_back(static_cast<int>(segments.Ends.size()));
    segmentsAt[static_cast<std::size_t>(b)].push_back(static_cast<int>(segments.Ends.size()));
    segments.Ends.push_back({a, b});
    parent[static_cast<std::size_t>(Root(parent, a))] = Root(parent, b);
  }
  for (const std::array<int, 2>& ends : segments.Ends) segments.Contour.push_back(Root(parent, ends[0]));
  contours.Polygons = ClosedPolygons(segments, segmentsAt);
  return contours;
}

}  // namespace

std::string_view OutlineFaultText(OutlineFault fault) {
  switch (fault) {
    case OutlineFault::CrossesItself:
      return kOutlineCrossesText;
    case OutlineFault::HoleMisplaced:
      return kHoleMisplacedText;
    case OutlineFault::None:
      break;
  }
  return {};
}

OutlineFault CheckOutlineInput(const TriangulationInput& input) {
  const Contours contours = FollowContours(input);
  const Meetings meetings = FindMeetings(contours.Segments);
  if (meetings.WithinContour) return OutlineFault::CrossesItself;
  if (meetings.BetweenContours) return OutlineFault::HoleMisplaced;
  // The polygons come in the order of their first segments: the outline first.
  for (std::size_t c = 1; c < contours.Polygons.size(); ++c) {
    if (!InsidePolygon(contours.Polygons[c].front(), contours.Polygons.front()))
      return OutlineFault::HoleMisplaced;
  }
  return OutlineFault::None;
}

}  // namespace brisel
