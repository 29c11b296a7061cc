#include "sketch/poly_file.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "core/atomic_file.h"
#include "core/text_lines.h"

namespace brisel {

namespace {

constexpr std::size_t kMaxLineLength = 1024;
constexpr double kReadScale = 10.0;

// The lines of a text, each with its whitespace-separated fields.
class PolyLines {
 public:
  explicit PolyLines(std::string_view text) {
    text = WithoutByteOrderMark(text);
    while (!text.empty()) lines_.push_back(TakeLine(text));
  }

  std::size_t Remaining() const { return lines_.size() - next_; }

  // The first `count` fields of the next line; extra fields are ignored.
  bool Take(std::size_t count, std::vector<std::string_view>& fields, std::string& problem) {
    if (next_ == lines_.size()) {
      problem = "line " + std::to_string(next_ + 1) + " is missing";
      return false;
    }
    std::string_view line = lines_[next_++];
    if (line.size() > kMaxLineLength) {
      problem = Where() + "longer than " + std::to_string(kMaxLineLength) + " characters";
      return false;
    }
    fields.clear();
    constexpr std::string_view kSpace = " \t\v\f";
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

  std::string Where() const { return "line " + std::to_string(next_) + ": "; }

 private:
  std::vector<std::string_view> lines_;
  std::size_t next_ = 0;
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
  std::vector<int> integers_;
  std::vector<double> reals_;
  std::string problem_;
};

bool ParseInto(PolyReader& reader, TriangulationInput& input) {
  if (!reader.Line(4, 0)) return false;
  const int points = reader.Int(0);
  const int attributes = reader.Int(2);
  if (attributes < 0) return reader.Fail("negative number of attributes");
  if (attributes > 1) return reader.Fail("more than one attribute per vertex");
  if (!reader.Count(points, "vertices")) return false;
  input.NumberOfPointAttributes = attributes;
  input.Points.reserve(2 * static_cast<std::size_t>(points));
  input.PointAttributes.reserve(static_cast<std::size_t>(points) * static_cast<std::size_t>(attributes));
  for (int i = 0; i < points; ++i) {
    if (!reader.Line(1, 2 + static_cast<std::size_t>(attributes))) return false;
    input.Points.push_back(kReadScale * reader.Real(0));
    input.Points.push_back(kReadScale * reader.Real(1));
    if (attributes != 0) input.PointAttributes.push_back(kReadScale * reader.Real(2));
  }

  if (!reader.Line(1, 0)) return false;
  const int segments = reader.Int(0);
  if (!reader.Count(segments, "segments")) return false;
  input.Segments.reserve(2 * static_cast<std::size_t>(segments));
  for (int i = 0; i < segments; ++i) {
    if (!reader.Line(3, 0)) return false;
    for (std::size_t end = 1; end <= 2; ++end) {
      const int vertex = reader.Int(end);
      if (vertex < 0 || vertex >= points) {
        return reader.Fail("segment end " + std::to_string(vertex) + " is not one of the " +
                           std::to_string(points) + " vertices");
      }
      input.Segments.push_back(vertex);
    }
  }

  if (!reader.Line(1, 0)) return false;
  const int holes = reader.Int(0);
  if (!reader.Count(holes, "holes")) return false;
  input.Holes.reserve(2 * static_cast<std::size_t>(holes));
  for (int i = 0; i < holes; ++i) {
    if (!reader.Line(1, 2)) return false;
    input.Holes.push_back(kReadScale * reader.Real(0));
    input.Holes.push_back(kReadScale * reader.Real(1));
  }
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
