#include "core/skeleton_text.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/classic_numbers.h"
#include "core/file_contents.h"
#include "core/record_values.h"
#include "core/text_lines.h"

namespace brisel {
namespace {

// Lines are read in pieces of at most this many characters plus the
// terminator; the rest of a longer line is read as lines of its own.
constexpr std::size_t kLineBuffer = 2048;
// A checked read tells its progress and asks whether to stop this often.
constexpr std::size_t kLinesPerPoll = 4096;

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
constexpr const char* kPrimitiveFormat = "%*s %ld %ld %lf %lf %lf %lf %lf";
constexpr const char* kProfileFormat = "%*s %ld";
constexpr const char* kProfilePointFormat = "%*s %lf %lf";

constexpr const char* kBlanks = " \t\v\f";

// The records. Those of the exchange format are told apart by their first
// character alone (an m by its second too), as every reader of the format
// does; those only a whole scene has by their whole keyword, so that no line
// another program skips means anything else here.
enum class Record {
  None,
  Object,
  Mat,
  Model,
  Group,
  Frame,
  Skeleton,
  Edge,
  ConvPoint,
  Transform,
  Primitive,
  Unframed,
  Profile,
  ProfilePiece,
  ProfilePoint,
};

struct RecordKeyword {
  Record Kind;
  std::string_view Keyword;
};

constexpr RecordKeyword kKeywords[] = {
    {Record::Object, "Object"},
    {Record::Mat, "Mat"},
    {Record::Model, "Model"},
    {Record::Group, "Group"},
    {Record::Frame, "Frame"},
    {Record::Skeleton, "Skeleton"},
    {Record::Edge, "Edge"},
    {Record::ConvPoint, "ConvPoint"},
    {Record::Transform, "Transform"},
    {Record::Primitive, "Primitive"},
    {Record::Unframed, "Unframed"},
    {Record::Profile, "Profile"},
    {Record::ProfilePiece, "ProfilePiece"},
    {Record::ProfilePoint, "ProfilePoint"},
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

// The first number after the line's keyword that reads as NaN, infinite or
// too large for a double, as it is written; none when there is none. The
// line is NUL-terminated.
std::optional<std::string_view> NonFiniteNumberIn(std::string_view line) {
  const char* const end = line.data() + line.size();
  const char* at = line.data() + std::min(line.find_first_of(kBlanks), line.size());
  while (at < end) {
    if (std::strchr(kBlanks, *at) != nullptr) {
      ++at;
      continue;
    }
    char* after = nullptr;
    const double value = std::strtod(at, &after);
    if (after == at) {
      ++at;
      continue;
    }
    if (!std::isfinite(value)) return std::string_view(at, static_cast<std::size_t>(after - at));
    at = after;
  }
  return std::nullopt;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view FirstWord(std::string_view line) { return line.substr(0, line.find_first_of(kBlanks)); }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

// The records from Transform on are those only a whole scene has.
Record WholeSceneRecordOf(std::string_view line) {
  const std::string_view word = FirstWord(line);
  for (const RecordKeyword& keyword : kKeywords) {
    if (keyword.Kind >= Record::Transform && word == keyword.Keyword) return keyword.Kind;
  }
  return Record::None;
}

Record RecordOf(std::string_view line) {
  if (line.empty()) return Record::None;
  switch (LowerAscii(line[0])) {
    case 'o':
      return Record::Object;
    case 'm':
      if (line.size() > 1 && line[1] == 'a') return Record::Mat;
      if (line.size() > 1 && line[1] == 'o') return Record::Model;
      return Record::None;
    case 'g':
      return Record::Group;
    case 'f':
      return Record::Frame;
    case 'e':
      return Record::Edge;
    case 's':
      return Record::Skeleton;
    case 'c':
      return Record::ConvPoint;
    default:
      return WholeSceneRecordOf(line);
  }
}

std::string_view KeywordOf(Record record) {
  for (const RecordKeyword& keyword : kKeywords) {
    if (keyword.Kind == record) return keyword.Keyword;
  }
  return {};
}

// The finite numbers after the line's keyword, up to the first that does not
// read or is not finite.
template <typename T>
std::vector<T> NumberList(const char* line) {
  std::vector<T> values;
  const char* at = line + std::strcspn(line, kBlanks);
  for (;;) {
    char* end = nullptr;
    T value;
    if constexpr (std::is_same_v<T, float>) {
      value = std::strtof(at, &end);
    } else {
      value = std::strtod(at, &end);
    }
    if (end == at || !std::isfinite(value)) break;
    values.push_back(value);
    at = end;
  }
  return values;
}

// The state of one read: which object and group the lines act on.
class SkeletonTextReader {
 public:
  // A checked reader refuses a line whose numbers cannot be modelled; an
  // unchecked one takes what it can, as the exchange format's readers do.
  SkeletonTextReader(Scene& scene, DocumentState& document, bool checked)
      : scene_(scene), document_(document), checked_(checked) {}

  // Why the text is refused; none while it is not.
  const std::optional<std::string>& Problem() const { return problem_; }

  // One NUL-terminated piece of at most kLineBuffer - 1 characters, of the
  // text's line `lineNumber` (counted from 1).
  void ReadLine(const char* line, std::size_t length, std::size_t lineNumber) {
    lineNumber_ = lineNumber;
    const Record record = RecordOf({line, length});
    if (checked_ && record != Record::None) {
      if (const std::optional<std::string_view> number = NonFiniteNumberIn({line, length}))
        return Refuse(std::string(1, '\'').append(*number).append("' is not a finite number"));
    }
    // A whole scene's additions to a segment follow its Skeleton line at once.
    if (record != Record::Primitive) lastSegment_ = kNoSegment;
    switch (record) {
      case Record::Object:
        return ReadObject();
      case Record::Mat:
        return ReadMat(line);
      case Record::Model:
        return ReadModel(line);
      case Record::Group:
        return ReadGroup();
      case Record::Frame:
        return ReadFrame(line);
      case Record::Edge:
        return ReadEdge(line);
      case Record::Skeleton:
        return ReadSkeleton(line);
      case Record::ConvPoint:
        return ReadConvPoint(line);
      case Record::Transform:
        return ReadTransform(line);
      case Record::Primitive:
        return ReadPrimitive(line);
      case Record::Unframed:
        if (group_ != nullptr) group_->HasFrame = false;
        return;
      case Record::Profile:
        return ReadProfile(line);
      case Record::ProfilePiece:
        return ReadProfilePiece(line);
      case Record::ProfilePoint:
        return ReadProfilePoint(line);
      case Record::None:
        return;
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
    Check(CheckValues(c));
  }

  void ReadEdge(const char* line) {
    auto v = Unsupplied<double, 6>();
    std::sscanf(line, kEdgeFormat, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
    if (group_ == nullptr) return;
    GroupEdge edge;
    AcceptAll(v, {&edge.From.x, &edge.From.y, &edge.From.z, &edge.To.x, &edge.To.y, &edge.To.z});
    if (Check(CheckValues(edge))) return;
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
    segment.ModelType = modelNumber_;
    segment.GroupIndex = document_.Selection.SelectedGroup;
    RecomputeDerivedValues(segment);
    // Unchecked, a segment whose frame or normalization overflowed (extreme
    // coordinates or radii, or a nearly but not exactly zero length) is left
    // out: the field cannot weigh it.
    const std::optional<ValueProblem> problem = CheckValues(segment);
    if (Check(problem) || (problem && problem->Fault == ValueFault::NotFinite)) return;
    lastSegment_ = object_->Segments.size();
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
    if (Check(CheckValues(joint))) return;
    object_->Joints.push_back(joint);
  }

  // The object's placement: LocalTranslation, LocalQuat, LocalSpinQuat and
  // LocalRotation, in this order.
  void ReadTransform(const char* line) {
    if (object_ == nullptr) return;
    const std::vector<float> v = NumberList<float>(line);
    std::vector<float*> targets;
    for (float& t : object_->LocalTranslation) targets.push_back(&t);
    for (float& q : object_->LocalQuat) targets.push_back(&q);
    for (float& q : object_->LocalSpinQuat) targets.push_back(&q);
    for (float& m : object_->LocalRotation.m) targets.push_back(&m);
    for (std::size_t i = 0; i < std::min(v.size(), targets.size()); ++i) *targets[i] = v[i];
  }

  // What the exchange records leave out of the segment just read; its
  // weights as they were, so that a fitted segment keeps its fit.
  void ReadPrimitive(const char* line) {
    if (lastSegment_ == kNoSegment) return;
    SkeletonSegment& segment = object_->Segments[lastSegment_];
    lastSegment_ = kNoSegment;
    auto numbers = Unsupplied<long, 2>();
    auto v = Unsupplied<double, 5>();
    std::sscanf(line, kPrimitiveFormat, &numbers[0], &numbers[1], &v[0], &v[1], &v[2], &v[3], &v[4]);
    AcceptAll(numbers, {&segment.ModelType, &segment.GroupIndex});
    AcceptAll(v, {&segment.AlphaX, &segment.S, &segment.NormA, &segment.NormB, &segment.NormMid});
    Check(CheckValues(segment));
  }

  // A profile of the current group begins: its stride, no values yet.
  void ReadProfile(const char* line) {
    if (group_ == nullptr) return;
    auto stride = Unsupplied<long, 1>();
    std::sscanf(line, kProfileFormat, &stride[0]);
    Accept(stride[0], group_->ProfileStride);
    group_->Profile.clear();
  }

  void ReadProfilePiece(const char* line) {
    if (group_ == nullptr) return;
    const std::vector<double> values = NumberList<double>(line);
    group_->Profile.insert(group_->Profile.end(), values.begin(), values.end());
  }

  void ReadProfilePoint(const char* line) {
    if (group_ == nullptr) return;
    Point2D point;
    auto v = Unsupplied<double, 2>();
    std::sscanf(line, kProfilePointFormat, &v[0], &v[1]);
    AcceptAll(v, {&point.x, &point.y});
    group_->ProfilePoints.push_back(point);
  }

  // A checked reader refuses at the first problem; true when it did.
  bool Check(const std::optional<ValueProblem>& problem) {
    if (checked_ && problem) Refuse(problem->Text);
    return checked_ && problem.has_value();
  }

  void Refuse(const std::string& why) {
    if (!problem_)
      problem_ = std::string("line ").append(std::to_string(lineNumber_)).append(": ").append(why);
  }

  Scene& scene_;
  DocumentState& document_;
  const bool checked_;
  std::optional<std::string> problem_;
  std::size_t lineNumber_ = 0;
  ModelObject* object_ = nullptr;
  // The last group of object_; only ReadGroup appends groups, and it
  // re-points this after the vector may have moved.
  SkeletonGroup* group_ = nullptr;
  int segmentCounter_ = 0;
  int modelNumber_ = 1;
  // The segment of the line just read, when that was an accepted Skeleton line.
  static constexpr std::size_t kNoSegment = std::numeric_limits<std::size_t>::max();
  std::size_t lastSegment_ = kNoSegment;
};

// Reads the text line by line, up to the checked reader's first problem or
// a cancel.
TextRead ReadText(std::string_view text, Scene& scene, DocumentState& document, bool checked,
                  Interrupter& interrupter) {
  const ClassicNumbers classic;
  scene.Clear();
  SkeletonTextReader reader(scene, document, checked);
  std::array<char, kLineBuffer> line;
  text = WithoutByteOrderMark(text);
  const std::size_t total = text.size();
  std::size_t lineNumber = 1;
  for (std::size_t piece = 0; !text.empty(); ++piece) {
    if (piece % kLinesPerPoll == 0) {
      interrupter.Progress(static_cast<double>(total - text.size()) / static_cast<double>(total));
      if (interrupter.Cancelled()) return {TextReadStatus::Cancelled, {}};
    }
    // Like fgets: at most kLineBuffer - 1 characters with the line end.
    const std::size_t before = text.size();
    const std::string_view taken = TakeLine(text, kLineBuffer - 1);
    std::memcpy(line.data(), taken.data(), taken.size());
    line[taken.size()] = '\0';
    reader.ReadLine(line.data(), taken.size(), lineNumber);
    if (reader.Problem()) return {TextReadStatus::Refused, *reader.Problem()};
    // A piece that took its line end ends its line.
    if (before - text.size() > taken.size()) ++lineNumber;
  }
  return {};
}

}  // namespace

bool IsSkeletonText(std::string_view bytes) {
  if (bytes.find('\0') != std::string_view::npos) return false;
  std::string_view text = WithoutByteOrderMark(bytes);
  while (!text.empty()) {
    // Whole lines: a comment is one however long it runs.
    const std::string_view line = TakeLine(text);
    const std::size_t first = line.find_first_not_of(kBlanks);
    if (first == std::string_view::npos || line[first] == '#') continue;
    const Record record = RecordOf(line);
    return record != Record::None && SameIgnoringCase(FirstWord(line), KeywordOf(record));
  }
  return true;
}

int ReadSkeletonText(const std::string& path, Scene& scene, DocumentState& document) {
  const FileContents file = ReadFileContents(path);
  // A folder, a read error or bytes of another kind (an archive written by
  // an earlier Save) are not a model text: the scene stays as it was.
  if (file.Error != 0 || !IsSkeletonText(file.Bytes)) return -1;
  LoadedModel loaded(document);
  Interrupter never;
  if (ReadCheckedSkeletonText(file.Bytes, loaded.Objects, loaded.Document, never).Status !=
      TextReadStatus::Read)
    return -1;
  loaded.MoveInto(scene, document);
  return 0;
}

void ParseSkeletonText(std::string_view text, Scene& scene, DocumentState& document) {
  Interrupter never;
  ReadText(text, scene, document, false, never);
}

TextRead ReadCheckedSkeletonText(std::string_view text, Scene& scene, DocumentState& document,
                                 Interrupter& interrupter) {
  return ReadText(text, scene, document, true, interrupter);
}

LoadedModel::LoadedModel(const DocumentState& current) {
  Document.Sketch.StrokeSegments = current.Sketch.StrokeSegments;
  Document.Selection.SelectedGroup = current.Selection.SelectedGroup;
}

void LoadedModel::MoveInto(Scene& scene, DocumentState& document) {
  scene.Clear();
  scene.ObjectList.splice(scene.ObjectList.end(), Objects.ObjectList);
  scene.CurrentObject = Objects.CurrentObject;
  if (!scene.ObjectList.empty()) scene.NumberPast(scene.ObjectList.back().ObjectIndex);
  Objects.Clear();
  document.Sketch.StrokeSegments = std::move(Document.Sketch.StrokeSegments);
  document.Selection.SelectedGroup = Document.Selection.SelectedGroup;
}

}  // namespace brisel
