#include "core/document_archive.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <utility>

#include "core/record_values.h"

namespace brisel {
namespace {

constexpr std::size_t kEdgeImage = 120;
constexpr std::size_t kSegmentImage = 480;
constexpr std::size_t kJointImage = 48;
// A count at or above this word is stored as the word and a 32-bit count.
constexpr std::uint16_t kWideCount = 0xFFFF;
// The program's indices are ints: a larger count is none the writer stored.
constexpr std::uint64_t kLargestCount = INT_MAX;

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
  explicit ArchiveDecoder(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  template <typename Record, typename ReadImage>
  bool Array(std::size_t imageSize, ReadImage readImage, std::vector<Record>& records) {
    std::uint64_t count = 0;
    if (!Take(2, count)) return false;
    if (count == kWideCount && (!Take(4, count) || count < kWideCount || count > kLargestCount)) return false;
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

  std::span<const std::uint8_t> bytes_;
  std::size_t offset_ = 0;
};

// Derived values agree with those UpdateSegmentFrame gives within this share
// of the coordinates' size: edits that move both ends alike (a group drag)
// leave the frame as it was, rounded.
constexpr double kFrameTolerance = 1e-6;

// The defect of the shared value checks' finding.
std::optional<ArchiveDefect> DefectOf(const std::optional<ValueProblem>& problem) {
  if (!problem) return std::nullopt;
  return problem->Fault == ValueFault::NotFinite ? ArchiveDefect::NonFiniteNumber
                                                 : ArchiveDefect::OutsideModellingRange;
}

double Largest(const Point3D& p) { return std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}); }

bool Near(const Point3D& a, const Point3D& b, double tolerance) { return Largest(a - b) <= tolerance; }

// The ends, Axis and SegmentLength describe one segment (Axis a unit vector,
// or zero for a segment of no length), and CrossAxis is Axis × Orientation.
bool HasConsistentFrame(const SkeletonSegment& s) {
  const double scale = 1.0 + std::max(Largest(s.PointA), Largest(s.PointB));
  const double axisLength = Length(s.Axis);
  const bool unitOrZero = std::fabs(axisLength - 1.0) <= kFrameTolerance || axisLength == 0.0;
  return s.SegmentLength >= 0.0 && unitOrZero &&
         Near(s.PointB - s.PointA, s.SegmentLength * s.Axis, kFrameTolerance * scale) &&
         Near(s.CrossAxis, Cross(s.Axis, s.Orientation), kFrameTolerance * (1.0 + Largest(s.Orientation)));
}

// Joints are the circles of outline triangles: terminal, sleeve, junction,
// or none.
bool IsTriangleKind(int kind) { return kind >= -1 && kind <= 2; }

}  // namespace

std::optional<DocumentArchive> DecodeDocumentArchive(std::span<const std::uint8_t> bytes) {
  DocumentArchive archive;
  ArchiveDecoder decoder(bytes);
  if (!decoder.Array(kEdgeImage, &ImageReader::Edge, archive.StrokeSegments) ||
      !decoder.Array(kSegmentImage, &ImageReader::Segment, archive.Segments) ||
      !decoder.Array(kJointImage, &ImageReader::Joint, archive.Joints) || !decoder.AtEnd()) {
    return std::nullopt;
  }
  return archive;
}

std::optional<ArchiveDefect> FindArchiveDefect(const DocumentArchive& archive) {
  for (const GroupEdge& edge : archive.StrokeSegments)
    if (const std::optional<ArchiveDefect> defect = DefectOf(CheckValues(edge))) return defect;
  for (const ConvPoint& joint : archive.Joints) {
    if (const std::optional<ArchiveDefect> defect = DefectOf(CheckValues(joint))) return defect;
    if (!IsTriangleKind(joint.Kind)) return ArchiveDefect::IndexOutOfRange;
  }
  for (const SkeletonSegment& segment : archive.Segments) {
    if (const std::optional<ArchiveDefect> defect = DefectOf(CheckValues(segment))) return defect;
    if (!HasConsistentFrame(segment)) return ArchiveDefect::InconsistentSegment;
    // Loading recomputes the weights; radii or an S the field cannot weigh
    // (an overflowing kernel) leave them NaN, which no model may hold.
    SkeletonSegment recomputed = segment;
    RecomputeDerivedValues(recomputed);
    if (const std::optional<ArchiveDefect> defect = DefectOf(CheckValues(recomputed))) return defect;
    if (!IsTriangleKind(segment.EndKindA) || !IsTriangleKind(segment.EndKindB) || segment.GroupIndex < 0)
      return ArchiveDefect::IndexOutOfRange;
  }
  return std::nullopt;
}

std::optional<DocumentArchive> RecogniseDocumentArchive(std::span<const std::uint8_t> bytes) {
  std::optional<DocumentArchive> archive = DecodeDocumentArchive(bytes);
  if (archive && FindArchiveDefect(*archive)) return std::nullopt;
  return archive;
}

void LoadDocumentArchive(DocumentArchive archive, Scene& scene, DocumentState& document) {
  scene.Clear();
  document.Sketch.StrokeSegments = std::move(archive.StrokeSegments);
  document.Selection.SelectedGroup = 0;
  ModelObject& object = scene.AppendObject();
  object.Segments = std::move(archive.Segments);
  // What the ends, radii and kinds decide is computed, not taken as stored.
  for (SkeletonSegment& segment : object.Segments) RecomputeDerivedValues(segment);
  object.Joints = std::move(archive.Joints);
  SkeletonGroup& group = object.Groups.emplace_back();
  for (std::size_t k = 0; k < object.Segments.size(); ++k)
    group.SegmentIndices.push_back(static_cast<int>(k));
}

}  // namespace brisel
