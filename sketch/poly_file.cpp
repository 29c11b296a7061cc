#include "sketch/poly_file.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "core/atomic_file.h"
#include "core/modelling_range.h"
#include "core/text_lines.h"

namespace brisel {

namespace {

constexpr std::size_t kMaxLineLength = 1024;
constexpr double kReadScale = 10.0;

// The lines of a text that hold fields, each with its whitespace-separated
// fields: as Triangle reads its files, a '#' starts a comment that runs to
// the end of the line, and lines with nothing else are skipped. Messages
// name lines as an editor counts them.
class PolyLines {
 public:
  explicit PolyLines(std::string_view text) {
    text = WithoutByteOrderMark(text);
    std::size_t number = 0;
    while (!text.empty()) {
      std::string_view line = TakeLine(text);
      ++number;
      // An overlong line is kept to be refused when it is reached.
      if (line.size() <= kMaxLineLength) line = line.substr(0, line.find('#'));
      if (line.find_first_not_of(kSpace) != std::string_view::npos) lines_.push_back({line, number});
    }
    end_ = number + 1;
  }

  std::size_t Remaining() const { return lines_.size() - next_; }

  // The first `count` fields of the next line; extra fields are ignored.
  bool Take(std::size_t count, std::vector<std::string_view>& fields, std::string& problem) {
    if (next_ == lines_.size()) {
      problem = "line " + std::to_string(end_) + " is missing";
      return false;
    }
    std::string_view line = lines_[next_].Text;
    where_ = lines_[next_++].Number;
    if (line.size() > kMaxLineLength) {
      problem = Where() + "longer than " + std::to_string(kMaxLineLength) + " characters";
      return false;
    }
    fields.clear();
    while (fields.size() < count) {
      const std::size_t begin = line.find_first_not_of(kSpace);
      if (begin == std::string_view::npos) break;
      line.remove_prefix(begin);
      const std::size_t end = line.find_first_of(kSpace);
      fields.push_back(line.substr(0, end));
      line.remove_prefix(end == std::string_view::npos ? line.size() : end);
    }
    if (fields.size() < count) {
      problem = Where() + "expected " + std::to_string(count) + (count == 1 ? " number" : " numbers");
      return false;
    }
    return true;
  }

  std::string Where() const { return "line " + std::to_string(where_) + ": "; }

 private:
  static constexpr std::string_view kSpace = " \t\v\f";

  struct Line {
    std::string_view Text;
    std::size_t Number;
  };
  std::vector<Line> lines_;
  std::size_t next_ = 0;
  std::size_t where_ = 0;  // the number of the line taken last
  std::size_t end_ = 1;    // the number a line after the last would have
};

std::string_view WithoutPlus(std::string_view field) {
  if (field.size() > 1 && field.front() == '+') field.remove_prefix(1);
  return field;
}

bool ParseInt(std::string_view field, int& value) {
  field = WithoutPlus(field);
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  return error == std::errc() && end == field.data() + field.size();
}

bool ParseFinite(std::string_view field, double& value) {
  field = WithoutPlus(field);
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  return error == std::errc() && end == field.data() + field.size() && std::isfinite(value);
}

std::string NotA(std::string_view field, std::string_view what) {
  std::string text(1, '\'');
  text.append(field).append("' is not ").append(what);
  return text;
}

// Reads a line of integers then doubles; `ints` of the fields come first.
class PolyReader {
 public:
  explicit PolyReader(std::string_view text) : lines_(text) {}

  bool Line(std::size_t ints, std::size_t doubles) {
    if (!lines_.Take(ints + doubles, fields_, problem_)) return false;
    ints_ = ints;
    integers_.assign(ints, 0);
    reals_.assign(doubles, 0.0);
    for (std::size_t i = 0; i < ints; ++i) {
      if (!ParseInt(fields_[i], integers_[i])) return Fail(NotA(fields_[i], "an integer"));
    }
    for (std::size_t i = 0; i < doubles; ++i) {
      if (!ParseFinite(fields_[ints + i], reals_[i])) return Fail(NotA(fields_[ints + i], "a finite number"));
    }
    return true;
  }

  // The scene coordinate of field i of the last line, when it lies in the
  // modelling range.
  bool Coordinate(std::size_t i, double& coordinate) {
    coordinate = kReadScale * reals_[i];
    if (!WithinModellingRange(coordinate)) return Fail(ModellingRangeText(coordinate));
    return true;
  }

  // Field i of the last line scaled, when that is still finite.
  bool Attribute(std::size_t i, double& attribute) {
    attribute = kReadScale * reals_[i];
    if (!std::isfinite(attribute)) return Fail(NotA(fields_[ints_ + i], "a finite number once scaled by 10"));
    return true;
  }

  // A count read from the last line, checked against the lines left.
  bool Count(int count, const char* what) {
    if (count < 0) return Fail(std::string("negative number of ") + what);
    if (static_cast<std::size_t>(count) > lines_.Remaining()) {
      return Fail(std::to_string(count) + " " + what + " announced, but only " +
                  std::to_string(lines_.Remaining()) + " lines follow");
    }
    return true;
  }

  bool Fail(const std::string& why) {
    problem_ = lines_.Where() + why;
    return false;
  }

  int Int(std::size_t i) const { return integers_[i]; }
  double Real(std::size_t i) const { return reals_[i]; }
  const std::string& Problem() const { return problem_; }

 private:
  PolyLines lines_;
  std::vector<std::string_view> fields_;
  std::size_t ints_ = 0;  // how many of the fields are integers
  std::vector<int> integers_;
  std::vector<double> reals_;
  std::string problem_;
};

// Vertex lines with the first attribute of each, the other attribute columns
// and the boundary markers ignored; vertices numbered from 1 when the first
// is, else from 0, as Triangle numbers them.
bool ParseInto(PolyReader& reader, TriangulationInput& input) {
  if (!reader.Line(4, 0)) return false;
  const int points = reader.Int(0);
  const int attributes = reader.Int(2);
  if (attributes < 0) return reader.Fail("negative number of attributes");
  if (!reader.Count(points, "vertices")) return false;
  const std::size_t kept = attributes == 0 ? 0 : 1;
  input.NumberOfPointAttributes = static_cast<int>(kept);
  input.Points.reserve(2 * static_cast<std::size_t>(points));
  input.PointAttributes.reserve(static_cast<std::size_t>(points) * kept);
  int firstNumber = 0;
  for (int i = 0; i < points; ++i) {
    if (!reader.Line(1, 2 + kept)) return false;
    if (i == 0 && reader.Int(0) == 1) firstNumber = 1;
    for (std::size_t axis = 0; axis < 2; ++axis) {
      double coordinate = 0.0;
      if (!reader.Coordinate(axis, coordinate)) return false;
      input.Points.push_back(coordinate);
    }
    if (kept != 0) {
      double attribute = 0.0;
      if (!reader.Attribute(2, attribute)) return false;
      input.PointAttributes.push_back(attribute);
    }
  }

  if (!reader.Line(1, 0)) return false;
  const int segments = reader.Int(0);
  if (!reader.Count(segments, "segments")) return false;
  input.Segments.reserve(2 * static_cast<std::size_t>(segments));
  for (int i = 0; i < segments; ++i) {
    if (!reader.Line(3, 0)) return false;
    for (std::size_t end = 1; end <= 2; ++end) {
      const long long vertex = static_cast<long long>(reader.Int(end)) - firstNumber;
      if (vertex < 0 || vertex >= points) {
        return reader.Fail("segment end " + std::to_string(reader.Int(end)) + " is not one of the " +
                           std::to_string(points) + " vertices" +
                           (firstNumber == 1 ? " numbered from 1" : ""));
      }
      input.Segments.push_back(static_cast<int>(vertex));
    }
  }

  if (!reader.Line(1, 0)) return false;
  const int holes = reader.Int(0);
  if (!reader.Count(holes, "holes")) return false;
  input.Holes.reserve(2 * static_cast<std::size_t>(holes));
  for (int i = 0; i < holes; ++i) {
    if (!reader.Line(1, 2)) return false;
    for (std::size_t axis = 0; axis < 2; ++axis) {
      double coordinate = 0.0;
      if (!reader.Coordinate(axis, coordinate)) return false;
      input.Holes.push_back(coordinate);
    }
  }
  // What follows the holes (Triangle's regional attributes) is not read.
  input.NumberOfRegions = 0;
  return true;
}

}  // namespace

PolyParse ParsePolyText(std::string_view text) {
  PolyParse parse;
  PolyReader reader(text);
  TriangulationInput input;
  if (ParseInto(reader, input)) {
    parse.Input = std::move(input);
  } else {
    parse.Problem = reader.Problem();
  }
  return parse;
}

std::string PolyFileText(const PolyFileOutcome& outcome, const std::string& path) {
  switch (outcome.Status) {
    case PolyFileStatus::Done:
      break;
    case PolyFileStatus::Unreadable:
      return " Can't load  file: " + path;
    case PolyFileStatus::Unwritable:  // told as one that cannot be loaded, with the system's reason
      return " Can't load  file: " + path + ": " + FileErrorText(outcome.Error);
    case PolyFileStatus::Malformed:
      return "The file " + path + " is not a valid .poly file (" + outcome.Problem + ").";
  }
  return {};
}

PolyFileOutcome ReadPolyFile(const std::string& path, TriangulationInput& input) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {PolyFileStatus::Unreadable, {}};
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return {PolyFileStatus::Unreadable, {}};
  PolyParse parse = ParsePolyText(text);
  if (!parse.Input) return {PolyFileStatus::Malformed, std::move(parse.Problem)};
  input = std::move(*parse.Input);
  return {};
}

PolyFileOutcome WritePolyFile(const std::string& path, const TriangulationInput& input) {
  AtomicFileWriter writer(path);
  std::FILE* out = writer.Stream();
  if (out != nullptr) {
    std::fprintf(out, "%d 2 0 0\n", input.NumberOfPoints());
    for (int i = 0; i < input.NumberOfPoints(); ++i) {
      const auto at = static_cast<std::size_t>(i) * 2;
      std::fprintf(out, "%d %lf %lf \n", i, input.Points[at], input.Points[at + 1]);
    }
    std::fprintf(out, "%d 0\n", input.NumberOfSegments());
    for (int i = 0; i < input.NumberOfSegments(); ++i) {
      const auto at = static_cast<std::size_t>(i) * 2;
      std::fprintf(out, "%d %d %d \n", i, input.Segments[at], input.Segments[at + 1]);
    }
    std::fprintf(out, "%d\n", input.NumberOfHoles());
    for (int i = 0; i < input.NumberOfHoles(); ++i) {
      const auto at = static_cast<std::size_t>(i) * 2;
      std::fprintf(out, "%d %lf %lf \n", i, input.Holes[at], input.Holes[at + 1]);
    }
  }
  if (const int error = writer.Commit(); error != 0) return {PolyFileStatus::Unwritable, {}, error};
  return {};
}

}  // namespace brisel
