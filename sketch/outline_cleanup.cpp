#include "sketch/outline_cleanup.h"

#include <cstddef>
#include <optional>

#include "sketch/outline_crossings.h"

namespace brisel {
namespace {

// The overshoot loop may take at most this share of the outline's length.
constexpr double kOvershootShare = 0.2;

bool Same(const Point2D& a, const Point2D& b) { return a.x == b.x && a.y == b.y; }

// b turns straight back from the edge ab onto itself.
bool IsSpike(const Point2D& a, const Point2D& b, const Point2D& c) { return TurnsStraightBack(b, a, c); }

// Takes out the last point but one while it repeats or spikes.
void SettleTail(std::vector<Point2D>& kept) {
  while (true) {
    const std::size_t n = kept.size();
    if (n >= 2 && Same(kept[n - 1], kept[n - 2])) {
      kept.pop_back();
    } else if (n >= 3 && IsSpike(kept[n - 3], kept[n - 2], kept[n - 1])) {
      kept.erase(kept.end() - 2);
    } else {
      return;
    }
  }
}

struct Crossing {
  std::size_t First;  // segment of the stroke's start
  std::size_t Last;   // segment of the stroke's end
  Point2D Where;
};

}  // namespace

std::vector<Point2D> WithoutSpikes(const std::vector<Point2D>& points) {
  std::vector<Point2D> kept;
  kept.reserve(points.size());
  for (const Point2D& p : points) {
    kept.push_back(p);
    SettleTail(kept);
  }
  // Around the closing point: the end repeating the start, or a spike at
  // the last or the first point.
  bool changed = true;
  while (changed && kept.size() >= 2) {
    changed = false;
    const std::size_t n = kept.size();
    if (Same(kept[n - 1], kept[0])) {
      kept.pop_back();
      changed = true;
    } else if (n >= 3 && IsSpike(kept[n - 2], kept[n - 1], kept[0])) {
      kept.pop_back();
      changed = true;
    } else if (n >= 3 && IsSpike(kept[n - 1], kept[0], kept[1])) {
      kept.erase(kept.begin());
      changed = true;
    }
  }
  return kept;
}

std::vector<Point2D> WithoutOvershoot(const std::vector<Point2D>& points) {
  const std::size_t n = points.size();
  if (n < 4) return points;
  // before[k]: length of the outline up to the start of segment k.
  std::vector<double> before(n + 1, 0.0);
  for (std::size_t k = 0; k < n; ++k) before[k + 1] = before[k] + Length(points[(k + 1) % n] - points[k]);
  const double total = before[n];
  const double allowed = kOvershootShare * total;
  std::optional<Crossing> best;
  double bestCut = allowed;
  for (std::size_t i = 0; i < n && before[i] <= allowed; ++i) {
    for (std::size_t j = n - 1; j > i + 1 && total - before[j + 1] <= allowed; --j) {
      if (i == 0 && j == n - 1) continue;  // neighbours through the closing point
      // The whole segments beyond the crossing bound the loop from below.
      const double outside = before[i] + (total - before[j + 1]);
      if (outside > bestCut) continue;
      const std::optional<Point2D> where =
          CrossingPoint(points[i], points[i + 1], points[j], points[(j + 1) % n]);
      if (!where) continue;
      const double cut = outside + Length(*where - points[i]) + Length(points[(j + 1) % n] - *where);
      if (cut > bestCut || (best && cut == bestCut)) continue;
      best = Crossing{i, j, *where};
      bestCut = cut;
    }
  }
  if (!best) return points;
  std::vector<Point2D> trimmed{best->Where};
  trimmed.insert(trimmed.end(), points.begin() + static_cast<std::ptrdiff_t>(best->First + 1),
                 points.begin() + static_cast<std::ptrdiff_t>(best->Last + 1));
  return trimmed;
}

std::vector<Point2D> CleanOutline(const std::vector<Point2D>& points) {
  std::vector<Point2D> clean = WithoutSpikes(points);
  if (clean.size() < 3 || !FindMeetings(ClosedPolygon(clean)).WithinContour) return clean;
  return WithoutSpikes(WithoutOvershoot(clean));
}

}  // namespace brisel
