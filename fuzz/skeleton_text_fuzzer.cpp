// Feeds arbitrary bytes to the model text reader: it must not crash, hang or
// trip the sanitizers, and every number that reaches the model must be finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/document_state.h"
#include "core/scene.h"
#include "core/skeleton_text.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

bool IsFinite(const brisel::Point3D& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

void CheckObject(const brisel::ModelObject& object) {
  for (float c : object.Color) Require(std::isfinite(c));
  for (const brisel::SkeletonSegment& s : object.Segments) {
    for (const brisel::Point3D& p : {s.PointA, s.PointB, s.Orientation, s.Axis, s.CrossAxis})
      Require(IsFinite(p));
    for (double v :
         {s.SegmentLength, s.RadiusA, s.RadiusB, s.AlphaY, s.Beta, s.Sign, s.NormA, s.NormB, s.NormMid}) {
      Require(std::isfinite(v));
    }
  }
  for (const brisel::SkeletonGroup& group : object.Groups) {
    for (const brisel::Point3D& corner : group.FrameCorners) Require(IsFinite(corner));
    for (const brisel::GroupEdge& e : group.OutlineEdges) Require(IsFinite(e.From) && IsFinite(e.To));
    for (int k : group.SegmentIndices) Require(k >= 0);
  }
  for (const brisel::ConvPoint& joint : object.Joints)
    Require(IsFinite(joint.Position) && std::isfinite(joint.Radius));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  brisel::Scene scene;
  brisel::DocumentState document;
  brisel::ParseSkeletonText(std::string_view(reinterpret_cast<const char*>(data), size), scene, document);
  for (const brisel::ModelObject& object : scene.ObjectList) CheckObject(object);
  Require(scene.ObjectList.empty() ? scene.CurrentObject == nullptr
                                   : scene.CurrentObject == &scene.ObjectList.back());
  return 0;
}
