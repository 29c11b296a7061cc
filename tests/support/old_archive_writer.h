#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "core/document_archive.h"
#include "core/document_state.h"
#include "core/scene.h"

// The writer of the document archive, as Save wrote it in earlier versions
// of the program: the tests make archives with it, of any content, for the
// reader that still opens them. tests/data/old_save_archive.skt was written
// by that Save, and the tests check this writer gives the same bytes.
namespace brisel::testing {

// Appends fixed-size images in little-endian byte order; reserved bytes are zero.
class ArchiveImageWriter {
 public:
  explicit ArchiveImageWriter(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

  void Unsigned(std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  void Int(int value) { Unsigned(static_cast<std::uint32_t>(value), 4); }
  void Float(float value) { Unsigned(std::bit_cast<std::uint32_t>(value), 4); }
  void Double(double value) { Unsigned(std::bit_cast<std::uint64_t>(value), 8); }
  void Reserved(int size) { Unsigned(0, size); }

  // A count at or above 0xFFFF is the word 0xFFFF and a 32-bit count.
  void Count(std::size_t count) {
    if (count < 0xFFFF) {
      Unsigned(count, 2);
      return;
    }
    Unsigned(0xFFFF, 2);
    Unsigned(count, 4);
  }

  void Point(const Point3D& p) {
    Reserved(8);
    for (double v : {p.x, p.y, p.z, p.Normal.x, p.Normal.y, p.Normal.z}) Double(v);
  }

  void Edge(const GroupEdge& edge) {
    Reserved(8);
    Point(edge.To);
    Point(edge.From);
  }

  void Segment(const SkeletonSegment& s) {
    Reserved(8);
    for (int v : {s.EndKindA, s.EndKindB, s.EndIdA, s.EndIdB, s.GroupIndex}) Int(v);
    Reserved(4);
    for (const Point3D& p : {s.PointA, s.PointB, s.Orientation, s.Axis, s.CrossAxis}) Point(p);
    Double(s.SegmentLength);
    Reserved(4);
    for (float v : s.SegmentRotation.m) Float(v);
    Reserved(4);
    for (double v :
         {s.RadiusA, s.RadiusB, s.AlphaX, s.AlphaY, s.Beta, s.Sign, s.NormA, s.NormB, s.NormMid, s.S}) {
      Double(v);
    }
    Int(s.ModelType);
    Reserved(4);
  }

  void Joint(const ConvPoint& j) {
    Reserved(8);
    Int(j.Kind);
    Int(j.Id);
    for (double v : {j.Position.z, j.Position.y, j.Position.x, j.Radius}) Double(v);
  }

 private:
  std::vector<std::uint8_t>& bytes_;
};

inline std::vector<std::uint8_t> EncodeDocumentArchive(const std::vector<GroupEdge>& edges,
                                                       const std::vector<SkeletonSegment>& segments,
                                                       const std::vector<ConvPoint>& joints) {
  std::vector<std::uint8_t> bytes;
  ArchiveImageWriter writer(bytes);
  writer.Count(edges.size());
  for (const GroupEdge& edge : edges) writer.Edge(edge);
  writer.Count(segments.size());
  for (const SkeletonSegment& segment : segments) writer.Segment(segment);
  writer.Count(joints.size());
  for (const ConvPoint& joint : joints) writer.Joint(joint);
  return bytes;
}

inline std::vector<std::uint8_t> EncodeDocumentArchive(const DocumentArchive& archive) {
  return EncodeDocumentArchive(archive.StrokeSegments, archive.Segments, archive.Joints);
}

// What Save stored: the document's stroke segments and the current object's
// segments and joints (none without a current object).
inline std::vector<std::uint8_t> EncodeDocumentArchive(const Scene& scene, const DocumentState& document) {
  const ModelObject* object = scene.CurrentObject;
  return EncodeDocumentArchive(document.Sketch.StrokeSegments,
                               object != nullptr ? object->Segments : std::vector<SkeletonSegment>{},
                               object != nullptr ? object->Joints : std::vector<ConvPoint>{});
}

}  // namespace brisel::testing
