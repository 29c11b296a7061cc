#include <algorithm>
#include <array>
#include <cstdio>
#include <span>
#include <vector>

#include "core/atomic_file.h"
#include "core/classic_numbers.h"
#include "core/skeleton_text.h"

namespace brisel {
namespace {

// Numbers of the exchange records take six decimals ("%lf", and "%f" for a
// float widened to double); those of a whole scene take as many significant
// digits as read back to the same double or float.
class RecordWriter {
 public:
  RecordWriter(std::FILE* out, SkeletonTextDetail detail)
      : out_(out), wholeScene_(detail == SkeletonTextDetail::WholeScene) {}

  bool WholeScene() const { return wholeScene_; }

  RecordWriter& operator<<(const char* text) {
    std::fputs(text, out_);
    return *this;
  }
  RecordWriter& operator<<(int value) {
    std::fprintf(out_, "%d", value);
    return *this;
  }
  RecordWriter& operator<<(double value) {
    std::fprintf(out_, wholeScene_ ? "%.17g" : "%lf", value);
    return *this;
  }
  RecordWriter& operator<<(float value) {
    std::fprintf(out_, wholeScene_ ? "%.9g" : "%f", static_cast<double>(value));
    return *this;
  }

  // "(x, y, z)"
  RecordWriter& operator<<(const Point3D& p) {
    return *this << "(" << p.x << ", " << p.y << ", " << p.z << ")";
  }

  // The values separated by single spaces.
  template <typename Values>
  RecordWriter& List(const Values& values) {
    const char* separator = "";
    for (const auto value : values) {
      *this << separator << value;
      separator = " ";
    }
    return *this;
  }

 private:
  std::FILE* out_;
  bool wholeScene_;
};

void WriteSkeleton(RecordWriter& out, const SkeletonSegment& s) {
  out << "Skeleton " << s.PointA << " [" << s.RadiusA << " " << s.EndKindA << "] " << s.PointB << " ["
      << s.RadiusB << " " << s.EndKindB << "] <" << s.Orientation.x << ", " << s.Orientation.y << ", "
      << s.Orientation.z << "> [" << s.AlphaY << " " << s.Beta << "] " << s.Sign << "\n";
  if (!out.WholeScene()) return;
  out << "Primitive " << s.ModelType << " " << s.GroupIndex << " " << s.AlphaX << " " << s.S << " " << s.NormA
      << " " << s.NormB << " " << s.NormMid << "\n";
}

// The cross-section profile, when the group has one other than a new group's.
void WriteProfile(RecordWriter& out, const SkeletonGroup& group) {
  const SkeletonGroup fresh;
  if (group.Profile.empty() && group.ProfilePoints.empty() && group.ProfileStride == fresh.ProfileStride)
    return;
  out << "Profile " << group.ProfileStride << "\n";
  // One piece of the curve a line (the stride is 2 or 3 values).
  const auto perLine = static_cast<std::size_t>(std::clamp(group.ProfileStride, 1, 3));
  const std::span<const double> values(group.Profile);
  for (std::size_t k = 0; k < values.size(); k += perLine) {
    out << "ProfilePiece ";
    out.List(values.subspan(k, std::min(perLine, values.size() - k))) << "\n";
  }
  for (const Point2D& p : group.ProfilePoints) out << "ProfilePoint " << p.x << " " << p.y << "\n";
}

void WriteGroup(RecordWriter& out, const ModelObject& object, const SkeletonGroup& group, int number) {
  out << "Group " << number << "\n";
  out << "Frame ";
  for (const Point3D& corner : group.FrameCorners) out << corner << " ";
  out << "\n";
  // The corners are kept also when the group has no frame (a mirrored copy
  // of a group without one).
  if (out.WholeScene() && !group.HasFrame) out << "Unframed\n";
  // An index that names no segment has nothing to write.
  std::vector<const SkeletonSegment*> segments;
  for (int k : group.SegmentIndices) {
    if (k >= 0 && static_cast<std::size_t>(k) < object.Segments.size())
      segments.push_back(&object.Segments[static_cast<std::size_t>(k)]);
  }
  if (!segments.empty()) out << "Model " << segments.front()->ModelType << " \n";
  for (const SkeletonSegment* s : segments) WriteSkeleton(out, *s);
  for (const GroupEdge& e : group.OutlineEdges) {
    out << "Edge ";
    out.List(std::array{e.From.x, e.From.y, e.From.z, e.To.x, e.To.y, e.To.z}) << "\n";
  }
  if (out.WholeScene()) WriteProfile(out, group);
}

void WriteObject(RecordWriter& out, const ModelObject& object) {
  out << "Object \n";
  out << "Mat <" << object.Color[0] << ", " << object.Color[1] << ", " << object.Color[2] << ", "
      << object.Color[3] << ">\n";
  if (out.WholeScene()) {
    out << "Transform ";
    out.List(object.LocalTranslation) << " ";
    out.List(object.LocalQuat) << " ";
    out.List(object.LocalSpinQuat) << " ";
    out.List(object.LocalRotation.m) << "\n";
  }
  for (std::size_t i = 0; i < object.Groups.size(); ++i)
    WriteGroup(out, object, object.Groups[i], static_cast<int>(i));
  for (const ConvPoint& j : object.Joints) {
    out << "ConvPoint " << j.Id << " " << j.Kind << " " << j.Position << " " << j.Radius << "\n";
  }
}

}  // namespace

int WriteSkeletonText(const std::string& path, const Scene& scene, SkeletonTextDetail detail) {
  const ClassicNumbers classic;
  AtomicFileWriter writer(path);
  if (!writer.IsOpen()) return writer.Error();
  RecordWriter out(writer.Stream(), detail);
  for (const ModelObject& object : scene.ObjectList) WriteObject(out, object);
  return writer.Commit();
}

}  // namespace brisel
