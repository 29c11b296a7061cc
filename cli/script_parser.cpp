/*
 * Turns the text of a script into a list of typed statements, or into one error message that
 * carries the line it arose on. Each line is split into words, the first word picks a parser from
 * a keyword table, and that parser consumes the rest left to right through a shared cursor. A line
 * whose first word is no keyword is taken as the name of a command. Any parser gives up by
 * throwing, and the loop over the lines is the one place that catches this, so a faulty script
 * yields no statements at all. Nothing is executed here: limits on sizes are checked while
 * parsing, and drags and strokes are kept as corners with step counts that are expanded into
 * positions on request.
 */
#include "cli/script_parser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <tuple>

#include "cli/arguments.h"
#include "core/command_table.h"
#include "core/text_lines.h"
#include "document/group_parameter_rows.h"
#include "document/inspector_items.h"
#include "document/lod.h"

namespace brisel::cli {
namespace {

// Mouse moves of a drag or stroke lie at most this many pixels apart, about
// what a hand-held mouse reports.
constexpr double kGestureStepPixels = 4.0;
// Taken when a "stroke ellipse" line has no "points N".
constexpr int kDefaultEllipsePoints = 48;

// Thrown by every level of the parser and caught in ParseScript, which puts the script name and
// line number in front. The text therefore holds only what is wrong, without a position.
struct SyntaxError {
  std::string What;
};

// Quoted is kept because a quoted word is plain text: At() and ParseStatement do not match it
// against keywords, so quotes let a script use a word such as "fit" or "cancel" as a name.
struct Token {
  std::string Text;
  bool Quoted = false;
};

// Words of one line; "#" outside double quotes ends it; \" and \\ inside them.
std::vector<Token> Tokenize(std::string_view line) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      // This also holds right after a word, since the loop for unquoted words stops at "#" as
      // well: "key a#b" gives the words "key" and "a".
      break;
    } else if (c == '"') {
      // An empty pair of quotes still makes a word with empty text, so such a line does not count
      // as blank.
      Token token{"", true};
      for (++i;; ++i) {
        if (i >= line.size()) throw SyntaxError{"unterminated string"};
        if (line[i] == '"') break;
        // A backslash before any other character stays as it is, so "C:\dir\a" needs no doubling.
        // Before the closing quote it would escape that quote, so a path ending in a backslash
        // must double it.
        if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) ++i;
        token.Text += line[i];
      }
      ++i;
      tokens.push_back(std::move(token));
    } else {
      Token token;
      // A quote inside an unquoted word is an ordinary character, so name="a b" splits at the
      // space. To give a setting a value with spaces, the whole pair is quoted: "name=a b".
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#')
        token.Text += line[i++];
      tokens.push_back(std::move(token));
    }
  }
  return tokens;
}

std::string Quote(const std::string& text) { return "'" + text + "'"; }

// Takes the number as it was written, so the message shows the script's own spelling and not a
// reformatted value.
std::string OutOfRange(const char* what, const std::string& text) {
  return std::string(what) + " run from " + std::to_string(-kMaxPixel) + " to " + std::to_string(kMaxPixel) +
         ", got " + Quote(text);
}

// The words of one statement, read left to right.
class Words {
 public:
  // The lookup is held by reference and must outlive this object. At least one word is required,
  // because Keyword() reads the first one unchecked; ParseScript skips lines without words.
  Words(std::vector<Token> tokens, const VariableLookup& variables)
      : tokens_(std::move(tokens)), variables_(variables) {}

  bool Done() const { return next_ >= tokens_.size(); }
  const std::string& Keyword() const { return tokens_.front().Text; }
  // The cursor starts behind the keyword. A line that turns out to have none is read again from
  // its first word.
  void FromStart() { next_ = 0; }
  // The next word is a whole number.
  bool AtInt() const { return !Done() && ParseInt(tokens_[next_].Text).has_value(); }
  // The next word is this one, not quoted.
  bool At(std::string_view word) const {
    return !Done() && !tokens_[next_].Quoted && tokens_[next_].Text == word;
  }

  std::string Word(const char* what) {
    if (Done()) throw SyntaxError{std::string("expected ") + what};
    return tokens_[next_++].Text;
  }
  // The next word when it is one of the given, which is then taken.
  bool Take(std::string_view word) {
    // On a mismatch the cursor stays where it is, so callers can try one optional word after
    // another.
    if (!At(word)) return false;
    ++next_;
    return true;
  }
  int Int(const char* what) {
    const std::string text = Word(what);
    const std::optional<int> value = ParseInt(text);
    if (!value) throw SyntaxError{std::string("expected ") + what + ", got " + Quote(text)};
    return *value;
  }
  double Real(const char* what) {
    const std::string text = Word(what);
    const std::optional<double> value = ParseDouble(text);
    if (!value) throw SyntaxError{std::string("expected ") + what + ", got " + Quote(text)};
    return *value;
  }
  ScriptPoint Point() {
    const int x = Pixel("a pixel position x");
    return {x, Pixel("a pixel position y")};
  }
  // A real number from -kMaxPixel to kMaxPixel; `range` names such numbers in the message.
  double Bounded(const char* what, const char* range) {
    const double value = Real(what);
    // Written as a negated "<=" so that a NaN, for which every comparison is false, is refused
    // too. Real() has already moved the cursor on, hence next_ - 1 for the word just read.
    if (!(std::abs(value) <= kMaxPixel)) throw SyntaxError{OutOfRange(range, tokens_[next_ - 1].Text)};
    return value;
  }
  std::string Path() { return Expand(Word("a path")); }
  // The rest of the line as one name: a quoted word, or the words with single spaces.
  std::string Rest(const char* what) {
    if (Done()) throw SyntaxError{std::string("expected ") + what};
    // The exact text, inner runs of spaces included, survives only when one quoted word is all
    // that is left. Otherwise the words are joined and each gap becomes one space.
    if (tokens_[next_].Quoted && next_ + 1 == tokens_.size()) return tokens_[next_++].Text;
    std::string rest;
    while (!Done()) rest += (rest.empty() ? "" : " ") + tokens_[next_++].Text;
    return rest;
  }
  // Parsers call this last, so a surplus word is an error and not silently ignored.
  void End() {
    if (!Done()) throw SyntaxError{"unexpected " + Quote(tokens_[next_].Text)};
  }
  // Takes every word left, in any order, and a repeated key does no harm. Because it must reach
  // the end of the line, options of a statement have to be read before it.
  ScriptKeys Keys() {
    ScriptKeys keys;
    while (!Done()) {
      if (Take("shift")) {
        keys.Shift = true;
      } else if (Take("ctrl")) {
        keys.Ctrl = true;
      } else {
        // Always throws here, since a word is left; the loop relies on that to end on an unknown
        // word.
        End();
      }
    }
    return keys;
  }

 private:
  int Pixel(const char* what) {
    const int value = Int(what);
    // The bound keeps later differences of two positions, at most 2000000, well inside int.
    if (value < -kMaxPixel || value > kMaxPixel)
      throw SyntaxError{OutOfRange("pixel positions", tokens_[next_ - 1].Text)};
    return value;
  }

  std::string Expand(const std::string& text) const {
    std::string expanded;
    for (std::size_t i = 0; i < text.size(); ++i) {
      // A "$" without a brace is copied like any other character. At the last character compare()
      // sees a shorter piece, which simply differs from "${".
      if (text.compare(i, 2, "${") != 0) {
        expanded += text[i];
        continue;
      }
      const std::size_t close = text.find('}', i);
      if (close == std::string::npos) throw SyntaxError{"unterminated ${ in " + Quote(text)};
      // For "${A}/b" the brace closes at 3, so the name is the 3 - 0 - 2 = 1 character at 2.
      const std::string name = text.substr(i + 2, close - i - 2);
      const std::optional<std::string> value = variables_(name);
      if (!value) throw SyntaxError{"unknown variable " + Quote(name)};
      // The value is appended as it is and not searched again, so a "${" inside a variable's value
      // is not expanded and cannot loop.
      expanded += *value;
      // The loop's own ++i then steps past the closing brace.
      i = close;
    }
    return expanded;
  }

  std::vector<Token> tokens_;
  const VariableLookup& variables_;
  // Index of the next word to read. It only moves forward, except through FromStart().
  std::size_t next_ = 1;  // after the keyword
};

// The length in steps of kGestureStepPixels, rounded up so that none is longer. From (0,0) to
// (30,40) it is 50 pixels, 50 / 4 = 12.5, so 13 steps. Two equal points still get one step, which
// keeps GesturePath from leaving the leg's end out.
int StepsBetween(ScriptPoint a, ScriptPoint b) {
  const double length = std::hypot(b.X - a.X, b.Y - a.Y);
  return std::max(1, static_cast<int>(std::ceil(length / kGestureStepPixels)));
}

// Takes long long because a stroke adds up the steps of all its legs, and that sum may pass the
// range of int.
void CheckGestureSteps(const char* gesture, long long steps) {
  if (steps > kMaxGestureSteps)
    throw SyntaxError{std::string("a ") + gesture + " takes at most " + std::to_string(kMaxGestureSteps) +
                      " steps, got " + std::to_string(steps)};
}

// A path through the corners as a hand would draw it: moves at most
// kGestureStepPixels apart.
void WalkThrough(GestureStatement& gesture, std::vector<ScriptPoint> corners) {
  long long total = 0;
  // Leg k - 1 runs from corner k - 1 to corner k, so Steps ends up one shorter than Corners, as
  // GesturePath expects.
  for (std::size_t k = 1; k < corners.size(); ++k) {
    gesture.Steps.push_back(StepsBetween(corners[k - 1], corners[k]));
    total += gesture.Steps.back();
  }
  CheckGestureSteps("stroke", total);
  gesture.Corners = std::move(corners);
}

StatementBody ParseMouse(Words& words, MouseAction action) {
  MouseStatement mouse;
  mouse.Action = action;
  mouse.At = words.Point();
  // Button words are read for moves alone and must stand before shift and ctrl. After another
  // mouse action, "left" or "right" reaches Keys() and is refused there.
  while (action == MouseAction::Move && !words.Done()) {
    if (words.Take("left")) {
      mouse.Left = true;
    } else if (words.Take("right")) {
      mouse.Right = true;
    } else {
      break;
    }
  }
  mouse.Keys = words.Keys();
  return mouse;
}

StatementBody ParseDrag(Words& words) {
  GestureStatement gesture;
  const ScriptPoint from = words.Point();
  const ScriptPoint to = words.Point();
  // The default for a line without "steps N", which overrides it.
  int steps = StepsBetween(from, to);
  while (!words.Done()) {
    if (words.Take("steps")) {
      steps = words.Int("a number of steps");
      // GesturePath divides by the step count and a leg must reach its end, so zero and negative
      // counts are refused.
      if (steps < 1) throw SyntaxError{"a drag takes one step or more"};
    } else if (words.Take("right")) {
      gesture.Right = true;
    } else {
      break;
    }
  }
  // Checked after the options and not where the default is computed. A drag over 1000000 pixels
  // would take 250000 steps and be refused, yet with "steps 100" it is accepted.
  CheckGestureSteps("drag", steps);
  gesture.Keys = words.Keys();
  gesture.Corners = {from, to};
  gesture.Steps = {steps};
  return gesture;
}

StatementBody ParseStroke(Words& words) {
  GestureStatement gesture;
  std::vector<ScriptPoint> corners;
  if (words.Take("ellipse")) {
    const double cx = words.Bounded("the centre x", "pixel positions");
    const double cy = words.Bounded("the centre y", "pixel positions");
    const double rx = words.Bounded("the radius x", "radii");
    const double ry = words.Bounded("the radius y", "radii");
    int points = kDefaultEllipsePoints;
    if (words.Take("points")) points = words.Int("a number of points");
    // Both limits are checked before the loop below, so a huge count is refused before any corner
    // is stored.
    if (points < 3) throw SyntaxError{"an ellipse takes three points or more"};
    if (points > kMaxEllipsePoints)
      throw SyntaxError{"an ellipse takes at most " + std::to_string(kMaxEllipsePoints) + " points, got " +
                        std::to_string(points)};
    // Counter-clockwise on the screen, ending one point short of the start:
    // the release closes the outline.
    for (int k = 0; k < points; ++k) {
      // With 4 points, centre 100 100 and radii 50 20, the corners are (150,100), (100,80),
      // (50,100) and (100,120). The sine is subtracted because screen y grows downwards.
      const double angle = 2.0 * M_PI * k / points;
      corners.push_back({static_cast<int>(std::lround(cx + rx * std::cos(angle))),
                         static_cast<int>(std::lround(cy - ry * std::sin(angle)))});
    }
  } else {
    while (words.AtInt()) corners.push_back(words.Point());
    if (corners.size() < 2) throw SyntaxError{"expected two stroke points \"X Y\" or more, or an ellipse"};
  }
  gesture.Keys = words.Keys();
  WalkThrough(gesture, std::move(corners));
  return gesture;
}

StatementBody ParseKey(Words& words) {
  const std::string key = words.Word("a key");
  words.End();
  // "space" spares the script a quoted blank, though a quoted single blank works as well through
  // the one-character case.
  if (key == "space") return KeyStatement{' '};
  if (key.size() != 1) throw SyntaxError{"expected one character or \"space\", got " + Quote(key)};
  // The cast keeps bytes above 127 positive where char is signed.
  return KeyStatement{static_cast<unsigned char>(key[0])};
}

StatementBody ParseFile(Words& words, FileAction action) {
  FileStatement file{action, words.Path()};
  words.End();
  return file;
}

// "name=value" pairs, each name at most once, up to the end or to the
// first of the words `until`.
std::map<std::string, std::string> Settings(Words& words, std::initializer_list<std::string_view> names,
                                            std::initializer_list<std::string_view> until = {}) {
  // A sorted map: callers see the settings in order of name, not in the order written, so no
  // setting may depend on its place in the line.
  std::map<std::string, std::string> settings;
  while (!words.Done() &&
         std::none_of(until.begin(), until.end(), [&](std::string_view w) { return words.At(w); })) {
    const std::string word = words.Word("a setting");
    // Only the first "=" splits, so a value may contain more of them. Without any, the name is the
    // whole word and the check below refuses it.
    const std::size_t equals = word.find('=');
    const std::string name = word.substr(0, equals);
    if (equals == std::string::npos || std::find(names.begin(), names.end(), name) == names.end())
      throw SyntaxError{"unknown setting " + Quote(word)};
    // emplace() leaves an existing entry alone and reports false, which is how a repeated name is
    // found.
    if (!settings.emplace(name, word.substr(equals + 1)).second) throw SyntaxError{"twice: " + Quote(name)};
  }
  return settings;
}

double RealSetting(const std::string& name, const std::string& value) {
  const std::optional<double> real = ParseDouble(value);
  if (!real) throw SyntaxError{"expected a number for " + name + ", got " + Quote(value)};
  return *real;
}

bool FlagSetting(const std::string& name, const std::string& value) {
  if (value == "1" || value == "yes") return true;
  if (value == "0" || value == "no") return false;
  throw SyntaxError{"expected yes or no for " + name + ", got " + Quote(value)};
}

// Written RRGGBB as on the web; the dialogs pack red into the low byte.
std::uint32_t ColorSetting(const std::string& value) {
  char* end = nullptr;
  const unsigned long rgb = std::strtoul(value.c_str(), &end, 16);
  if (value.size() != 6 || *end != '\0') throw SyntaxError{"expected a colour RRGGBB, got " + Quote(value)};
  // Swaps the outer bytes and leaves green in place: FF8000 becomes 0x0080FF, with red FF in the
  // low byte.
  return static_cast<std::uint32_t>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

// A number the settings grid takes: positive and at most `largest`.
double PositiveSetting(const std::string& name, const std::string& value, double largest) {
  const double real = RealSetting(name, value);
  // The negated form refuses NaN as well, and the upper bound refuses infinity and whatever the
  // caller's type cannot hold.
  if (!(real > 0.0 && real <= largest))
    throw SyntaxError{name + " takes a positive number, got " + Quote(value)};
  return real;
}

StatementBody ParseSettings(Words& words) {
  // Fields start empty and only those named on the line are set, so "not given" stays distinct
  // from "no" or 0.
  SettingsStatement settings;
  using Flag = std::optional<bool> SettingsStatement::*;
  using Color = std::optional<std::uint32_t> SettingsStatement::*;
  // Maps a name to the field it sets. A name needs an entry both here and in the list passed to
  // Settings() below: missing there it is refused, missing here its value would be dropped.
  constexpr std::pair<std::string_view, Flag> kFlags[] = {
      {"transparent", &SettingsStatement::Transparent}, {"axes", &SettingsStatement::Axes},
      {"clip-plane", &SettingsStatement::ClipPlane},    {"circles", &SettingsStatement::Circles},
      {"conv-points", &SettingsStatement::ConvPoints},  {"edge-in-list", &SettingsStatement::EdgeInList},
      {"objects", &SettingsStatement::Objects},         {"skeleton", &SettingsStatement::Skeleton},
      {"triangles", &SettingsStatement::Triangles},
  };
  constexpr std::pair<std::string_view, Color> kColors[] = {
      {"edge-color", &SettingsStatement::EdgeColor},
      {"edge-points-color", &SettingsStatement::EdgePointsColor},
      {"skeleton-color", &SettingsStatement::SkeletonColor},
      {"conv-points-color", &SettingsStatement::ConvPointsColor},
  };
  for (const auto& [name, value] :
       Settings(words, {"transparent", "axes", "clip-plane", "circles", "conv-points", "edge-in-list",
                        "objects", "skeleton", "triangles", "axis", "edge-color", "edge-points-color",
                        "skeleton-color", "conv-points-color", "cube-size", "view-scale"})) {
    for (const auto& [flagName, flag] : kFlags)
      if (name == flagName) settings.*flag = FlagSetting(name, value);
    for (const auto& [colorName, color] : kColors)
      if (name == colorName) settings.*color = ColorSetting(value);
    if (name == "axis") {
      const std::optional<int> axis = ParseInt(value);
      if (!axis) throw SyntaxError{"expected a whole number for axis, got " + Quote(value)};
      settings.Axis = *axis;
    }
    if (name == "cube-size")
      settings.CubeSize = static_cast<float>(
          PositiveSetting(name, value, static_cast<double>(std::numeric_limits<float>::max())));
    if (name == "view-scale")
      settings.ViewScale = PositiveSetting(name, value, std::numeric_limits<double>::max());
  }
  return settings;
}

StatementBody ParseLod(Words& words) {
  const int position = words.Int("a trackbar position");
  words.End();
  if (position < kLodPositionMin || position > kLodPositionMax)
    throw SyntaxError{"the trackbar runs from " + std::to_string(kLodPositionMin) + " to " +
                      std::to_string(kLodPositionMax) + ", got " + std::to_string(position)};
  return LodStatement{position};
}

// The row of the group parameter dialog bound to `member`.
template <typename T>
InspectorItem& RowOf(const InspectorItemList& rows, T& member) {
  // Rows are matched by the address they are bound to, not by a label. `member` must therefore be
  // the very object the rows were built on, never a copy.
  for (const std::unique_ptr<InspectorItem>& row : rows.Items())
    if (T* const* bound = std::get_if<T*>(&row->Binding()); bound != nullptr && *bound == &member)
      return *row;
  // Not a SyntaxError, so ParseScript does not report it as a mistake in the script: it means that
  // the rows and this parser no longer agree.
  throw std::logic_error("the group parameter dialog has no row for a value");
}

// A number given to the dialog's row, which refuses what lies outside its
// range with the warning the dialog shows. A number past float's range
// would overflow a float row's reading; infinity fails its range the same.
void EnterNumber(InspectorItemList& rows, InspectorItem& row, const std::string& name,
                 const std::string& text, double number) {
  // For alpha=1e39 on a Float row the number exceeds float's largest, about 3.4e38, so "inf" is
  // entered in place of the text; -1e39 becomes "-inf".
  const bool pastFloat = row.Kind() == InspectorKind::Float &&
                         std::abs(number) > static_cast<double>(std::numeric_limits<float>::max());
  const std::string entered = pastFloat ? (number < 0 ? "-inf" : "inf") : text;
  const InspectorCommit commit = rows.CommitItem(row, entered);
  // The row's own warning becomes the error text, with the setting's name in front.
  if (!commit.Accepted) throw SyntaxError{name + ": " + commit.Warning};
}

// Each value given is entered into its row of the dialog; the statement
// takes the values the rows accepted.
StatementBody ParseGroupParameters(Words& words) {
  // The rows are bound to the fields of this object, so it is declared first and outlives them.
  GroupParameterValues values;
  InspectorItemList rows;
  AddGroupParameterRows(rows, values);
  using Real = double GroupParameterValues::*;
  using Given = std::optional<double> GroupParametersStatement::*;
  // Ties a setting's name to the field its row is bound to and to the statement field that
  // receives the result.
  constexpr std::tuple<std::string_view, Real, Given> kReals[] = {
      {"alpha-x", &GroupParameterValues::AlphaX, &GroupParametersStatement::AlphaX},
      {"alpha-y", &GroupParameterValues::AlphaY, &GroupParametersStatement::AlphaY},
      {"beta", &GroupParameterValues::Beta, &GroupParametersStatement::Beta},
      {"sign", &GroupParameterValues::Sign, &GroupParametersStatement::Sign},
      {"s", &GroupParameterValues::S, &GroupParametersStatement::S},
  };
  GroupParametersStatement parameters;
  for (const auto& [name, value] :
       Settings(words, {"alpha-x", "alpha-y", "beta", "sign", "s", "scale", "model", "alpha", "color"})) {
    for (const auto& [realName, member, given] : kReals) {
      if (name != realName) continue;
      EnterNumber(rows, RowOf(rows, values.*member), name, value, RealSetting(name, value));
      // Read back from the bound field and not taken from the parsed text, so the statement holds
      // the number in the form the row stored it.
      parameters.*given = values.*member;
    }
    if (name == "alpha") {
      EnterNumber(rows, RowOf(rows, values.MatAlpha), name, value, RealSetting(name, value));
      parameters.MatAlpha = values.MatAlpha;
    }
    if (name == "model") {
      // Parsed as a whole number first, so a fraction is refused here before the row sees it.
      const std::optional<int> model = ParseInt(value);
      if (!model) throw SyntaxError{"expected a model number, got " + Quote(value)};
      EnterNumber(rows, RowOf(rows, values.Model), name, value, *model);
      parameters.Model = values.Model;
    }
    // Scale and colour do not go through a row; their own parsers decide what is accepted.
    if (name == "scale") parameters.Scale = FlagSetting(name, value);
    if (name == "color") parameters.MatColor = ColorSetting(value);
  }
  return parameters;
}

// The polyline of "sketch X Y X Y ...", up to the end or "fit".
std::vector<Point2D> SketchPoints(Words& words) {
  std::vector<Point2D> points;
  while (!words.Done() && !words.At("fit")) {
    // Tested before the next point is read, so exactly kMaxSketchPoints are allowed and the list
    // never grows beyond that.
    if (points.size() == kMaxSketchPoints)
      throw SyntaxError{"a sketch takes at most " + std::to_string(kMaxSketchPoints) + " points"};
    // x is read into a variable first, so that the two reads happen in the order of the words.
    const double x = words.Bounded("a sketch x", "sketch coordinates");
    points.push_back({x, words.Bounded("a sketch y", "sketch coordinates")});
  }
  if (points.empty()) throw SyntaxError{"expected sketch points \"X Y\""};
  return points;
}

StatementBody ParseProfile(Words& words) {
  ProfileStatement profile;
  // The order on the line is fixed: settings first, then "sketch" with its points, then "fit".
  // Settings() stops in front of either word without taking it.
  for (const auto& [name, value] : Settings(words, {"pieces", "cubic", "values"}, {"sketch", "fit"})) {
    if (name == "cubic") profile.Cubic = FlagSetting(name, value);
    if (name == "pieces") {
      const std::optional<int> pieces = ParseInt(value);
      if (!pieces) throw SyntaxError{"expected a number of pieces, got " + Quote(value)};
      profile.Pieces = *pieces;
    }
    if (name == "values") {
      // Splits at commas. For "1,2" the pieces start at 0 and 2; after the last one start is size
      // + 1, which ends the loop. The "<=" makes an empty piece, as after a trailing comma, go to
      // RealSetting() and not be skipped.
      for (std::size_t start = 0; start <= value.size();) {
        const std::size_t comma = std::min(value.find(',', start), value.size());
        profile.Values.push_back(RealSetting(name, value.substr(start, comma - start)));
        start = comma + 1;
      }
    }
  }
  if (words.Take("sketch")) profile.Sketch = SketchPoints(words);
  // Take() returns whether the word was there, which is exactly the flag.
  profile.Fit = words.Take("fit");
  words.End();
  return profile;
}

StatementBody ParseXYProfile(Words& words) {
  XYProfileStatement profile;
  for (const auto& [name, value] : Settings(words, {"alpha", "beta"}))
    (name == "alpha" ? profile.Alpha : profile.Beta) = RealSetting(name, value);
  return profile;
}

StatementBody ParseHistory(Words& words, bool redo) {
  // Without a number the statement goes one step.
  HistoryStatement history{redo, 1};
  if (!words.Done()) history.Count = words.Int("a number of steps");
  if (history.Count < 1) throw SyntaxError{"expected one step or more"};
  words.End();
  return history;
}

int CommandByName(const std::string& name) {
  // A number counts only if the command table has it; otherwise the text is still tried as a name.
  if (const std::optional<int> id = ParseInt(name); id && IsTableCommand(*id)) return *id;
  if (const std::optional<int> id = FindCommandByName(name)) return *id;
  throw SyntaxError{"unknown command " + Quote(name)};
}

// One member that "expect segment N NAME" can read, with the function that fetches it as a double.
struct NamedSegmentValue {
  std::string_view Name;
  SegmentValue Value;
};
// The lambdas capture nothing, so they convert to the plain function pointers a statement stores.
// Whole-number members are cast, since every expectation compares doubles.
constexpr NamedSegmentValue kSegmentValues[] = {
    {"radius-a", [](const SkeletonSegment& s) { return s.RadiusA; }},
    {"radius-b", [](const SkeletonSegment& s) { return s.RadiusB; }},
    {"alpha-x", [](const SkeletonSegment& s) { return s.AlphaX; }},
    {"alpha-y", [](const SkeletonSegment& s) { return s.AlphaY; }},
    {"beta", [](const SkeletonSegment& s) { return s.Beta; }},
    {"sign", [](const SkeletonSegment& s) { return s.Sign; }},
    {"s", [](const SkeletonSegment& s) { return s.S; }},
    {"model", [](const SkeletonSegment& s) { return static_cast<double>(s.ModelType); }},
    {"group", [](const SkeletonSegment& s) { return static_cast<double>(s.GroupIndex); }},
    {"norm-a", [](const SkeletonSegment& s) { return s.NormA; }},
    {"norm-b", [](const SkeletonSegment& s) { return s.NormB; }},
    {"norm-mid", [](const SkeletonSegment& s) { return s.NormMid; }},
    {"length", [](const SkeletonSegment& s) { return s.SegmentLength; }},
    {"ax", [](const SkeletonSegment& s) { return s.PointA.x; }},
    {"ay", [](const SkeletonSegment& s) { return s.PointA.y; }},
    {"az", [](const SkeletonSegment& s) { return s.PointA.z; }},
    {"bx", [](const SkeletonSegment& s) { return s.PointB.x; }},
    {"by", [](const SkeletonSegment& s) { return s.PointB.y; }},
    {"bz", [](const SkeletonSegment& s) { return s.PointB.z; }},
};

struct NamedJointValue {
  std::string_view Name;
  JointValue Value;
};
// Works like the segment table, for "expect joint N NAME".
constexpr NamedJointValue kJointValues[] = {
    {"x", [](const ConvPoint& j) { return j.Position.x; }},
    {"y", [](const ConvPoint& j) { return j.Position.y; }},
    {"z", [](const ConvPoint& j) { return j.Position.z; }},
    {"radius", [](const ConvPoint& j) { return j.Radius; }},
    {"id", [](const ConvPoint& j) { return static_cast<double>(j.Id); }},
    {"kind", [](const ConvPoint& j) { return static_cast<double>(j.Kind); }},
};

// Subjects that are complete in one word. Those that need an index, a component or a point are
// handled by name in ParseExpect.
constexpr std::pair<std::string_view, Quantity> kCounts[] = {
    {"objects", Quantity::Objects},
    {"groups", Quantity::Groups},
    {"segments", Quantity::Segments},
    {"joints", Quantity::Joints},
    {"vertices", Quantity::Vertices},
    {"triangles", Quantity::Triangles},
    {"stroke-segments", Quantity::StrokeSegments},
    {"undo-steps", Quantity::UndoSteps},
    {"redo-steps", Quantity::RedoSteps},
    {"current-object", Quantity::CurrentObject},
    {"selected-group", Quantity::SelectedGroup},
    {"selected-joint", Quantity::SelectedJoint},
    {"cube-size", Quantity::CubeSize},
    {"cube-bounds", Quantity::CubeBounds},
    {"axis-selector", Quantity::AxisSelector},
    {"view-scale", Quantity::ViewScale},
    {"mode", Quantity::Mode},
};

// An operator must be a word of its own: "expect objects >= 3".
constexpr std::pair<std::string_view, Comparison> kComparisons[] = {
    {"==", Comparison::Equal},     {"!=", Comparison::NotEqual}, {"<", Comparison::Less},
    {"<=", Comparison::LessEqual}, {">", Comparison::Greater},   {">=", Comparison::GreaterEqual},
};

// ParseExpect looks here first, so a name that stood both here and among the counts would always
// be read as a condition.
constexpr std::pair<std::string_view, Condition> kConditions[] = {
    {"message", Condition::Message},
    {"no-message", Condition::NoMessage},
    {"same", Condition::Same},
    {"differs", Condition::Differs},
    {"same-meshes", Condition::SameMeshes},
    {"enabled", Condition::Enabled},
    {"greyed", Condition::Greyed},
    {"checked", Condition::Checked},
    {"unchecked", Condition::Unchecked},
    {"file", Condition::File},
};

// The position in this list is the mode's number, as ModeByName returns it. Reordering it or
// inserting a name changes what "expect mode" compares with.
constexpr std::string_view kModeNames[] = {"rotate-zoom", "translate", "sketch", "bend", "cut", "skeleton"};

template <typename Table>
auto Find(const Table& table, std::string_view name) -> std::optional<decltype(std::begin(table)->second)> {
  // A linear search in which the first match wins, which is enough for these short tables. The
  // return type names the pair's second member directly, so it carries no const or reference.
  for (const auto& [key, value] : table)
    if (key == name) return value;
  return std::nullopt;
}

StatementBody ParseCondition(Words& words, Condition condition) {
  ConditionExpectation expectation{condition, "", 0};
  switch (condition) {
    case Condition::NoMessage:
      break;
    case Condition::Message:
      // Rest() lets a message of several words go unquoted. A message with runs of spaces must be
      // quoted, or it is joined with single ones.
      expectation.Text = words.Rest("a message");
      break;
    case Condition::Same:
    case Condition::Differs:
    case Condition::SameMeshes:
      // Just one word, so a checkpoint name with spaces needs quotes here, as it does in the
      // checkpoint statement.
      expectation.Text = words.Word("a checkpoint name");
      break;
    case Condition::File:
      expectation.Text = words.Path();
      break;
    case Condition::Enabled:
    case Condition::Greyed:
    case Condition::Checked:
    case Condition::Unchecked:
      expectation.Text = words.Rest("a command");
      // Resolved while parsing, so an unknown command fails before the script runs. The name is
      // kept next to the number.
      expectation.CommandId = CommandByName(expectation.Text);
      break;
  }
  // Rest() has already used up the line; this check matters for the conditions that take one word
  // or none.
  words.End();
  return expectation;
}

StatementBody ParseExpect(Words& words) {
  const std::string subject = words.Word("what to expect");
  if (const std::optional<Condition> condition = Find(kConditions, subject))
    return ParseCondition(words, *condition);

  ValueExpectation expectation;
  expectation.Subject = subject;
  if (const std::optional<Quantity> count = Find(kCounts, subject)) {
    expectation.What = *count;
  } else if (subject == "field") {
    expectation.What = Quantity::Field;
    for (double& coordinate : expectation.Point) coordinate = words.Real("a coordinate");
  } else if (subject == "segment" || subject == "joint") {
    // The scene does not exist yet while parsing, so any whole number is accepted here.
    expectation.Index = words.Int("an index");
    const std::string member = words.Word("a member");
    // Rebuilds the subject for messages, for example "segment 2 radius-a".
    expectation.Subject += " " + std::to_string(expectation.Index) + " " + member;
    if (subject == "segment") {
      expectation.What = Quantity::SegmentMember;
      for (const NamedSegmentValue& value : kSegmentValues)
        if (value.Name == member) expectation.OfSegment = value.Value;
    } else {
      expectation.What = Quantity::JointMember;
      for (const NamedJointValue& value : kJointValues)
        if (value.Name == member) expectation.OfJoint = value.Value;
    }
    // Each branch above sets at most its own getter, so both being null means that the name was
    // not found. Past this point exactly one is set.
    if (expectation.OfSegment == nullptr && expectation.OfJoint == nullptr)
      throw SyntaxError{"unknown " + subject + " member " + Quote(member)};
  } else if (subject == "color") {
    expectation.What = Quantity::ColorMember;
    const std::string component = words.Word("r, g, b or a");
    // The position in "rgba" becomes the index: r 0, g 1, b 2, a 3. The length test is needed
    // because find() also accepts longer pieces such as "gb", and an empty word at 0.
    const std::size_t index = std::string_view("rgba").find(component);
    if (component.size() != 1 || index == std::string_view::npos)
      throw SyntaxError{"expected r, g, b or a, got " + Quote(component)};
    expectation.Index = static_cast<int>(index);
    expectation.Subject += " " + component;
  } else {
    throw SyntaxError{"cannot expect " + Quote(subject)};
  }

  const std::string next = words.Word("a value");
  std::string value = next;
  // The operator is optional: if the word is none, it is itself the value and Op keeps its
  // default, Equal. So "expect objects 3" means "== 3".
  if (const std::optional<Comparison> op = Find(kComparisons, next)) {
    expectation.Op = *op;
    value = words.Word("a value");
  }
  // A mode may be given by name or number. "bend" becomes "3" and then takes the same path as any
  // number; an unknown name is left as it is and fails below.
  if (expectation.What == Quantity::Mode) {
    if (const std::optional<int> mode = ModeByName(value)) value = std::to_string(*mode);
  }
  const std::optional<double> number = ParseDouble(value);
  if (!number) throw SyntaxError{"expected a number, got " + Quote(value)};
  expectation.Value = *number;
  words.End();
  return expectation;
}

using KeywordParser = StatementBody (*)(Words& words);

// Matched against the first word of a line, and matched before command names. A command that
// begins with one of these words can be reached only by quoting it.
constexpr std::pair<std::string_view, KeywordParser> kKeywords[] = {
    {"press", [](Words& w) { return ParseMouse(w, MouseAction::Press); }},
    {"release", [](Words& w) { return ParseMouse(w, MouseAction::Release); }},
    {"rpress", [](Words& w) { return ParseMouse(w, MouseAction::RightPress); }},
    {"rrelease", [](Words& w) { return ParseMouse(w, MouseAction::RightRelease); }},
    {"move", [](Words& w) { return ParseMouse(w, MouseAction::Move); }},
    {"drag", ParseDrag},
    {"stroke", ParseStroke},
    {"wheel",
     [](Words& w) -> StatementBody {
       const int delta = w.Int("a wheel delta");
       // Parsers handed the cursor must check for leftovers themselves, as ParseStatement does not
       // do so after them.
       w.End();
       return WheelStatement{delta};
     }},
    {"key", ParseKey},
    {"load", [](Words& w) { return ParseFile(w, FileAction::Load); }},
    {"import", [](Words& w) { return ParseFile(w, FileAction::Import); }},
    {"export-text", [](Words& w) { return ParseFile(w, FileAction::ExportText); }},
    {"export-obj", [](Words& w) { return ParseFile(w, FileAction::ExportObj); }},
    {"save", [](Words& w) { return ParseFile(w, FileAction::Save); }},
    {"fit-mesh", [](Words& w) { return ParseFile(w, FileAction::FitMesh); }},
    {"answer",
     [](Words& w) -> StatementBody {
       // Only the bare word cancels; a quoted "cancel" is a path of that name.
       if (w.Take("cancel")) {
         w.End();
         // An empty optional path is what marks the cancelled dialog.
         return AnswerStatement{};
       }
       AnswerStatement answer{w.Path()};
       w.End();
       return answer;
     }},
    {"undo", [](Words& w) { return ParseHistory(w, false); }},
    {"redo", [](Words& w) { return ParseHistory(w, true); }},
    {"group-parameters", ParseGroupParameters},
    {"settings", ParseSettings},
    {"lod", ParseLod},
    {"profile", ParseProfile},
    {"xy-profile", ParseXYProfile},
    {"checkpoint",
     [](Words& w) -> StatementBody {
       CheckpointStatement checkpoint{w.Word("a checkpoint name")};
       w.End();
       return checkpoint;
     }},
    {"expect", ParseExpect},
};

StatementBody ParseStatement(std::vector<Token> tokens, const VariableLookup& variables) {
  // Read before the tokens are moved into `words` on the next line, which leaves this vector
  // without usable content.
  const bool quoted = tokens.front().Quoted;
  Words words(std::move(tokens), variables);
  if (!quoted) {
    // Once a keyword matches there is no way back: an error in its arguments is reported and the
    // line is not tried as a command.
    if (const std::optional<KeywordParser> parser = Find(kKeywords, words.Keyword())) return (*parser)(words);
  }
  // Any other line names a command.
  words.FromStart();
  const std::string name = words.Rest("a command");
  return CommandStatement{CommandByName(name), name};
}

}  // namespace

// Expands a gesture into one position for the press plus one for each step. It needs at least one
// corner, and exactly one step count fewer than corners, as the parsers build it.
std::vector<ScriptPoint> GesturePath(const GestureStatement& gesture) {
  std::vector<ScriptPoint> path{gesture.Corners.front()};
  for (std::size_t leg = 0; leg < gesture.Steps.size(); ++leg) {
    const ScriptPoint a = gesture.Corners[leg];
    const ScriptPoint b = gesture.Corners[leg + 1];
    const int steps = gesture.Steps[leg];
    for (int k = 1; k <= steps; ++k) {
      // Each position is computed from the leg's start, so rounding errors do not add up. From
      // (0,0) to (10,0) in 3 steps x is 3, 7 and 10; at k == steps t is exactly 1, so the leg ends
      // on its corner and the next one starts there.
      const double t = static_cast<double>(k) / steps;
      path.push_back({static_cast<int>(std::lround(a.X + t * (b.X - a.X))),
                      static_cast<int>(std::lround(a.Y + t * (b.Y - a.Y)))});
    }
  }
  return path;
}

// Names must match exactly, case included; an unknown one gives an empty result and not an error,
// so that ParseExpect can still try the word as a number.
std::optional<int> ModeByName(std::string_view name) {
  const auto found = std::find(std::begin(kModeNames), std::end(kModeNames), name);
  if (found == std::end(kModeNames)) return std::nullopt;
  return static_cast<int>(found - std::begin(kModeNames));
}

std::optional<Script> ParseScript(std::string_view text, const std::string& name,
                                  const VariableLookup& variables, std::string& error) {
  Script script{name, {}};
  int lineNumber = 0;
  text = WithoutByteOrderMark(text);
  // TakeLine() cuts the line off the front of `text`, which is what brings the loop to its end.
  while (!text.empty()) {
    const std::string_view line = TakeLine(text);
    // Counted before anything can skip the line, so blank and comment lines count too and the
    // numbers match those in an editor.
    ++lineNumber;
    try {
      std::vector<Token> tokens = Tokenize(line);
      // Not just a shortcut: ParseStatement reads the first token unchecked.
      if (tokens.empty()) continue;
      // Braces evaluate from left to right, and a throw from ParseStatement happens before
      // push_back, so no half-built statement is added.
      script.Statements.push_back({lineNumber, ParseStatement(std::move(tokens), variables)});
    } catch (const SyntaxError& syntax) {
      // Gives, for example, "demo:3: unterminated string". `error` is written only here, so after
      // a success it still holds whatever the caller had in it.
      error = name + ":" + std::to_string(lineNumber) + ": " + syntax.What;
      return std::nullopt;
    }
  }
  return script;
}

}  // namespace brisel::cli
