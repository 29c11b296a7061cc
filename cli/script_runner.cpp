/*
 * Plays a parsed script against a fresh scene and document, turning each statement into calls on
 * one interaction session and comparing results with what the script expects. RunScript feeds the
 * statements in order to Session::Run, which picks a Do overload by the statement's type. A
 * Failure thrown below it ends the run and becomes one line on stderr and a failure status.
 * Messages shown through ScriptFramework go into a growing list, and two marks into it tell which
 * ones an expectation can still see and which were already sorted. A failure message is held back
 * until the next acting statement or the end, so that an expectation may take it first.
 */
#include "cli/script_runner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <string>

#include "cli/subcommands.h"
#include "core/command_table.h"
#include "document/document_commands.h"
#include "document/drawing_items.h"
#include "document/file_commands.h"
#include "document/interaction_session.h"
#include "document/lod.h"
#include "document/scene_history.h"
#include "editing/group_parameters.h"
#include "editing/profile_curve.h"
#include "editing/profile_editing.h"
#include "implicit/convolution_field.h"

namespace brisel::cli {
namespace {

// Values compared with == and != may differ by rounding in the last digits.
constexpr double kRelativeTolerance = 1e-9;

// Ends the script with status 1, told at the line of the statement that
// failed or at `Line` when that is given.
struct Failure {
  std::string What;
  // Zero means that no line was given; RunScript then reports the statement it was running. A
  // failure reported later than it happened has to carry its own line.
  int Line = 0;
};

// Messages that only inform. Every other message the program shows tells
// that an action did not do its job: a refused outline, "can't find
// starting point", "No Hit, :(", a file that could not be read or written.
constexpr std::string_view kInformingMessages[] = {"Polygonize algorithm takes ", "File saved!"};

// Works by exclusion: a message counts as a failure unless it begins with one of the informing
// texts, so a new informing message has to be added to that list or scripts that show it will
// fail. Only the beginning is compared, so the rest of the text may vary.
bool TellsFailure(const std::string& message) {
  return std::none_of(std::begin(kInformingMessages), std::end(kInformingMessages),
                      [&message](std::string_view informing) { return message.starts_with(informing); });
}

std::string Quote(const std::string& text) { return "'" + text + "'"; }

std::string Number(double value) {
  // Ten significant digits need at most 17 characters, as in -1.234567891e+308, so the buffer
  // holds any double.
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

// The view draws nowhere: its input handlers make no OpenGL calls.
class NullSurface : public GlSurface {
 public:
  void MakeCurrent() override {}
  void ReleaseCurrent() override {}
  void SwapBuffers() override {}
  void RequestRedraw() override {}
  bool HasAccumulationBuffer() const override { return false; }
  // Hands out the one set this surface owns, so the reference is good only while the surface
  // lives.
  SharedGlObjects& SharedObjects() override { return objects_; }

 private:
  SharedGlObjects objects_;
};

// Messages go to stderr and are kept for `expect message`; the file dialogs
// take the answers the script gave, and are cancelled without one.
class ScriptFramework : public Framework {
 public:
  explicit ScriptFramework(bool verbose) : verbose_(verbose) {}

  void ShowMessage(std::string_view text) override {
    // Kept as a copy and not removed again: Session refers to messages by their position, which
    // stays valid because the list only grows.
    Messages.emplace_back(text);
    std::fprintf(stderr, "message: %.*s\n", static_cast<int>(text.size()), text.data());
  }
  std::optional<std::string> ChooseFile(const FileDialogRequest& request) override {
    if (Answers.empty()) {
      if (verbose_) std::fprintf(stderr, "file dialog \"%s\" cancelled\n", request.InitialName.c_str());
      return std::nullopt;
    }
    // Answers are used up in the order the script gave them. An answer can itself be nullopt,
    // which reaches the caller just as the empty queue does, as a cancelled dialog.
    std::optional<std::string> answer = std::move(Answers.front());
    Answers.pop_front();
    return answer;
  }
  void Diagnostic(std::string_view text) override {
    if (verbose_) std::fprintf(stderr, "%.*s", static_cast<int>(text.size()), text.data());
  }

  std::vector<std::string> Messages;
  std::deque<std::optional<std::string>> Answers;

 private:
  bool verbose_;
};

// The tolerance is relative for large expected values and absolute below 1: 2000 accepts a
// difference of 0.000002, while 0.5 accepts 0.000000001. The order comparisons use no tolerance,
// so 5.000000001 passes `== 5` yet fails `<= 5`. A NaN equals nothing and satisfies only NotEqual.
bool Holds(Comparison op, double actual, double expected) {
  const bool equal = std::abs(actual - expected) <= kRelativeTolerance * std::max(1.0, std::abs(expected));
  switch (op) {
    case Comparison::Equal:
      return equal;
    case Comparison::NotEqual:
      return !equal;
    case Comparison::Less:
      return actual < expected;
    case Comparison::LessEqual:
      return actual <= expected;
    case Comparison::Greater:
      return actual > expected;
    case Comparison::GreaterEqual:
      return actual >= expected;
  }
  return false;
}

const char* OperatorText(Comparison op) {
  // Indexed by the enumerator's value, so the texts must stand in the order in which Comparison
  // declares its operators, and a new operator needs its text at the same place.
  constexpr const char* kTexts[] = {"==", "!=", "<", "<=", ">", ">="};
  return kTexts[static_cast<int>(op)];
}

// One document in one window, as the program has it, without the window:
// the program's interaction session driven by the script's statements.
class Session {
 public:
  explicit Session(const ScriptOptions& options)
      : framework_(options.Verbose), session_(scene_, document_, history_, framework_, surface_) {
    // The size is set before any statement runs, since the script gives pointer positions in
    // pixels of this view.
    session_.View().OnSize(options.Width, options.Height);
  }

  // Pending failures are reported before an acting statement can change anything. Then the body
  // runs, then the toolbars, and only then are messages sorted, so that one shown by the toolbar
  // update is charged to this line as well. When the body throws, those last two steps are
  // skipped, since the script ends there. In the catch block a pending failure wins over the new
  // one; that concerns expectations and checkpoints, as an acting statement starts with none
  // pending.
  void Run(const ScriptStatement& statement) {
    if (Acts(statement.Body)) FailAtUnexpectedFailure();
    try {
      // Overload resolution picks the Do for the type the variant holds, so a new statement type
      // does not compile until some Do accepts it.
      std::visit([this](const auto& body) { Do(body); }, statement.Body);
    } catch (const Failure&) {
      // An earlier statement failed first.
      FailAtUnexpectedFailure();
      throw;
    }
    UpdateToolbars();
    NoteFailures(statement.Line);
  }

  // After the last statement, no failure may be left unexpected.
  void Finish() { FailAtUnexpectedFailure(); }

 private:
  // A message that tells a failure fails the script unless an `expect
  // message` takes it before the next statement that acts: only expectations
  // and checkpoints may come between.
  struct ShownFailure {
    // An index rather than a pointer, because the strings may move when the vector grows.
    std::size_t Message;  // its place in the framework's messages
    int Line;
  };

  // Names only the exceptions, so a statement type added later counts as acting until it is listed
  // here.
  static bool Acts(const StatementBody& body) {
    return !std::holds_alternative<ValueExpectation>(body) &&
           !std::holds_alternative<ConditionExpectation>(body) &&
           !std::holds_alternative<CheckpointStatement>(body);
  }

  void NoteFailures(int line) {
    // The mark passes each message once, whether or not it tells a failure, so none is sorted
    // twice. Failures are added in the order shown, which makes the front of unexpected_ the
    // earliest one.
    for (; messagesNoted_ < framework_.Messages.size(); ++messagesNoted_)
      if (TellsFailure(framework_.Messages[messagesNoted_])) unexpected_.push_back({messagesNoted_, line});
  }

  void FailAtUnexpectedFailure() const {
    if (unexpected_.empty()) return;
    const ShownFailure& first = unexpected_.front();
    throw Failure{"failed with the message \"" + framework_.Messages[first.Message] + "\"", first.Line};
  }

  // The failures among the messages from `first` on that begin with `text` are expected.
  void ExpectFailures(std::size_t first, const std::string& text) {
    // The position test leaves alone the failures that an earlier message expectation has already
    // passed over: those stay unexpected and still end the script.
    std::erase_if(unexpected_, [&](const ShownFailure& failure) {
      return failure.Message >= first && framework_.Messages[failure.Message].starts_with(text);
    });
  }

  static InputFlags Flags(const ScriptKeys& keys) { return {keys.Shift, keys.Ctrl}; }
  static MouseButton Button(bool right) { return right ? MouseButton::Right : MouseButton::Left; }

  void Press(bool right, ScriptPoint at, InputFlags flags) {
    last_ = at;
    session_.Press(Button(right), at.X, at.Y, flags);
  }

  void Release(bool right, ScriptPoint at, InputFlags flags) {
    last_ = at;
    session_.Release(Button(right), at.X, at.Y, flags);
  }

  // The buttons held are those pressed and not released, and those named.
  void Move(ScriptPoint at, InputFlags flags, bool left, bool right) {
    last_ = at;
    // The session knows the buttons it saw pressed. The named ones are added to them, so a script
    // can describe a drag without a press before it, and naming none does not let go of a held
    // button.
    session_.Move(at.X, at.Y, flags, session_.LeftHeld() || left, session_.RightHeld() || right);
  }

  void Do(const MouseStatement& mouse) {
    const InputFlags flags = Flags(mouse.Keys);
    switch (mouse.Action) {
      case MouseAction::Press:
      case MouseAction::RightPress:
        Press(mouse.Action == MouseAction::RightPress, mouse.At, flags);
        break;
      case MouseAction::Release:
      case MouseAction::RightRelease:
        Release(mouse.Action == MouseAction::RightRelease, mouse.At, flags);
        break;
      case MouseAction::Move:
        Move(mouse.At, flags, mouse.Left, mouse.Right);
        break;
    }
  }

  void Do(const GestureStatement& gesture) {
    const InputFlags flags = Flags(gesture.Keys);
    // At least one point is needed, as the first and last are read without a test. A path of P0,
    // P1, P2 gives a press at P0, moves to P1 and P2 and a release at P2; a single point gives a
    // press and a release with no move between.
    const std::vector<ScriptPoint> path = GesturePath(gesture);
    Press(gesture.Right, path.front(), flags);
    for (std::size_t k = 1; k < path.size(); ++k) Move(path[k], flags, !gesture.Right, gesture.Right);
    Release(gesture.Right, path.back(), flags);
  }

  void Do(const WheelStatement& wheel) { session_.Wheel(wheel.Delta, last_.X, last_.Y, {}); }

  void Do(const KeyStatement& key) { session_.Key(key.Key); }

  // The toolkit asks for the tools' states whenever the program is idle;
  // one state rule acts on them ("Sketch inner part" ends outside Sketch mode).
  void UpdateToolbars() {
    // The states returned are dropped; the calls are made for what asking changes. Separators are
    // only placeholders in the lists and have no state to ask for.
    for (const std::span<const int> tools : {MainToolbarCommands(), ShapeToolbarCommands()})
      for (const int id : tools)
        if (id != kSeparator) session_.CommandState(id);
  }

  // The framework's Save and Save As, with the name from the script's answer.
  void SaveThroughDialog() {
    FileDialogRequest request;
    request.Save = true;
    request.Filter = kSktFilter;
    // A cancelled dialog saves nothing and is no failure. The outcome of saving is not looked at
    // here, unlike in the save statement, so a failed write can fail the script only through a
    // message.
    if (const std::optional<std::string> path = framework_.ChooseFile(request))
      SaveDocument(*path, scene_, framework_);
  }

  void RunCommand(int id, const std::string& name) {
    // Undo and redo take the road of the history statement, so one with nothing to take back fails
    // with that statement's words and does not reach the greyed test below.
    if (id == kCmdEditUndo || id == kCmdEditRedo) return Do(HistoryStatement{id == kCmdEditRedo, 1});
    // Both tests come before the command is run, so a command that is unknown to the session or
    // greyed is not run at all.
    const std::optional<CommandUiState> state = session_.CommandState(id);
    if (!state) throw Failure{Quote(name) + " needs the desktop program"};
    if (!state->Enabled) throw Failure{Quote(name) + " is greyed"};
    switch (session_.RunCommand(id).Request) {
      case DocumentRequest::Save:
      case DocumentRequest::SaveAs:
        SaveThroughDialog();
        break;
      case DocumentRequest::Close:
        throw Failure{Quote(name) + " needs the desktop program"};
      case DocumentRequest::None:
        break;
    }
  }

  // A file read into the document, as one step; its outcome.
  template <typename Read>
  auto Step(Read read) {
    // The result leaves the callback through this variable, so the type that `read` returns must
    // be default constructible and assignable.
    decltype(read()) outcome{};
    session_.RunAsStep([&] { outcome = read(); });
    return outcome;
  }

  void Do(const CommandStatement& command) { RunCommand(command.Id, command.Name); }

  // Runs a command with the statement's path as the answer to its dialog.
  void RunWithAnswer(int id, const std::string& path) {
    // The queue is counted before the path is added, to tell afterwards whether it was used. From
    // an empty queue the count goes from 0 to 1; a command that opens its dialog brings it back to
    // 0 and nothing is removed, while one that asked nothing leaves 1 and the loop takes the path
    // away, so that it cannot answer a later dialog.
    const std::size_t queued = framework_.Answers.size();
    framework_.Answers.push_back(path);
    RunCommand(id, PromptOf(id).ToolTip.empty() ? std::to_string(id) : std::string(PromptOf(id).ToolTip));
    // A command that asked nothing leaves the answer to nobody.
    while (framework_.Answers.size() > queued) framework_.Answers.pop_back();
  }

  // Turns a bad outcome into a Failure at once. Unlike a message that tells a failure, it cannot
  // be taken by a following `expect message`, because the script ends at this statement.
  static void Expect(OpenOutcome outcome, const std::string& path) {
    if (outcome != OpenOutcome::Opened) throw Failure{"cannot load " + Quote(path)};
  }
  static void Expect(SaveOutcome outcome, const std::string& path) {
    if (outcome != SaveOutcome::Saved) throw Failure{"cannot write " + Quote(path)};
  }

  // Loading, importing and exporting are what the commands' dialogs lead to,
  // given the statement's path; each that changes the model is one step.
  void Do(const FileStatement& file) {
    switch (file.Action) {
      case FileAction::Load:
        Expect(Step([&] { return OpenDocument(file.Path, scene_, document_, framework_); }), file.Path);
        break;
      case FileAction::Import:
        Expect(Step([&] { return ImportTextFile(file.Path, scene_, document_, framework_); }), file.Path);
        break;
      case FileAction::ExportText:
        Expect(ExportTextFile(file.Path, scene_, framework_), file.Path);
        break;
      case FileAction::ExportObj:
        Expect(ExportObjFile(file.Path, scene_, framework_), file.Path);
        break;
      case FileAction::Save:
        Expect(SaveDocument(file.Path, scene_, framework_), file.Path);
        break;
      case FileAction::FitMesh:
        // Fitting tells an unreadable file to the diagnostics only.
        if (!std::filesystem::is_regular_file(file.Path)) throw Failure{"cannot read " + Quote(file.Path)};
        RunWithAnswer(kCmdFitMesh, file.Path);
        break;
    }
  }

  void Do(const AnswerStatement& answer) { framework_.Answers.push_back(answer.Path); }

  void Do(const HistoryStatement& history) {
    // Stops at the first step that cannot be taken, and the steps before it stay taken. With two
    // steps recorded, a count of 3 undoes both and fails in the third round with "nothing to
    // undo".
    for (int k = 0; k < history.Count; ++k) {
      if (session_.ButtonHeld()) throw Failure{"a mouse button is still held"};
      const bool done = history.Redo ? session_.Redo() : session_.Undo();
      if (!done) throw Failure{history.Redo ? "nothing to redo" : "nothing to undo"};
    }
  }

  void Do(const GroupParametersStatement& given) {
    // Starts from the values the dialog would show for the selection and replaces only those the
    // statement gives; the others are applied again as they were. With no values to start from,
    // the statement fails before it changes anything.
    std::optional<GroupParameterValues> values = GroupParameterDialogValues(scene_, document_.Selection);
    if (!values) throw Failure{"group-parameters: the selected group has no segment to show"};
    values->AlphaX = given.AlphaX.value_or(values->AlphaX);
    values->AlphaY = given.AlphaY.value_or(values->AlphaY);
    values->Beta = given.Beta.value_or(values->Beta);
    values->Sign = given.Sign.value_or(values->Sign);
    values->S = given.S.value_or(values->S);
    values->Scale = given.Scale.value_or(values->Scale);
    values->Model = given.Model.value_or(values->Model);
    values->MatAlpha = given.MatAlpha.value_or(values->MatAlpha);
    values->MatColor = given.MatColor.value_or(values->MatColor);
    session_.RunAsStep([&] { ApplyGroupParameters(scene_, document_.Selection, *values); });
  }

  void Do(const SettingsStatement& given) {
    DrawingItemsValues values = DrawingItemsDialogValues(scene_, document_);
    values.Transparent = given.Transparent.value_or(values.Transparent);
    values.Axes = given.Axes.value_or(values.Axes);
    values.ClipPlane = given.ClipPlane.value_or(values.ClipPlane);
    values.Circles = given.Circles.value_or(values.Circles);
    values.ConvPoints = given.ConvPoints.value_or(values.ConvPoints);
    values.EdgeInList = given.EdgeInList.value_or(values.EdgeInList);
    values.Objects = given.Objects.value_or(values.Objects);
    values.Skeleton = given.Skeleton.value_or(values.Skeleton);
    values.Triangles = given.Triangles.value_or(values.Triangles);
    values.Axis = given.Axis.value_or(values.Axis);
    // Listed in the order of values.Colors, because the loop pairs the two by index. The loop runs
    // over values.Colors, so this array needs at least as many entries.
    const std::optional<std::uint32_t> colors[] = {given.EdgeColor, given.EdgePointsColor,
                                                   given.SkeletonColor, given.ConvPointsColor};
    for (std::size_t k = 0; k < values.Colors.size(); ++k)
      values.Colors[k] = colors[k].value_or(values.Colors[k]);
    values.CubeSize = given.CubeSize.value_or(values.CubeSize);
    values.ViewScale = given.ViewScale.value_or(values.ViewScale);
    session_.RunAsStep([&] { ApplyDrawingItems(values, scene_, document_); });
  }

  void Do(const LodStatement& lod) { RunLevelOfDetail(lod.Position, session_); }

  void Do(const ProfileStatement& given) {
    std::optional<ProfileCurveValues> curve = ProfileDialogValues(scene_, document_.Selection);
    if (!curve) throw Failure{"profile: no group is selected"};
    // A setting that is not given means the curve's present one. A statement that repeats the
    // present piece count and kind therefore causes no reset and keeps the curve's values.
    const int pieces = given.Pieces.value_or(curve->PieceCount);
    const bool cubic = given.Cubic.value_or(curve->Cubic);
    if (pieces != curve->PieceCount || cubic != curve->Cubic) {
      // As the dialog's slider and "3" do: the circle, the polyline kept.
      curve->Cubic = cubic;
      ResetCurve(*curve, pieces);
    }
    // Comes after the possible reset, so the count is checked against the requested pieces and
    // kind, not those the group had before, and the reset cannot replace the given values.
    if (!given.Values.empty()) {
      if (given.Values.size() != curve->Values.size())
        throw Failure{"profile: values= takes " + std::to_string(curve->Values.size()) + " numbers for " +
                      std::to_string(curve->PieceCount) + (curve->Cubic ? " cubic" : " quadratic") +
                      " pieces"};
      curve->Values = given.Values;
    }
    if (!given.Sketch.empty()) curve->Polyline = given.Sketch;
    // Fitting follows the assignment of the polyline, so it works on the sketch given in the same
    // statement.
    if (given.Fit) FitCurveToPolyline(*curve);
    session_.RunAsStep([&] { ApplyGroupProfile(scene_, document_.Selection, *curve); });
  }

  void Do(const XYProfileStatement& given) {
    std::optional<XYProfileValues> values = XYProfileDialogValues(scene_, document_.Selection);
    if (!values) throw Failure{"xy-profile: the selected group has no segment to show"};
    values->Alpha = given.Alpha.value_or(values->Alpha);
    values->Beta = given.Beta.value_or(values->Beta);
    session_.RunAsStep([&] { ApplyXYProfile(scene_, document_.Selection, *values); });
  }

  void Do(const CheckpointStatement& checkpoint) {
    // A repeated name replaces the earlier snapshot, so later comparisons refer to the latest one.
    checkpoints_.insert_or_assign(checkpoint.Name, SceneSnapshot::Take(scene_));
  }

  const ModelObject& Current(const std::string& subject) const {
    if (scene_.CurrentObject == nullptr) throw Failure{"expect " + subject + ": there is no current object"};
    return *scene_.CurrentObject;
  }

  template <typename T>
  static const T& Element(const std::vector<T>& list, int index, const std::string& subject) {
    // The sign is tested first, so the cast sees only numbers it can keep. With 3 elements the
    // indices 0 to 2 are accepted, and 3 fails with "there are 3".
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
      throw Failure{"expect " + subject + ": there are " + std::to_string(list.size())};
    return list[static_cast<std::size_t>(index)];
  }

  // The current object's place in the scene, -1 for none.
  double CurrentPosition() const {
    // Compared by address, not by content, so that two objects with equal contents are told apart.
    const auto found =
        std::find_if(scene_.ObjectList.begin(), scene_.ObjectList.end(),
                     [this](const ModelObject& object) { return &object == scene_.CurrentObject; });
    return found == scene_.ObjectList.end()
               ? -1.0
               : static_cast<double>(std::distance(scene_.ObjectList.begin(), found));
  }

  // Brings each quantity to a double so that Holds can compare them all alike. Quantities of the
  // current object go through Current and fail the script when there is none. A segment's or
  // joint's member is read through the callable that the expectation carries, after Element has
  // checked the index.
  double Measure(const ValueExpectation& e) const {
    const auto count = [](std::size_t n) { return static_cast<double>(n); };
    switch (e.What) {
      case Quantity::Objects:
        return count(scene_.ObjectList.size());
      case Quantity::Groups:
        return count(Current(e.Subject).Groups.size());
      case Quantity::Segments:
        return count(Current(e.Subject).Segments.size());
      case Quantity::Joints:
        return count(Current(e.Subject).Joints.size());
      case Quantity::Vertices:
        return count(Current(e.Subject).Mesh.Vertices.size());
      case Quantity::Triangles:
        return count(Current(e.Subject).Mesh.Indices.size() / 3);
      case Quantity::StrokeSegments:
        return count(document_.Sketch.StrokeSegments.size());
      case Quantity::UndoSteps:
        return count(history_.UndoCount());
      case Quantity::RedoSteps:
        return count(history_.RedoCount());
      case Quantity::CurrentObject:
        return CurrentPosition();
      case Quantity::SelectedGroup:
        return document_.Selection.SelectedGroup;
      case Quantity::SelectedJoint:
        return document_.Selection.SelectedJoint;
      case Quantity::CubeSize:
        return scene_.CubeSize;
      case Quantity::CubeBounds:
        return scene_.CubeBounds;
      case Quantity::AxisSelector:
        return document_.Selection.AxisSelector;
      case Quantity::ViewScale:
        return document_.Camera.ViewScale;
      case Quantity::Mode:
        return static_cast<int>(session_.View().Mode());
      case Quantity::Field:
        return FullField(Current(e.Subject), e.Point[0], e.Point[1], e.Point[2]);
      case Quantity::SegmentMember:
        return e.OfSegment(Element(Current(e.Subject).Segments, e.Index, e.Subject));
      case Quantity::JointMember:
        return e.OfJoint(Element(Current(e.Subject).Joints, e.Index, e.Subject));
      case Quantity::ColorMember:
        return Current(e.Subject).Color[static_cast<std::size_t>(e.Index)];
    }
    return 0.0;
  }

  void Do(const ValueExpectation& expectation) {
    const double actual = Measure(expectation);
    if (!Holds(expectation.Op, actual, expectation.Value))
      throw Failure{"expected " + expectation.Subject + " " + OperatorText(expectation.Op) + " " +
                    Number(expectation.Value) + ", but it is " + Number(actual)};
  }

  const SceneSnapshot& Checkpoint(const std::string& name) const {
    const auto found = checkpoints_.find(name);
    if (found == checkpoints_.end()) throw Failure{"no checkpoint " + Quote(name)};
    return found->second;
  }

  // The messages since the last message expectation.
  std::vector<std::string> NewMessages() {
    // The mark moves to the end on each call, even when the expectation then fails, so a message
    // is offered to one expectation only. With 5 messages of which 3 were seen, the last 2 are
    // returned, and the next call returns none until another is shown.
    std::vector<std::string> fresh(framework_.Messages.begin() + static_cast<std::ptrdiff_t>(messagesSeen_),
                                   framework_.Messages.end());
    messagesSeen_ = framework_.Messages.size();
    return fresh;
  }

  void Do(const ConditionExpectation& e) {
    switch (e.What) {
      case Condition::Message: {
        // Must come before NewMessages, which moves messagesSeen_ to the end: after that no
        // failure would lie in the range, and the one just expected would still end the script.
        ExpectFailures(messagesSeen_, e.Text);
        const std::vector<std::string> fresh = NewMessages();
        if (std::none_of(fresh.begin(), fresh.end(),
                         [&e](const std::string& message) { return message.starts_with(e.Text); }))
          throw Failure{
              "expected the message \"" + e.Text + "\"" +
              (fresh.empty() ? ", but none was shown" : ", but the last was \"" + fresh.back() + "\"")};
        return;
      }
      case Condition::NoMessage: {
        // Informing messages count here too: a "File saved!" since the last message expectation
        // makes this one fail.
        const std::vector<std::string> fresh = NewMessages();
        if (!fresh.empty()) throw Failure{"expected no message, but \"" + fresh.back() + "\" was shown"};
        return;
      }
      case Condition::Same:
        if (!Checkpoint(e.Text).Matches(scene_))
          throw Failure{"the scene is not as at checkpoint " + Quote(e.Text)};
        return;
      case Condition::Differs:
        if (Checkpoint(e.Text).Matches(scene_))
          throw Failure{"the scene is still as at checkpoint " + Quote(e.Text)};
        return;
      case Condition::SameMeshes:
        if (!Checkpoint(e.Text).MeshesMatch(scene_))
          throw Failure{"the meshes are not as at checkpoint " + Quote(e.Text)};
        return;
      case Condition::File:
        // This overload reports a missing file through `error` instead of throwing, and then
        // returns the largest value rather than 0, so both tests are needed. An empty file counts
        // as not written.
        if (std::error_code error; std::filesystem::file_size(e.Text, error) == 0 || error)
          throw Failure{"expected a written file " + Quote(e.Text)};
        return;
      case Condition::Enabled:
      case Condition::Greyed:
      case Condition::Checked:
      case Condition::Unchecked: {
        const std::optional<CommandUiState> state = session_.CommandState(e.CommandId);
        // A command without a state counts as greyed and unchecked, so those two expectations hold
        // for it and the opposite two fail.
        const bool enabled = state && state->Enabled;
        const bool checked = state && state->Checked;
        const bool holds = e.What == Condition::Enabled   ? enabled
                           : e.What == Condition::Greyed  ? !enabled
                           : e.What == Condition::Checked ? checked
                                                          : !checked;
        if (!holds)
          throw Failure{Quote(e.Text) + " is " + (enabled ? "enabled" : "greyed") + " and " +
                        (checked ? "checked" : "unchecked")};
        return;
      }
    }
  }

  // The order of these members matters: session_ is built from the five above it, so they must be
  // constructed before it and destroyed after it.
  Scene scene_;
  DocumentState document_;
  ScriptFramework framework_;
  NullSurface surface_;
  SceneHistory history_;
  InteractionSession session_;
  // The pointer's last position, set by Press, Release and Move and read by the wheel statement,
  // which names no place of its own.
  ScriptPoint last_;
  std::map<std::string, SceneSnapshot> checkpoints_;
  // Two separate marks into the framework's messages: this one moves only with message
  // expectations, while messagesNoted_ moves after each statement that ran through. One mark for
  // both would hide messages from the expectations.
  std::size_t messagesSeen_ = 0;
  std::size_t messagesNoted_ = 0;
  std::vector<ShownFailure> unexpected_;
};

}  // namespace

int RunScript(const Script& script, const ScriptOptions& options) {
  Session session(options);
  // Declared outside the try block so that the handler can still name the statement that was
  // running when a Failure without a line arrives.
  int line = 0;
  try {
    for (const ScriptStatement& statement : script.Statements) {
      line = statement.Line;
      if (options.Verbose) std::fprintf(stderr, "%s:%d\n", script.Name.c_str(), line);
      session.Run(statement);
    }
    session.Finish();
  } catch (const Failure& failure) {
    std::fprintf(stderr, "%s:%d: %s\n", script.Name.c_str(), failure.Line != 0 ? failure.Line : line,
                 failure.What.c_str());
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace brisel::cli
