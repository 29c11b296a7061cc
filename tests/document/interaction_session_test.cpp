// The interaction session as both shells drive it: gestures, keys and
// commands as undo steps, the command states, and undo across a gesture.
#include "document/interaction_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/gesture_paths.h"
#include "support/recording_framework.h"
#include "support/recording_surface.h"

namespace brisel {
namespace {

constexpr InputFlags kNoKeys{};

class InteractionSessionTest : public ::testing::Test {
 protected:
  // The view gets its size before any gesture, since the sketch is given in pixels of a 600 x 600
  // view.
  void SetUp() override { session.View().OnSize(600, 600); }

  // A closed ellipse outline round the view's centre, pressed at its first
  // point and released at its last.
  void SketchEllipse(bool release = true) {
    // The first pixel goes to Press, so the moves start at index 1. With release set to false the
    // gesture is left hanging, and the caller must send the Release itself to close the undo step.
    const std::vector<testing::Pixel> outline = testing::SessionEllipse();
    session.Press(MouseButton::Left, outline.front().X, outline.front().Y, kNoKeys);
    for (std::size_t i = 1; i < outline.size(); ++i)
      session.Move(outline[i].X, outline[i].Y, kNoKeys, true, false);
    if (release)
      session.Release(MouseButton::Left, testing::kSessionEllipseRelease.X, testing::kSessionEllipseRelease.Y,
                      kNoKeys);
  }

  Scene scene;
  DocumentState document;
  SceneHistory history;
  testing::RecordingFramework framework;
  testing::RecordingSurface surface;
  // Declared last because it is built from the five members above. It is also destroyed first, and
  // ending it can still close an open step in history, so history has to be alive at that point.
  InteractionSession session{scene, document, history, framework, surface};
};

TEST_F(InteractionSessionTest, AGestureFromPressToReleaseIsOneStep) {
  SketchEllipse(false);
  EXPECT_TRUE(history.StepOpen());
  EXPECT_FALSE(session.CommandState(kCmdEditUndo)->Enabled);  // greyed during the gesture
  session.Release(MouseButton::Left, testing::kSessionEllipseRelease.X, testing::kSessionEllipseRelease.Y,
                  kNoKeys);
  ASSERT_EQ(1u, scene.ObjectList.size());
  EXPECT_FALSE(history.StepOpen());
  // The press, the moves and the release together count once, however many moves the outline has.
  EXPECT_EQ(1u, history.UndoCount());
  EXPECT_TRUE(session.CommandState(kCmdEditUndo)->Enabled);
}

TEST_F(InteractionSessionTest, MovesWithoutAButtonAndCameraInputMakeNoStep) {
  // The two false arguments say that neither the left nor the right button is held.
  session.Move(10, 10, kNoKeys, false, false);
  session.Wheel(120, 10, 10, kNoKeys);
  session.Key('z');
  EXPECT_FALSE(history.StepOpen());
  EXPECT_EQ(0u, history.UndoCount());
}

TEST_F(InteractionSessionTest, UndoAndRedoRestoreTheSceneAndAskForNewLists) {
  SketchEllipse();
  int told = 0;
  session.SetHistoryRestoredListener([&told] { ++told; });
  // Cleared by hand so that the true checked below can only come from the undo.
  document.Display.RebuildDisplayLists = false;
  EXPECT_TRUE(session.RunCommand(kCmdEditUndo).Handled);
  EXPECT_TRUE(scene.ObjectList.empty());
  EXPECT_TRUE(document.Display.RebuildDisplayLists);
  EXPECT_EQ(1, told);
  // The listener is not told about an undo that had nothing to do: the count is 1 before it and
  // reaches 2 only with the redo.
  EXPECT_FALSE(session.Undo());  // nothing left to undo
  EXPECT_TRUE(session.Redo());
  EXPECT_EQ(1u, scene.ObjectList.size());
  EXPECT_EQ(2, told);
}

TEST_F(InteractionSessionTest, CommandsAreStepsAndTheirRequestsGoToTheShell) {
  SketchEllipse();
  // The sketch was the first step and the mirror is the second; it adds a group to the current
  // object.
  session.RunCommand(kCmdMirror);  // the document's command, after the view had none
  EXPECT_EQ(2u, history.UndoCount());
  EXPECT_EQ(2u, scene.CurrentObject->Groups.size());

  struct Case {
    int Id;
    DocumentRequest Request;
  };
  // Closing and saving are handed back as requests for the shell to carry out, and Handled is true
  // all the same. kCmdRotateZoom is dealt with inside the session, so its request is None.
  for (const Case c :
       {Case{kCmdFileClose, DocumentRequest::Close}, Case{kCmdFileSave, DocumentRequest::Save},
        Case{kCmdFileSaveAs, DocumentRequest::SaveAs}, Case{kCmdRotateZoom, DocumentRequest::None}}) {
    const SessionCommandResult result = session.RunCommand(c.Id);
    EXPECT_TRUE(result.Handled) << c.Id;
    EXPECT_EQ(c.Request, result.Request) << c.Id;
  }
  EXPECT_EQ(2u, history.UndoCount());  // none of them changed the scene
}

TEST_F(InteractionSessionTest, ShellCommandsAndGreyedCommandsDoNotRun) {
  // An empty state means the command is not the session's and belongs to the shell, whereas a
  // greyed one has a state with Enabled false. RunCommand reports both as not handled, so callers
  // need to look at the state to tell them apart.
  EXPECT_FALSE(session.CommandState(kCmdAbout).has_value());
  EXPECT_FALSE(session.RunCommand(kCmdAbout).Handled);
  EXPECT_FALSE(session.CommandState(kCmdEditRedo)->Enabled);
  EXPECT_FALSE(session.RunCommand(kCmdEditRedo).Handled);
}

TEST_F(InteractionSessionTest, AShellStepIsOneStepAndTellsWhatTheViewHadToSay) {
  // The notice is left with the view while the step runs. By the time RunAsStep returns it has
  // been passed to the framework and taken out of the queue, so it cannot be shown twice.
  session.RunAsStep([&] {
    scene.AppendObject();
    session.View().PendingNotices().Message("said on the way");
  });
  EXPECT_EQ(1u, history.UndoCount());
  EXPECT_EQ(framework.Messages, std::vector<std::string>{"said on the way"});
  EXPECT_TRUE(session.View().PendingNotices().Empty());
}

// Does without the fixture because the session has to end before history does, so that history can
// be examined afterwards.
TEST(InteractionSessionLifetime, AGestureCutShortByTheWindowGoingLeavesNoStepOpen) {
  Scene scene;
  DocumentState document;
  SceneHistory history;
  testing::RecordingFramework framework;
  testing::RecordingSurface surface;
  {
    InteractionSession session(scene, document, history, framework, surface);
    // A press without its release opens a step; only the end of the scope is left to close it.
    session.Press(MouseButton::Right, 5, 5, kNoKeys);
    EXPECT_TRUE(history.StepOpen());
  }
  EXPECT_FALSE(history.StepOpen());
}

}  // namespace
}  // namespace brisel
