/*
 * Turns a mouse position into the sketch's attachment point by picking on the current object. A
 * press moves the point only while attachment is on, and a miss ends attachment; a release can
 * start it from either state. Both leave their outcome in HitPoint and AttachComponents.
 */
#include "editing/attachment.h"

#include <cstdio>

#include "sketch/stroke_capture.h"

namespace brisel {
namespace {

// The picked point of the current object, none on a miss.
std::optional<Point3D> PickCurrentObject(const Scene& scene, const DocumentState& document,
                                         const PickMatrices& matrices, int x, int y) {
  Point3D hit;
  if (PickSurface(x, y, scene.CurrentObject, &hit, matrices, document.Camera) <= kPickMiss)
    return std::nullopt;
  return hit;
}

void StoreHitPoint(SketchState& sketch, const Point3D& hit) {
  sketch.HitPoint.x = hit.x;
  sketch.HitPoint.y = hit.y;
  sketch.HitPoint.z = hit.z;
}

}  // namespace

std::string HitPointTitle(const Point3D& hit) {
  // %lf prints six decimals: (1, 2.5, 0) gives "Hit point : (1.000000, 2.500000, 0.000000)".
  // Longer text is cut at 511 characters.
  char text[512];
  std::snprintf(text, sizeof text, "Hit point : (%lf, %lf, %lf)", hit.x, hit.y, hit.z);
  return text;
}

std::optional<std::string> PickAttachmentOnPress(const Scene& scene, DocumentState& document,
                                                 const PickMatrices& matrices, int x, int y) {
  if (!document.Sketch.AttachComponents) return std::nullopt;
  const auto hit = PickCurrentObject(scene, document, matrices, x, y);
  if (!hit) {
    document.Sketch.AttachComponents = false;
    return std::nullopt;
  }
  StoreHitPoint(document.Sketch, *hit);
  return HitPointTitle(*hit);
}

std::string_view ReleasePickText(ReleasePick pick) {
  switch (pick) {
    case ReleasePick::Attached:
      break;
    case ReleasePick::NoHit:
      return "No Hit, :(";
  }
  return {};
}

ReleasePick PickAttachmentOnRelease(const Scene& scene, DocumentState& document, const PickMatrices& matrices,
                                    int x, int y) {
  const auto hit = PickCurrentObject(scene, document, matrices, x, y);
  if (!hit) return ReleasePick::NoHit;
  document.Sketch.AttachComponents = true;
  SketchCommand(document);
  // Stored after SketchCommand, so the picked point stands whatever that command does to the
  // sketch state.
  StoreHitPoint(document.Sketch, *hit);
  return ReleasePick::Attached;
}

}  // namespace brisel
