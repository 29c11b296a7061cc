#include "editing/bend.h"

#include <cstddef>
#include <optional>
#include <vector>

#include "core/matrix.h"
#include "core/point2d.h"
#include "editing/object_transform.h"

namespace brisel {
namespace {

Point2D Planar(const Point3D& p) { return {p.x, p.y}; }

// The similarity that carries one source segment onto its target segment.
struct SegmentMap {
  Point2D SourceStart;
  Point2D SourceMid;
  Point2D SourceAlong;   // unit direction of the source segment
  Point2D SourceAcross;  // SourceAlong turned a quarter counter-clockwise
  Point2D TargetStart;
  Point2D TargetAlong;
  Point2D TargetAcross;
};

// The unit direction from a to b; none when they coincide.
std::optional<Point2D> Direction(const Point2D& a, const Point2D& b) {
  const Point2D d = b - a;
  const double length = Length(d);
  if (!(length > 0.0)) return std::nullopt;
  return Point2D{d.x / length, d.y / length};
}

Point2D QuarterTurn(const Point2D& v) { return {-v.y, v.x}; }

// The maps of the source segments that have a target segment and where both
// segments have a direction, in source order.
std::vector<SegmentMap> SegmentMaps(const EditStrokeState& strokes, const CameraState& camera) {
  const std::vector<Point3D>& source = strokes.BendSourceStroke;
  const std::vector<Point3D>& target = strokes.BendTargetSamples;
  const Point2D pan{camera.PanOffset[0], camera.PanOffset[1]};
  std::vector<SegmentMap> maps;
  for (std::size_t i = 0; i + 1 < source.size() && i + 1 < target.size(); ++i) {
    const Point2D a0 = Planar(source[i]) - pan;
    const Point2D a1 = Planar(source[i + 1]) - pan;
    const Point2D b0 = Planar(target[i]) - pan;
    const Point2D b1 = Planar(target[i + 1]) - pan;
    const std::optional<Point2D> n = Direction(a0, a1);
    const std::optional<Point2D> m = Direction(b0, b1);
    if (!n || !m) continue;
    maps.push_back({a0, a0 + 0.5 * (a1 - a0), *n, QuarterTurn(*n), b0, *m, QuarterTurn(*m)});
  }
  return maps;
}

Point2D BlendedImage(const std::vector<SegmentMap>& maps, const Point2D& c, double s) {
  Point2D acc;
  double weightSum = 0.0;
  for (const SegmentMap& map : maps) {
    const double u = Dot(c - map.SourceStart, map.SourceAlong);
    const double v = Dot(c - map.SourceStart, map.SourceAcross);
    const Point2D image = map.TargetStart + (u * s) * map.TargetAlong + (v * s) * map.TargetAcross;
    const double d = Length(c - map.SourceMid);
    // The small constant keeps a joint on a midpoint finite (weight 100000).
    const double weight = 1.0 / (d * d * d + 0.00001);
    acc = acc + weight * image;
    weightSum += weight;
  }
  return {acc.x / weightSum, acc.y / weightSum};
}

// Removes the point at every position of the shrinking list that is not a
// multiple of five; the last point is never reached.
void ThinSourceStroke(std::vector<Point3D>& stroke) {
  for (std::size_t i = 0; i + 1 < stroke.size(); ++i) {
    if (i % 5 != 0) stroke.erase(stroke.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

bool HasDirection(const std::vector<Point3D>& stroke) {
  for (std::size_t i = 0; i + 1 < stroke.size(); ++i) {
    if (Direction(Planar(stroke[i]), Planar(stroke[i + 1]))) return true;
  }
  return false;
}

// One sample per source point: the first and last target points and, in
// between, points at equal steps of the target's point numbering.
void ResampleTarget(EditStrokeState& strokes) {
  const std::vector<Point3D>& target = strokes.BendTargetStroke;
  std::vector<Point3D>& samples = strokes.BendTargetSamples;
  // Only this target's samples, whatever a stroke before left behind.
  samples.clear();
  const auto nT = target.size();
  const auto nS = strokes.BendSourceStroke.size();
  samples.push_back(target.front());
  const double step = static_cast<double>(nT - 1) / static_cast<double>(nS - 1);
  double t = step;
  auto k = static_cast<std::size_t>(t);
  while (k < nT - 1) {
    const double f = t - static_cast<double>(k);
    samples.push_back({target[k].x + f * (target[k + 1].x - target[k].x),
                       target[k].y + f * (target[k + 1].y - target[k].y), 0.0});
    t += step;
    k = static_cast<std::size_t>(t);
  }
  samples.push_back(target.back());
}

BendStrokeResult DropTarget(EditStrokeState& strokes) {
  strokes.BendTargetStroke.clear();
  strokes.BendTargetSamples.clear();
  return BendStrokeResult::TargetDropped;
}

}  // namespace

BendStrokeResult CompleteBendStroke(Scene& scene, EditStrokeState& strokes, const CameraState& camera,
                                    const Point3D& releasePoint) {
  if (strokes.FirstBendStroke) {
    std::vector<Point3D>& source = strokes.BendSourceStroke;
    source.push_back(releasePoint);
    ThinSourceStroke(source);
    if (source.size() < 2 || !HasDirection(source)) {
      source.clear();
      return BendStrokeResult::SourceDropped;
    }
    strokes.FirstBendStroke = false;
    return BendStrokeResult::SourceStored;
  }

  strokes.BendTargetStroke.push_back(releasePoint);
  // A source of one point cannot be stored here; one left by hand is not bent.
  if (scene.CurrentObject == nullptr || strokes.BendSourceStroke.size() < 2) return DropTarget(strokes);
  ResampleTarget(strokes);
  if (strokes.BendTargetSamples.size() < strokes.BendSourceStroke.size() ||
      SegmentMaps(strokes, camera).empty()) {
    return DropTarget(strokes);
  }
  BakeObjectTransform(*scene.CurrentObject, camera);
  BendCurrentObject(scene, strokes, camera);
  return BendStrokeResult::Bent;
}

double BendScaleFactor(const EditStrokeState& strokes) {
  if (!strokes.BendScaling) return 1.0;
  const std::vector<Point3D>& source = strokes.BendSourceStroke;
  const std::vector<Point3D>& target = strokes.BendTargetSamples;
  for (std::size_t i = 0; i + 1 < source.size() && i + 1 < target.size(); ++i) {
    const double sourceLength = Length(source[i + 1] - source[i]);
    const double targetLength = Length(target[i + 1] - target[i]);
    if (sourceLength > 0.0 && targetLength > 0.0) return targetLength / sourceLength;
  }
  return 1.0;
}

void BendCurrentObject(Scene& scene, const EditStrokeState& strokes, const CameraState& camera) {
  if (scene.CurrentObject == nullptr) return;
  const std::vector<SegmentMap> maps = SegmentMaps(strokes, camera);
  if (maps.empty()) return;
  ModelObject& object = *scene.CurrentObject;
  const double s = BendScaleFactor(strokes);
  for (ConvPoint& joint : object.Joints) {
    const Point3D q = Transform(camera.ViewRotation, joint.Position);
    const Point2D moved = BlendedImage(maps, Planar(q), s);
    joint.Position = Transform(camera.InverseViewRotation, {moved.x, moved.y, q.z});
    joint.Radius *= s;
  }
  RefreshSegmentEnds(object);
}

}  // namespace brisel
