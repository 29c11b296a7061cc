#include "core/document_archive.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <utility>

#include "core/atomic_file.h"

namespace brisel {
namespace {

constexpr std::size_t kEdgeImage = 120;
constexpr std::size_t kSegmentImage = 480;
constexpr std::size_t kJointImage = 48;
// A count at or above this word is written as the word and a 32-bit count.
constexpr std::uint16_t kWideCount = 0xFFFF;
constexpr std::size_t kLongestCount = 6;

// Appends fixed-size images in little-endian byte order; reserved bytes are zero.
class ImageWriter {
 public:
  explicit ImageWriter(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

  void Unsigned(std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  void Int(int value) { Unsigned(static_cast<std::uint32_t>(value), 4); }
  void Float(float value) { Unsigned(std::bit_cast<std::uint32_t>(value), 4); }
  void Double(double value) { Unsigned(std::bit_cast<std::uint64_t>(value), 8); }
  void Reserved(int size) { Unsigned(0, size); }

  void Count(std::size_t count) {
    if (count < kWideCount) {
      Unsigned(count, 2);
      return;
    }
    Unsigned(kWideCount, 2);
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

// Reads images back from a byte range whose size the caller has checked.
class ImageReader {
 public:
  explicit ImageReader(const std::uint8_t* at) : at_(at) {}

  std::uint64_t Unsigned(int size) {
    std::uint64_t value = 0;
    for (int i = 0; i < size; ++i) value |= static_cast<std::uint64_t>(at_[i]) << (8 * i);
    at_ += size;
    return value;
  }
  int Int() { return static_cast<int>(static_cast<std::uint32_t>(Unsigned(4))); }
  float Float() { return std::bit_cast<float>(static_cast<std::uint32_t>(Unsigned(4))); }
  double Double() { return std::bit_cast<double>(Unsigned(8)); }
  void Skip(int size) { at_ += size; }

  Point3D Point() {
    Skip(8);
    Point3D p;
    for (double* v : {&p.x, &p.y, &p.z, &p.Normal.x, &p.Normal.y, &p.Normal.z}) *v = Double();
    return p;
  }

  GroupEdge Edge() {
    Skip(8);
    GroupEdge edge;
    edge.To = Point();
    edge.From = Point();
    return edge;
  }

  SkeletonSegment Segment() {
    Skip(8);
    SkeletonSegment s;
    for (int* v : {&s.EndKindA, &s.EndKindB, &s.EndIdA, &s.EndIdB, &s.GroupIndex}) *v = Int();
    Skip(4);
    for (Point3D* p : {&s.PointA, &s.PointB, &s.Orientation, &s.Axis, &s.CrossAxis}) *p = Point();
    s.SegmentLength = Double();
    Skip(4);
    for (float& v : s.SegmentRotation.m) v = Float();
    Skip(4);
    for (double* v : {&s.RadiusA, &s.RadiusB, &s.AlphaX, &s.AlphaY, &s.Beta, &s.Sign, &s.NormA, &s.NormB,
                      &s.NormMid, &s.S}) {
      *v = Double();
    }
    s.ModelType = Int();
    Skip(4);
    return s;
  }

  ConvPoint Joint() {
    Skip(8);
    ConvPoint j;
    j.Kind = Int();
    j.Id = Int();
    for (double* v : {&j.Position.z, &j.Position.y, &j.Position.x, &j.Radius}) *v = Double();
    return j;
  }

 private:
  const std::uint8_t* at_;
};

// Walks the three counted arrays, checking every size before reading.
class ArchiveDecoder {
 public:
  explicit ArchiveDecoder(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

  template <typename Record, typename ReadImage>
  bool Array(std::size_t imageSize, ReadImage readImage, std::vector<Record>& records) {
    std::uint64_t count = 0;
    if (!Take(2, count)) return false;
    if (count == kWideCount && !Take(4, count)) return false;
    if (count > Remaining() / imageSize) return false;
    records.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i) {
      ImageReader reader(bytes_.data() + offset_);
      records.push_back((reader.*readImage)());
      offset_ += imageSize;
    }
    return true;
  }

  bool AtEnd() const { return offset_ == bytes_.size(); }

 private:
  std::size_t Remaining() const { return bytes_.size() - offset_; }

  bool Take(int size, std::uint64_t& value) {
    if (Remaining() < static_cast<std::size_t>(size)) return false;
    value = ImageReader(bytes_.data() + offset_).Unsigned(size);
    offset_ += static_cast<std::size_t>(size);
    return true;
  }

  const std::vector<std::uint8_t>& bytes_;
  std::size_t offset_ = 0;
};

}  // namespace

std::vector<std::uint8_t> EncodeDocumentArchive(const Scene& scene, const DocumentState& document) {
  static const std::vector<SkeletonSegment> kNoSegments;
  static const std::vector<ConvPoint> kNoJoints;
  const ModelObject* object = scene.CurrentObject;
  const std::vector<GroupEdge>& edges = document.Sketch.StrokeSegments;
  const std::vector<SkeletonSegment>& segments = object != nullptr ? object->Segments : kNoSegments;
  const std::vector<ConvPoint>& joints = object != nullptr ? object->Joints : kNoJoints;

  std::vector<std::uint8_t> bytes;
  bytes.reserve(3 * kLongestCount + edges.size() * kEdgeImage + segments.size() * kSegmentImage +
                joints.size() * kJointImage);
  ImageWriter writer(bytes);
  writer.Count(edges.size());
  for (const GroupEdge& edge : edges) writer.Edge(edge);
  writer.Count(segments.size());
  for (const SkeletonSegment& segment : segments) writer.Segment(segment);
  writer.Count(joints.size());
  for (const ConvPoint& joint : joints) writer.Joint(joint);
  return bytes;
}

int WriteDocumentArchive(const std::string& path, const Scene& scene, const DocumentState& document) {
  const std::vector<std::uint8_t> bytes = EncodeDocumentArchive(scene, document);
  AtomicFileWriter writer(path);
  if (!writer.IsOpen()) return writer.Error();
  std::fwrite(bytes.data(), 1, bytes.size(), writer.Stream());
  return writer.Commit();
}

std::optional<DocumentArchive> DecodeDocumentArchive(const std::vector<std::uint8_t>& bytes) {
  DocumentArchive archive;
  ArchiveDecoder decoder(bytes);
  if (!decoder.Array(kEdgeImage, &ImageReader::Edge, archive.StrokeSegments) ||
      !decoder.Array(kSegmentImage, &ImageReader::Segment, archive.Segments) ||
      !decoder.Array(kJointImage, &ImageReader::Joint, archive.Joints) || !decoder.AtEnd()) {
    return std::nullopt;
  }
  return archive;
}

void LoadDocumentArchive(DocumentArchive archive, Scene& scene, DocumentState& document) {
  scene.Clear();
  document.Sketch.StrokeSegments = std::move(archive.StrokeSegments);
  document.Selection.SelectedGroup = 0;
  ModelObject& object = scene.AppendObject();
  object.Segments = std::move(archive.Segments);
  object.Joints = std::move(archive.Joints);
  SkeletonGroup& group = object.Groups.emplace_back();
  for (std::size_t k = 0; k < object.Segments.size(); ++k)
    group.SegmentIndices.push_back(static_cast<int>(k));
}

}  // namespace brisel
