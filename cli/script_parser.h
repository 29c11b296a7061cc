#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/scene_records.h"

namespace brisel::cli {

// The line-oriented language of `brisel-cli run`: one statement per line,
// "#" starts a comment outside double quotes. See the README's "Scripts".

struct ScriptPoint {
  int X = 0;
  int Y = 0;
};

struct ScriptKeys {
  bool Shift = false;
  bool Ctrl = false;
};

// press, release, rpress, rrelease, move.
enum class MouseAction { Press, Release, RightPress, RightRelease, Move };
struct MouseStatement {
  MouseAction Action = MouseAction::Move;
  ScriptPoint At;
  ScriptKeys Keys;
  bool Left = false;  // move: buttons named on the line, besides those held
  bool Right = false;
};

// What one statement may ask for, so that no script makes the program
// allocate without end or overflow its pixel arithmetic.
inline constexpr int kMaxPixel = 1000000;        // |X| and |Y| of pixel positions, ellipse radii
inline constexpr int kMaxGestureSteps = 100000;  // mouse moves of one drag or stroke
inline constexpr int kMaxEllipsePoints = 100000;

// drag and stroke: a press at the first corner, then along every leg its
// steps as mouse moves, the last at the leg's end corner, and the release at
// the last corner. The moves are made as the statement runs, so a script
// takes memory in proportion to its text.
struct GestureStatement {
  std::vector<ScriptPoint> Corners;
  std::vector<int> Steps;  // of each leg, Corners.size() - 1 of them
  ScriptKeys Keys;
  bool Right = false;
};

// The pixel positions a gesture passes, from the press to the release.
std::vector<ScriptPoint> GesturePath(const GestureStatement& gesture);

struct WheelStatement {
  int Delta = 0;
};

struct KeyStatement {
  int Key = 0;
};

// A command of the command table, by name or number.
struct CommandStatement {
  int Id = 0;
  std::string Name;
};

// Statements that name a file; the file dialogs the commands ask are
// answered with it.
enum class FileAction { Load, Import, ExportText, ExportObj, Save, FitMesh };
struct FileStatement {
  FileAction Action = FileAction::Load;
  std::string Path;
};

// The answer to the next file dialog: a path, or none to cancel it.
struct AnswerStatement {
  std::optional<std::string> Path;
};

struct HistoryStatement {
  bool Redo = false;
  int Count = 1;
};

// The OK of a dialog with the values given; what is not given keeps the
// value the dialog opens with.
struct GroupParametersStatement {
  std::optional<double> AlphaX, AlphaY, Beta, Sign, S;
  std::optional<bool> Scale;
  std::optional<int> Model;
  std::optional<float> MatAlpha;
  std::optional<std::uint32_t> MatColor;  // the dialog's packed RGB
};
struct SettingsStatement {  // the Drawing Items dialog
  std::optional<bool> Transparent, Axes, ClipPlane, Circles, ConvPoints, EdgeInList, Objects, Skeleton,
      Triangles;
  std::optional<int> Axis;
  std::optional<std::uint32_t> EdgeColor, EdgePointsColor, SkeletonColor, ConvPointsColor;
  std::optional<float> CubeSize;
  std::optional<double> ViewScale;
};
struct LodStatement {  // the level-of-detail dialog at a trackbar position
  int Position = 0;
};
inline constexpr int kMaxSketchPoints = 100000;  // of a profile sketch
struct ProfileStatement {
  std::optional<int> Pieces;
  std::optional<bool> Cubic;
  std::vector<double> Values;   // empty: the circle, unless neither changes
  std::vector<Point2D> Sketch;  // in the curve control's units; empty: the stored polyline
  bool Fit = false;             // the curve fitted to the polyline ("P->C")
};
struct XYProfileStatement {
  std::optional<double> Alpha, Beta;
};

struct CheckpointStatement {
  std::string Name;
};

enum class Comparison { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

// expect SUBJECT [OP] VALUE: counts and values of the scene, the current
// object, the document, the view and the history.
enum class Quantity {
  Objects,
  Groups,
  Segments,
  Joints,
  Vertices,
  Triangles,
  StrokeSegments,
  UndoSteps,
  RedoSteps,
  CurrentObject,  // its place in the scene, -1 for none
  SelectedGroup,
  SelectedJoint,
  CubeSize,
  CubeBounds,
  AxisSelector,
  ViewScale,
  Mode,
  Field,          // the full field of the current object at a point
  SegmentMember,  // a member of the current object's segment Index
  JointMember,    // a member of the current object's joint Index
  ColorMember,    // a component of the current object's colour
};
using SegmentValue = double (*)(const SkeletonSegment& segment);
using JointValue = double (*)(const ConvPoint& joint);
struct ValueExpectation {
  Quantity What = Quantity::Objects;
  std::string Subject;  // as written, for messages
  int Index = 0;        // segment, joint or colour component
  SegmentValue OfSegment = nullptr;
  JointValue OfJoint = nullptr;
  double Point[3] = {0.0, 0.0, 0.0};
  Comparison Op = Comparison::Equal;
  double Value = 0.0;
};

// expect CONDITION: a message shown since the last message expectation
// (it begins with the text), none shown, the scene as at a checkpoint or
// not, the objects' meshes as at a checkpoint, a command's state, a written
// file.
enum class Condition {
  Message,
  NoMessage,
  Same,
  Differs,
  SameMeshes,
  Enabled,
  Greyed,
  Checked,
  Unchecked,
  File
};
struct ConditionExpectation {
  Condition What = Condition::Message;
  std::string Text;  // message, checkpoint, command name or path
  int CommandId = 0;
};

using StatementBody =
    std::variant<MouseStatement, GestureStatement, WheelStatement, KeyStatement, CommandStatement,
                 FileStatement, AnswerStatement, HistoryStatement, GroupParametersStatement,
                 SettingsStatement, LodStatement, ProfileStatement, XYProfileStatement, CheckpointStatement,
                 ValueExpectation, ConditionExpectation>;

struct ScriptStatement {
  int Line = 0;
  StatementBody Body;
};

struct Script {
  std::string Name;  // for messages: "name:line: ..."
  std::vector<ScriptStatement> Statements;
};

// Where names in paths come from: "${NAME}" is replaced by the variable's
// value, SCRIPT_DIR being the script's own folder.
using VariableLookup = std::function<std::optional<std::string>(const std::string& name)>;

// Reads the whole script before anything runs; on the first syntax error the
// result is none and `error` says "name:line: what". A leading byte-order
// mark is skipped; LF, CRLF and CR all end a line.
std::optional<Script> ParseScript(std::string_view text, const std::string& name,
                                  const VariableLookup& variables, std::string& error);

// The modes `expect mode` names: rotate-zoom, translate, sketch, bend, cut, skeleton.
std::optional<int> ModeByName(std::string_view name);

}  // namespace brisel::cli
