#include "editing/mesh_fitting.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "core/modelling_range.h"
#include "core/text_lines.h"
#include "editing/group_segments.h"
#include "implicit/convolution_field.h"

namespace brisel {
namespace {

constexpr int kMaxSweeps = 1001;
constexpr double kSweepTolerance = 1e-10;
// Longer tokens are consumed but only this much of them is kept: no statement
// keyword or number we accept is that long.
constexpr std::size_t kMaxTokenLength = 256;
constexpr std::size_t kReadBlock = 1 << 16;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }
bool IsEnd(int c) { return c != EOF && IsLineEnd(static_cast<char>(c)); }
bool IsSpace(int c) { return IsBlank(c) || IsEnd(c); }

// Whitespace-separated tokens of a text file, read in fixed blocks. Tokens
// end before their delimiter, so "rest of the line" means the line the token
// was on. A leading byte-order mark is skipped; LF, CRLF and CR all end a
// line.
class ObjScanner {
 public:
  explicit ObjScanner(std::FILE* file) : file_(file), block_(kReadBlock) {}

  int Line() const { return line_; }
  bool Failed() const { return std::ferror(file_) != 0; }

  // False at the end of the file.
  bool NextToken(std::string& token) {
    while (IsSpace(Peek())) Take();
    return ReadToken(token);
  }

  // The next token only if it is on the current line.
  bool NextTokenOnLine(std::string& token) {
    while (IsBlank(Peek())) Take();
    if (IsEnd(Peek())) return false;
    return ReadToken(token);
  }

  void SkipLine() {
    for (int c = Peek(); c != EOF && !IsEnd(c); c = Peek()) Take();
  }

 private:
  bool ReadToken(std::string& token) {
    token.clear();
    if (Peek() == EOF) return false;
    for (int c = Peek(); c != EOF && !IsSpace(c); c = Peek()) {
      if (token.size() < kMaxTokenLength) token.push_back(static_cast<char>(c));
      Take();
    }
    return true;
  }

  int Peek() {
    if (next_ == filled_) {
      if (std::feof(file_) || std::ferror(file_)) return EOF;
      filled_ = std::fread(block_.data(), 1, block_.size(), file_);
      next_ = 0;
      if (filled_ == 0) return EOF;
      if (std::exchange(atFileStart_, false) &&
          std::string_view(block_.data(), filled_).starts_with(kByteOrderMark)) {
        next_ = kByteOrderMark.size();
        if (next_ == filled_) return Peek();
      }
    }
    return static_cast<unsigned char>(block_[next_]);
  }

  void Take() {
    const char c = block_[next_];
    // The LF of a CRLF ends no second line.
    if (c == '\r' || (c == '\n' && !afterCr_)) ++line_;
    afterCr_ = c == '\r';
    ++next_;
  }

  std::FILE* file_;
  std::vector<char> block_;
  std::size_t next_ = 0;
  std::size_t filled_ = 0;
  int line_ = 1;
  bool afterCr_ = false;
  bool atFileStart_ = true;
};

// A number as shown in a message: long tokens are cut short, and bytes that
// are not printable ASCII (binary files, other encodings) show as '?'.
std::string Quoted(std::string_view token) {
  constexpr std::size_t kShown = 32;
  std::string quoted = "'";
  for (const char c : token.substr(0, kShown)) quoted.push_back(c > ' ' && c < '\x7f' ? c : '?');
  quoted.append(token.size() > kShown ? "...'" : "'");
  return quoted;
}

// A whole token as a coordinate ("%lf" also takes a leading plus); why not
// in `reason`.
std::optional<double> ParseCoordinate(std::string_view token, std::string& reason) {
  std::string_view text = token;
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (token.size() >= kMaxTokenLength || end != text.data() + text.size() ||
      (error != std::errc{} && error != std::errc::result_out_of_range)) {
    reason = Quoted(token) + " is not a number";
    return std::nullopt;
  }
  if (error != std::errc{}) {
    reason = Quoted(token) + " is out of range";
    return std::nullopt;
  }
  if (!std::isfinite(value)) {
    reason = Quoted(token) + " is not a finite number";
    return std::nullopt;
  }
  if (!WithinModellingRange(value)) {
    reason = ModellingRangeText(value);
    return std::nullopt;
  }
  return value;
}

std::optional<Point3D> ReadVertex(ObjScanner& scanner, std::string& token, std::string& reason) {
  double coordinates[3];
  for (double& coordinate : coordinates) {
    if (!scanner.NextTokenOnLine(token)) {
      reason = "a vertex needs three numbers";
      return std::nullopt;
    }
    const std::optional<double> value = ParseCoordinate(token, reason);
    if (!value) return std::nullopt;
    coordinate = *value;
  }
  return Point3D{coordinates[0], coordinates[1], coordinates[2]};
}

std::string Format(const char* format, auto... values) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

// Reports a stage's share of the fit; true when the fit is to stop.
bool Interrupted(const FitPhase& phase, double doneInPhase) {
  if (phase.Progress == nullptr) return false;
  phase.Progress->Progress(phase.From + (phase.To - phase.From) * doneInPhase);
  return phase.Progress->Cancelled();
}

}  // namespace

int ReadObjVertices(const std::string& fileName, std::vector<Point3D>& vertices, ObjVertexError* error) {
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(fileName.c_str(), "r"));
  if (!file) return kObjCannotOpen;
  ObjScanner scanner(file.get());
  std::vector<Point3D> read;
  std::string token;
  token.reserve(kMaxTokenLength);
  std::string reason;
  while (scanner.NextToken(token)) {
    if (token == "v") {
      const int line = scanner.Line();
      const std::optional<Point3D> vertex = ReadVertex(scanner, token, reason);
      if (!vertex) {
        if (error != nullptr) *error = {line, reason};
        return kObjBadVertex;
      }
      read.push_back(*vertex);
    } else if (token.front() != 'v' || token == "vt" || token == "vn") {
      // Comments, faces, texture coordinates and normals: nothing to keep.
      scanner.SkipLine();
    }
    // Any other "v..." keyword is dropped alone; its arguments follow as
    // tokens that do not start with 'v' and take the rest of the line.
  }
  // A read error (a folder, a failing disk) must not look like an empty mesh.
  if (scanner.Failed()) return kObjCannotOpen;
  vertices.insert(vertices.end(), read.begin(), read.end());
  return kObjReadOk;
}

std::optional<FitNormalEquations> AccumulateNormalEquations(std::span<const SkeletonSegment> segments,
                                                            std::span<const Point3D> targets,
                                                            const FitPhase& phase) {
  FitNormalEquations equations;
  const std::size_t n = 2 * segments.size();
  equations.Size = n;
  equations.M.assign(n * n, 0.0);
  equations.B.assign(n, 0.0);
  std::vector<double> row(n);
  for (std::size_t k = 0; k < targets.size(); ++k) {
    for (std::size_t j = 0; j < segments.size(); ++j) {
      const EndWeights weights = SegmentWeights(segments[j], targets[k]);
      row[2 * j] = weights.IA;
      row[2 * j + 1] = weights.IB;
    }
    // Targets are summed in order, exactly as the rows of A would be.
    for (std::size_t i = 0; i < n; ++i) {
      equations.B[i] += row[i];
      for (std::size_t j = i; j < n; ++j) equations.M[i * n + j] += row[i] * row[j];
    }
    if (Interrupted(phase, static_cast<double>(k + 1) / static_cast<double>(targets.size())))
      return std::nullopt;
  }
  // The products are symmetric bit for bit, so the mirror is what the full sum gives.
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < i; ++j) equations.M[i * n + j] = equations.M[j * n + i];
  }
  return equations;
}

std::optional<std::vector<double>> SolveNonNegativeWeights(const FitNormalEquations& equations,
                                                           const FitPhase& phase) {
  const std::size_t n = equations.Size;
  std::vector<double> x = equations.B;
  std::vector<double> previous(n);
  for (int sweep = 0; sweep < kMaxSweeps; ++sweep) {
    previous = x;
    for (std::size_t i = 0; i < n; ++i) {
      const double* row = &equations.M[i * n];
      // No target sees this unknown: dividing by nothing would only spread
      // noise (or NaN) into the other weights.
      if (row[i] == 0.0) {
        x[i] = 0.0;
        continue;
      }
      double sigma = 0.0;
      for (std::size_t j = 0; j < n; ++j) {
        if (j != i) sigma += row[j] * x[j];
      }
      sigma -= equations.B[i];
      sigma = -sigma / row[i];
      // Also maps an undefined value to 0.
      x[i] = sigma >= 0.0 ? sigma : 0.0;
    }
    double moved = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      const double d = previous[i] - x[i];
      moved += d * d;
    }
    // Convergence ends the sweeps early; the share of those left is skipped.
    const bool converged = std::sqrt(moved) <= kSweepTolerance;
    if (Interrupted(phase, converged ? 1.0 : static_cast<double>(sweep + 1) / kMaxSweeps))
      return std::nullopt;
    if (converged) break;
  }
  return x;
}

FitOutcome FitGroupWeights(ModelObject& object, int groupIndex, std::span<const Point3D> targets,
                           Interrupter* interrupter) {
  if (groupIndex < 0 || static_cast<std::size_t>(groupIndex) >= object.Groups.size()) return {};
  const std::vector<std::size_t> members =
      GroupSegmentIndices(object, object.Groups[static_cast<std::size_t>(groupIndex)]);
  if (members.size() > kMaxFitSegments) return {FitStatus::TooManySegments, {}, members.size()};
  std::vector<SkeletonSegment> segments;
  segments.reserve(members.size());
  for (const std::size_t index : members) segments.push_back(object.Segments[index]);

  // The stages share the progress as their work does: each target adds to
  // half of the matrix, each sweep reads all of it.
  const double n = 2.0 * static_cast<double>(members.size());
  const double buildWork = static_cast<double>(targets.size()) * n * (n + 1.0) / 2.0;
  const double sweepWork = kMaxSweeps * n * n;
  const double split = buildWork + sweepWork > 0.0 ? buildWork / (buildWork + sweepWork) : 0.0;
  const std::optional<FitNormalEquations> equations =
      AccumulateNormalEquations(segments, targets, {interrupter, 0.0, split});
  if (!equations) return {FitStatus::Cancelled, {}, 0};
  const std::optional<std::vector<double>> x = SolveNonNegativeWeights(*equations, {interrupter, split, 1.0});
  if (!x) return {FitStatus::Cancelled, {}, 0};

  for (std::size_t j = 0; j < members.size(); ++j) {
    SkeletonSegment& segment = object.Segments[members[j]];
    segment.NormA = (*x)[2 * j];
    segment.NormB = (*x)[2 * j + 1];
    segment.NormMid = 1.0;
  }
  return {};
}

std::string FitMessage(const FitOutcome& outcome) {
  switch (outcome.Status) {
    case FitStatus::Done:
    case FitStatus::Unreadable:
      break;
    case FitStatus::BadVertex:
      return Format("Line %d: ", outcome.BadVertex.Line) + outcome.BadVertex.Reason;
    case FitStatus::NoVertices:
      return "The file has no vertices to fit to";
    case FitStatus::NoOutlineEdges:
      return "The group has no outline edges to fit to";
    case FitStatus::TooManySegments:
      return Format("The group has %d segments; fitting handles at most %d",
                    static_cast<int>(outcome.Segments), static_cast<int>(kMaxFitSegments));
    case FitStatus::Cancelled:
      return "Fitting was cancelled; the weights are unchanged";
  }
  return {};
}

std::string FitMeshDiagnostic(const FitOutcome& outcome, const std::string& path) {
  switch (outcome.Status) {
    case FitStatus::Unreadable:
      return "Fitting: cannot read " + path + "\n";
    case FitStatus::BadVertex:
      return "Fitting: bad vertex in " + path + " at line " + std::to_string(outcome.BadVertex.Line) + "\n";
    default:
      return {};
  }
}

FitOutcome FitMeshFile(const std::string& path, Scene& scene, const SelectionState& selection,
                       Interrupter* interrupter) {
  if (scene.CurrentObject == nullptr) return {};
  std::vector<Point3D> targets;
  ObjVertexError error;
  const int result = ReadObjVertices(path, targets, &error);
  if (result == kObjCannotOpen) return {FitStatus::Unreadable, {}, 0};
  if (result == kObjBadVertex) return {FitStatus::BadVertex, error, 0};
  // No targets would zero every weight of the group and the object would vanish.
  if (targets.empty()) return {FitStatus::NoVertices, {}, 0};
  if (!selection.GroupSelection) return {};
  return FitGroupWeights(*scene.CurrentObject, selection.SelectedGroup, targets, interrupter);
}

FitOutcome FitOutline(Scene& scene, const SelectionState& selection, Interrupter* interrupter) {
  if (!selection.GroupSelection) return {};
  const std::optional<std::size_t> groupIndex = SelectedGroupIndex(scene, selection);
  if (!groupIndex) return {};
  std::vector<Point3D> targets;
  for (const GroupEdge& edge : scene.CurrentObject->Groups[*groupIndex].OutlineEdges)
    targets.push_back(edge.To);
  if (targets.empty()) return {FitStatus::NoOutlineEdges, {}, 0};
  return FitGroupWeights(*scene.CurrentObject, selection.SelectedGroup, targets, interrupter);
}

}  // namespace brisel
