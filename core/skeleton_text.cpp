#include "core/skeleton_text.h"

#include <locale.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "core/atomic_file.h"

namespace brisel {
namespace {

// Lines are read in pieces of at most this many characters plus the
// terminator; the rest of a longer line is read as lines of its own.
constexpr std::size_t kLineBuffer = 2048;

// The keyword is skipped rather than stored. Integers are scanned as long so
// that a value beyond int range can be told apart from one that fits;
// otherwise these are the same conversions as "%s" and "%d".
static_assert(sizeof(long) > sizeof(int), "an unsupplied long must lie outside int range");
constexpr const char* kMatFormat = "%*s <%f, %f, %f, %f>";
constexpr const char* kModelFormat = "%*s %ld";
constexpr const char* kFrameFormat = "%*s (%lf, %lf, %lf) (%lf, %lf, %lf) (%lf, %lf, %lf) (%lf, %lf, %lf)";
constexpr const char* kSkeletonFormat =
    "%*s (%lf, %lf, %lf) [%lf %ld] (%lf, %lf, %lf) [%lf %ld] <%lf, %lf, %lf> [%lf %lf] %lf\n";
constexpr const char* kEdgeFormat = "%*s %lf %lf %lf %lf %lf %lf";
constexpr const char* kConvPointFormat = "%*s %ld %ld (%lf, %lf, %lf) %lf";

// Numbers are always written and read with a '.' decimal point, whatever
// locale the desktop program runs in.
class ClassicNumbers {
 public:
  ClassicNumbers() : classic_(newlocale(LC_ALL_MASK, "C", nullptr)) {
    if (classic_ != nullptr) previous_ = uselocale(classic_);
  }
  ~ClassicNumbers() {
    if (classic_ == nullptr) return;
    uselocale(previous_);
    freelocale(classic_);
  }
  ClassicNumbers(const ClassicNumbers&) = delete;
  ClassicNumbers& operator=(const ClassicNumbers&) = delete;

 private:
  locale_t classic_;
  locale_t previous_ = nullptr;
};

// Scanned fields start as values that are never accepted, so a field the
// line does not supply keeps its target's value, and so does a field whose
// number is not finite ("nan", "inf", an overflow) or does not fit an int.
template <typename T, std::size_t N>
std::array<T, N> Unsupplied() {
  std::array<T, N> values;
  if constexpr (std::is_floating_point_v<T>) {
    values.fill(std::numeric_limits<T>::quiet_NaN());
  } else {
    values.fill(std::numeric_limits<T>::min());
  }
  return values;
}

template <typename T>
void Accept(T value, T& target) {
  if (std::isfinite(value)) target = value;
}

void Accept(long value, int& target) {
  if (value >= INT_MIN && value <= INT_MAX) target = static_cast<int>(value);
}

// Integers land in int members; floating-point values in members of their own type.
template <typename T>
using FieldOf = std::conditional_t<std::is_same_v<T, long>, int, T>;

template <typename T, std::size_t N>
void AcceptAll(const std::array<T, N>& values, const std::array<FieldOf<T>*, N>& targets) {
  for (std::size_t i = 0; i < N; ++i) Accept(values[i], *targets[i]);
}

bool IsFinite(const Point3D& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The field cannot weigh a segment whose frame or normalization overflowed
// (extreme coordinates or radii, or a nearly but not exactly zero length).
bool HasFiniteDerivedValues(const SkeletonSegment& segment) {
  return IsFinite(segment.Axis) && IsFinite(segment.CrossAxis) && std::isfinite(segment.SegmentLength) &&
         std::isfinite(segment.NormA) && std::isfinite(segment.NormB) && std::isfinite(segment.NormMid);
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The state of one read: which object and group the lines act on.
class SkeletonTextReader {
 public:
  SkeletonTextReader(Scene& scene, DocumentState& document) : scene_(scene), document_(document) {}

  // One NUL-terminated piece of at most kLineBuffer - 1 characters.
  void ReadLine(const char* line) {
    switch (LowerAscii(line[0])) {
      case 'o':
        ReadObject();
        break;
      case 'm':
        if (line[1] == 'a') ReadMat(line);
        if (line[1] == 'o') ReadModel(line);
        break;
      case 'g':
        ReadGroup();
        break;
      case 'f':
        ReadFrame(line);
        break;
      case 'e':
        ReadEdge(line);
        break;
      case 's':
        ReadSkeleton(line);
        break;
      case 'c':
        ReadConvPoint(line);
        break;
      default:
        break;
    }
  }

 private:
  void ReadObject() {
    object_ = &scene_.AppendObject();
    // A new object's lines never act on the previous object's last group.
    group_ = nullptr;
    document_.Sketch.StrokeSegments.clear();
    document_.Selection.SelectedGroup = 0;
    segmentCounter_ = 0;
  }

  void ReadMat(const char* line) {
    if (object_ == nullptr) return;
    auto values = Unsupplied<float, 4>();
    std::sscanf(line, kMatFormat, &values[0], &values[1], &values[2], &values[3]);
    Color4& color = object_->Color;
    AcceptAll(values, {&color[0], &color[1], &color[2], &color[3]});
  }

  void ReadModel(const char* line) {
    auto values = Unsupplied<long, 1>();
    std::sscanf(line, kModelFormat, &values[0]);
    Accept(values[0], modelNumber_);
  }

  void ReadGroup() {
    if (object_ == nullptr) return;
    group_ = &object_->Groups.emplace_back();
    modelNumber_ = 1;
  }

  void ReadFrame(const char* line) {
    if (group_ == nullptr) return;
    auto v = Unsupplied<double, 12>();
    std::sscanf(line, kFrameFormat, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9],
                &v[10], &v[11]);
    std::array<Point3D, 4>& c = group_->FrameCorners;
    AcceptAll(v, {&c[0].x, &c[0].y, &c[0].z, &c[1].x, &c[1].y, &c[1].z, &c[2].x, &c[2].y, &c[2].z, &c[3].x,
                  &c[3].y, &c[3].z});
    group_->HasFrame = true;
  }

  void ReadEdge(const char* line) {
    auto v = Unsupplied<double, 6>();
    std::sscanf(line, kEdgeFormat, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
    if (group_ == nullptr) return;
    GroupEdge edge;
    AcceptAll(v, {&edge.From.x, &edge.From.y, &edge.From.z, &edge.To.x, &edge.To.y, &edge.To.z});
    group_->OutlineEdges.push_back(edge);
    document_.Sketch.StrokeSegments.push_back(edge);
  }

  void ReadSkeleton(const char* line) {
    if (object_ == nullptr) return;
    SkeletonSegment segment;
    auto v = Unsupplied<double, 14>();
    auto kinds = Unsupplied<long, 2>();
    std::sscanf(line, kSkeletonFormat, &v[0], &v[1], &v[2], &v[3], &kinds[0], &v[4], &v[5], &v[6], &v[7],
                &kinds[1], &v[8], &v[9], &v[10], &v[11], &v[12], &v[13]);
    AcceptAll(
        v, {&segment.PointA.x, &segment.PointA.y, &segment.PointA.z, &segment.RadiusA, &segment.PointB.x,
            &segment.PointB.y, &segment.PointB.z, &segment.RadiusB, &segment.Orientation.x,
            &segment.Orientation.y, &segment.Orientation.z, &segment.AlphaY, &segment.Beta, &segment.Sign});
    AcceptAll(kinds, {&segment.EndKindA, &segment.EndKindB});
    UpdateSegmentFrame(segment);
    segment.ModelType = modelNumber_;
    segment.GroupIndex = document_.Selection.SelectedGroup;
    UpdateNormalization(segment);
    if (!HasFiniteDerivedValues(segment)) return;
    object_->Segments.push_back(segment);
    if (group_ != nullptr) {
      group_->SegmentIndices.push_back(segmentCounter_);
      ++segmentCounter_;
    }
  }

  void ReadConvPoint(const char* line) {
    if (object_ == nullptr) return;
    ConvPoint joint;
    auto numbers = Unsupplied<long, 2>();
    auto v = Unsupplied<double, 4>();
    std::sscanf(line, kConvPointFormat, &numbers[0], &numbers[1], &v[0], &v[1], &v[2], &v[3]);
    AcceptAll(numbers, {&joint.Id, &joint.Kind});
    AcceptAll(v, {&joint.Position.x, &joint.Position.y, &joint.Position.z, &joint.Radius});
    object_->Joints.push_back(joint);
  }

  Scene& scene_;
  DocumentState& document_;
  ModelObject* object_ = nullptr;
  // The last group of object_; only ReadGroup appends groups, and it
  // re-points this after the vector may have moved.
  SkeletonGroup* group_ = nullptr;
  int segmentCounter_ = 0;
  int modelNumber_ = 1;
};

void WritePoint(std::FILE* out, const Point3D& p) { std::fprintf(out, "(%lf, %lf, %lf) ", p.x, p.y, p.z); }

void WriteObject(std::FILE* out, const ModelObject& object) {
  std::fputs("Object \n", out);
  std::fprintf(out, "Mat <%f, %f, %f, %f>\n", static_cast<double>(object.Color[0]),
               static_cast<double>(object.Color[1]), static_cast<double>(object.Color[2]),
               static_cast<double>(object.Color[3]));
  for (std::size_t i = 0; i < object.Groups.size(); ++i) {
    const SkeletonGroup& group = object.Groups[i];
    std::fprintf(out, "Group %d\n", static_cast<int>(i));
    std::fputs("Frame ", out);
    for (const Point3D& corner : group.FrameCorners) WritePoint(out, corner);
    std::fputs("\n", out);
    // An index that names no segment has nothing to write.
    std::vector<const SkeletonSegment*> segments;
    for (int k : group.SegmentIndices) {
      if (k >= 0 && static_cast<std::size_t>(k) < object.Segments.size()) {
        segments.push_back(&object.Segments[static_cast<std::size_t>(k)]);
      }
    }
    if (!segments.empty()) std::fprintf(out, "Model %d \n", segments.front()->ModelType);
    for (const SkeletonSegment* s : segments) {
      std::fprintf(
          out, "Skeleton (%lf, %lf, %lf) [%lf %d] (%lf, %lf, %lf) [%lf %d] <%lf, %lf, %lf> [%lf %lf] %lf\n",
          s->PointA.x, s->PointA.y, s->PointA.z, s->RadiusA, s->EndKindA, s->PointB.x, s->PointB.y,
          s->PointB.z, s->RadiusB, s->EndKindB, s->Orientation.x, s->Orientation.y, s->Orientation.z,
          s->AlphaY, s->Beta, s->Sign);
    }
    for (const GroupEdge& e : group.OutlineEdges) {
      std::fprintf(out, "Edge %lf %lf %lf %lf %lf %lf\n", e.From.x, e.From.y, e.From.z, e.To.x, e.To.y,
                   e.To.z);
    }
  }
  for (const ConvPoint& j : object.Joints) {
    std::fprintf(out, "ConvPoint %d %d (%lf, %lf, %lf) %lf\n", j.Id, j.Kind, j.Position.x, j.Position.y,
                 j.Position.z, j.Radius);
  }
}

}  // namespace

int WriteSkeletonText(const std::string& path, const Scene& scene) {
  const ClassicNumbers classic;
  AtomicFileWriter writer(path);
  if (!writer.IsOpen()) return writer.Error();
  for (const ModelObject& object : scene.ObjectList) WriteObject(writer.Stream(), object);
  return writer.Commit();
}

int ReadSkeletonText(const std::string& path, Scene& scene, DocumentState& document) {
  std::FILE* in = std::fopen(path.c_str(), "r");
  if (in == nullptr) return -1;
  std::string text;
  std::array<char, 1 << 16> chunk;
  std::size_t got = 0;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), in)) > 0) text.append(chunk.data(), got);
  const bool failed = std::ferror(in) != 0;
  std::fclose(in);
  // A directory, a read error or a binary file (an archive written by Save)
  // is not a model text: the scene stays as it was.
  if (failed || text.find('\0') != std::string::npos) return -1;
  ParseSkeletonText(text, scene, document);
  return 0;
}

void ParseSkeletonText(std::string_view text, Scene& scene, DocumentState& document) {
  const ClassicNumbers classic;
  scene.Clear();
  SkeletonTextReader reader(scene, document);
  std::array<char, kLineBuffer> line;
  while (!text.empty()) {
    // Like fgets: up to and including the newline, at most kLineBuffer - 1 characters.
    std::size_t length = std::min(text.size(), kLineBuffer - 1);
    if (const void* newline = std::memchr(text.data(), '\n', length)) {
      length = static_cast<std::size_t>(static_cast<const char*>(newline) - text.data()) + 1;
    }
    std::memcpy(line.data(), text.data(), length);
    line[length] = '\0';
    text.remove_prefix(length);
    reader.ReadLine(line.data());
  }
}

}  // namespace brisel
