/*
 * Copies a triangulation input in two passes: the first maps each point index to the kept index of
 * the first equal point, the second rewrites the segments through that map. Kept points stay in
 * their order of first appearance, together with their own attributes. Holes are positions rather
 * than indices, so they need no rewriting.
 */
#include "sketch/triangulation_input_cleanup.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace brisel {

TriangulationInput WithoutDuplicatePoints(const TriangulationInput& input) {
  TriangulationInput clean;
  clean.NumberOfPointAttributes = input.NumberOfPointAttributes;
  clean.Holes = input.Holes;
  clean.NumberOfRegions = input.NumberOfRegions;
  const std::size_t attributes = static_cast<std::size_t>(std::max(input.NumberOfPointAttributes, 0));

  std::map<std::pair<double, double>, int> firstIndex;
  std::vector<int> merged(static_cast<std::size_t>(input.NumberOfPoints()));
  for (std::size_t i = 0; i < merged.size(); ++i) {
    const std::pair<double, double> point{input.Points[2 * i], input.Points[2 * i + 1]};
    // The index offered is the number of points kept so far, so it must be read before the append
    // below. For a repeat, emplace keeps the old entry: points P, Q, P give merged = 0, 1, 0.
    const auto [entry, isNew] = firstIndex.emplace(point, clean.NumberOfPoints());
    merged[i] = entry->second;
    if (!isNew) continue;
    clean.Points.insert(clean.Points.end(), {point.first, point.second});
    if (input.PointAttributes.size() >= (i + 1) * attributes) {
      const auto first = input.PointAttributes.begin() + static_cast<std::ptrdiff_t>(i * attributes);
      clean.PointAttributes.insert(clean.PointAttributes.end(), first,
                                   first + static_cast<std::ptrdiff_t>(attributes));
    }
  }

  std::set<std::pair<int, int>> seen;
  for (std::size_t s = 0; s + 1 < input.Segments.size(); s += 2) {
    const int a = input.Segments[s], b = input.Segments[s + 1];
    if (a < 0 || b < 0 || static_cast<std::size_t>(a) >= merged.size() ||
        static_cast<std::size_t>(b) >= merged.size()) {
      clean.Segments.insert(clean.Segments.end(), {a, b});  // Triangle reports these itself
      continue;
    }
    const int from = merged[static_cast<std::size_t>(a)], to = merged[static_cast<std::size_t>(b)];
    // Ordering the ends makes 2-5 and 5-2 the same segment.
    if (from == to || !seen.emplace(std::min(from, to), std::max(from, to)).second) continue;
    clean.Segments.insert(clean.Segments.end(), {from, to});
  }
  return clean;
}

}  // namespace brisel
