// The modified mark and the question whether to save, in the real program:
// every road that would close, quit or replace a changed scene asks first,
// and windows closing beside others leave the scene to them. Needs a display
// (Xvfb in CI).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "app/cfolvenrix_app.h"
#include "app/cfolvenrix_doc.h"
#include "app/child_frame.h"
#include "app/document_manager.h"
#include "app/main_frame.h"
#include "app/view_canvas.h"
#include "app/wx_framework.h"
#include "app_harness.h"
#include "core/command_ids.h"
#include "support/temp_folder.h"

namespace brisel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs the program with the save question answered by saveAnswer and the text of each question
// kept in questions. The usual course is OpenCopy, then Change for a modified scene, then
// saveAnswer, which must be set before the command that asks. Comparing the file at path with
// original afterwards tells whether it was saved; as path is a copy, the example itself is not
// written to.
class SavePromptTest : public testing::DesktopTest {
 protected:
  // A copy of the example opened as the one document, in front.
  void OpenCopy(const char* example) {
    path = folder.File(example);
    std::filesystem::copy_file(std::string(BRISEL_EXAMPLES "/") + example, path);
    // The document open at the start is closed first, so that the copy is the sole one and closing
    // it later closes the last document on the scene. child belongs to the closed document until
    // it is set again below.
    ASSERT_TRUE(app->Documents()->CloseDocument(child->Document()));
    testing::ProcessEvents();
    ASSERT_NE(app->Documents()->OpenDocumentFile(path), nullptr);
    testing::ProcessEvents();
    child = frame->ActiveChildFrame();
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(app->Documents()->Documents().size(), 1u);
    ASSERT_FALSE(TheScene().ObjectList.empty());
    original = testing::ReadFile(path);
  }

  // An edit as the menu makes it: one step of the history.
  void Change() {
    // Needs a current object, as OpenCopy provides. RunCommand returning true does not show that
    // the scene changed, so the group count is checked as well.
    const std::size_t groups = TheScene().CurrentObject->Groups.size();
    ASSERT_TRUE(frame->RunCommand(kCmdClone));
    testing::ProcessEvents();
    ASSERT_EQ(TheScene().CurrentObject->Groups.size(), groups + 1);
  }

  // The state belongs to the one history of the document manager, not to a document: two documents
  // on the scene are changed together.
  bool Modified() { return app->Documents()->History().Modified(); }
  std::string WindowTitle(CChildFrame& window) { return window.GetTitle().utf8_string(); }
  std::string MainTitle() { return frame->GetTitle().utf8_string(); }
  // Compares addresses and never reads through document, so the pointer may belong to a document
  // already gone. One still listed but closing counts as not open.
  bool Open(const CFolvenrixDoc* document) {
    for (const auto& open : app->Documents()->Documents())
      if (open.get() == document && !open->Closing()) return true;
    return false;
  }

  testing::TempFolder folder;
  std::string path;
  std::string original;
};

TEST_F(SavePromptTest, TheTitlesMarkAChangeAndUndoBackToTheSavedStateClearsTheMark) {
  ASSERT_NO_FATAL_FAILURE(OpenCopy("capsule.skt"));
  EXPECT_EQ(WindowTitle(*child), "capsule.skt");
  EXPECT_EQ(MainTitle(), "Brisel 1.0 - capsule.skt");
  const auto expectMark = [this](bool marked) {
    testing::ProcessEvents();  // the main title follows at idle time
    const std::string mark = marked ? "*" : "";
    EXPECT_EQ(WindowTitle(*child), mark + "capsule.skt");
    EXPECT_EQ(MainTitle(), "Brisel 1.0 - " + mark + "capsule.skt");
  };
  ASSERT_NO_FATAL_FAILURE(Change());
  expectMark(true);
  ASSERT_TRUE(frame->RunCommand(kCmdEditUndo));
  expectMark(false);
  ASSERT_TRUE(frame->RunCommand(kCmdEditRedo));
  expectMark(true);
  // Saving moves the unmarked state to the scene with the clone in it. The undo that follows
  // therefore marks a change, though it leads back to the scene as first opened.
  ASSERT_TRUE(frame->RunCommand(kCmdFileSave));
  expectMark(false);
  EXPECT_NE(testing::ReadFile(path), original);
  ASSERT_TRUE(frame->RunCommand(kCmdEditUndo));
  expectMark(true);
  // Every window on the scene carries the mark, numbered as ever.
  ASSERT_TRUE(frame->RunCommand(kCmdNewWindow));
  testing::ProcessEvents();
  std::vector<std::string> titles;
  for (DocumentWindow* window : child->Document().Windows())
    titles.push_back(WindowTitle(dynamic_cast<CChildFrame&>(*window)));
  EXPECT_THAT(titles, ElementsAre("*capsule.skt:1", "*capsule.skt:2"));
  EXPECT_THAT(questions, IsEmpty());
}

// The three ways to close a document window's document.
struct CloseRoad {
  const char* Name;
  std::function<void(CMainFrame&, CChildFrame&)> Close;
};

const CloseRoad kCloseRoads[] = {
    {"FileClose", [](CMainFrame& frame, CChildFrame&) { EXPECT_TRUE(frame.RunCommand(kCmdFileClose)); }},
    {"CloseWindowCommand",
     [](CMainFrame& frame, CChildFrame&) { EXPECT_TRUE(frame.RunCommand(kCmdCloseWindow)); }},
    {"WindowCloseButton", [](CMainFrame&, CChildFrame& window) { window.Close(); }},
};

// Given is the reply to the save question, Closes and Saves what must follow from it: just Cancel
// keeps the document open, and just Save writes the file.
struct Answer {
  const char* Name;
  SaveAnswer Given;
  bool Closes;
  bool Saves;
};

// Google Test finds this by argument-dependent lookup through the tuple's element types; without
// it the parameters would be printed as raw bytes.
void PrintTo(const std::tuple<CloseRoad, Answer>& c, std::ostream* os) {
  *os << std::get<0>(c).Name << ", " << std::get<1>(c).Name;
}

const Answer kAnswers[] = {
    {"Cancel", SaveAnswer::Cancel, false, false},
    {"DontSave", SaveAnswer::DontSave, true, false},
    {"Save", SaveAnswer::Save, true, true},
};

class CloseRoadTest : public SavePromptTest,
                      public ::testing::WithParamInterface<std::tuple<CloseRoad, Answer>> {};

TEST_P(CloseRoadTest, AChangedSceneIsOfferedForSavingBeforeItsLastDocumentCloses) {
  const auto& [road, answer] = GetParam();
  ASSERT_NO_FATAL_FAILURE(OpenCopy("capsule.skt"));
  ASSERT_NO_FATAL_FAILURE(Change());
  const std::size_t groups = TheScene().CurrentObject->Groups.size();
  // Kept for its address alone: after DontSave and Save the document is no longer in the list.
  CFolvenrixDoc* document = &child->Document();
  saveAnswer = answer.Given;
  road.Close(*frame, *child);
  testing::ProcessEvents();
  EXPECT_THAT(questions, ElementsAre("Save changes to capsule.skt?"));
  EXPECT_EQ(testing::ReadFile(path) != original, answer.Saves);
  if (answer.Closes) {
    EXPECT_THAT(app->Documents()->Documents(), IsEmpty());
    EXPECT_TRUE(TheScene().ObjectList.empty());
    EXPECT_FALSE(Modified());
  } else {
    EXPECT_TRUE(Open(document));
    EXPECT_EQ(frame->ActiveChildFrame(), child);
    ASSERT_EQ(TheScene().ObjectList.size(), 1u);
    EXPECT_EQ(TheScene().CurrentObject->Groups.size(), groups);
    EXPECT_TRUE(Modified());
  }
}

// Three roads by three answers give nine tests, named like FileCloseCancel. Google Test wants
// these names unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(RoadsAndAnswers, CloseRoadTest,
                         ::testing::Combine(::testing::ValuesIn(kCloseRoads), ::testing::ValuesIn(kAnswers)),
                         [](const ::testing::TestParamInfo<std::tuple<CloseRoad, Answer>>& testInfo) {
                           return std::string(std::get<0>(testInfo.param).Name) +
                                  std::get<1>(testInfo.param).Name;
                         });

// Whether to ask depends on where the history stands, not on whether an edit was ever made.
TEST_F(SavePromptTest, AnUnchangedDocumentClosesWithoutAsking) {
  ASSERT_NO_FATAL_FAILURE(OpenCopy("capsule.skt"));
  ASSERT_NO_FATAL_FAILURE(Change());
  ASSERT_TRUE(frame->RunCommand(kCmdEditUndo));  // back to the scene as opened
  ASSERT_TRUE(frame->RunCommand(kCmdFileClose));
  testing::ProcessEvents();
  EXPECT_THAT(questions, IsEmpty());
  EXPECT_THAT(app->Documents()->Documents(), IsEmpty());
}

TEST_F(SavePromptTest, SavingAnUntitledSceneAsksForANameAndACancelledNameKeepsItOpen) {
  std::vector<FileDialogRequest> requests;
  // Empty stands for a cancelled file dialog. The hook reads it by reference, so setting it later
  // changes the reply.
  std::optional<FileDialogAnswer> named;
  app->Services().SetFileDialogHook([&](const FileDialogRequest& request, const std::string&) {
    requests.push_back(request);
    return named;
  });
  // The untitled scene has no object yet, so Change has nothing to clone; appending one as a
  // history step makes the change instead.
  child->Canvas().Session().RunAsStep([this] { TheScene().AppendObject(); });
  testing::ProcessEvents();
  ASSERT_TRUE(Modified());
  const std::string title = child->Document().Title();
  saveAnswer = SaveAnswer::Save;

  // True says just that the command was taken: the close itself is given up, because Save was
  // chosen but no file name was.
  ASSERT_TRUE(frame->RunCommand(kCmdFileClose));
  testing::ProcessEvents();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].Save);
  EXPECT_TRUE(Open(&child->Document()));
  EXPECT_EQ(TheScene().ObjectList.size(), 1u);

  // The name has no extension; with filter 0 chosen it is saved as named.skt.
  named = FileDialogAnswer{folder.File("named"), 0};
  ASSERT_TRUE(frame->RunCommand(kCmdFileClose));
  testing::ProcessEvents();
  EXPECT_THAT(questions, ElementsAre("Save changes to " + title + "?", "Save changes to " + title + "?"));
  EXPECT_TRUE(std::filesystem::exists(folder.File("named.skt")));
  EXPECT_THAT(app->Documents()->Documents(), IsEmpty());
  app->Services().SetFileDialogHook(nullptr);
}

// Open reads into the program-wide scene: a changed one is offered first.
TEST_F(SavePromptTest, OpeningAnotherFileOverAChangedSceneAsksFirst) {
  ASSERT_NO_FATAL_FAILURE(OpenCopy("capsule.skt"));
  ASSERT_NO_FATAL_FAILURE(Change());
  const std::string other = folder.File("two_objects.skt");
  std::filesystem::copy_file(BRISEL_EXAMPLES "/two_objects.skt", other);

  saveAnswer = SaveAnswer::Cancel;
  // A null result is how the caller learns of Cancel; scene, document and mark stay as they were.
  EXPECT_EQ(app->Documents()->OpenDocumentFile(other), nullptr);
  testing::ProcessEvents();
  EXPECT_EQ(app->Documents()->Documents().size(), 1u);
  EXPECT_EQ(TheScene().ObjectList.size(), 1u);
  EXPECT_TRUE(Modified());

  saveAnswer = SaveAnswer::DontSave;
  ASSERT_NE(app->Documents()->OpenDocumentFile(other), nullptr);
  testing::ProcessEvents();
  EXPECT_THAT(questions, ElementsAre("Save changes to capsule.skt?", "Save changes to capsule.skt?"));
  // Two and not three: the file's objects replace the capsule instead of joining it.
  EXPECT_EQ(TheScene().ObjectList.size(), 2u);
  EXPECT_FALSE(Modified());  // as opened
  EXPECT_EQ(testing::ReadFile(path), original);
}

TEST_F(SavePromptTest, ExitAsksOnceForAllWindowsAndCancelKeepsTheProgram) {
  ASSERT_NO_FATAL_FAILURE(OpenCopy("capsule.skt"));
  ASSERT_NO_FATAL_FAILURE(Change());
  ASSERT_TRUE(frame->RunCommand(kCmdFileNew));  // a second document on the same scene
  testing::ProcessEvents();
  CChildFrame* second = frame->ActiveChildFrame();
  ASSERT_NE(second, child);
  // The new document is marked before any edit of its own, because the changed scene is shared.
  EXPECT_EQ(WindowTitle(*second), "*" + second->Document().Title());
  saveAnswer = SaveAnswer::Cancel;
  EXPECT_TRUE(frame->RunCommand(kCmdExit));
  testing::ProcessEvents();
  // One question for two documents, as there is one scene to save; it carries the title of the
  // window in front.
  EXPECT_THAT(questions, ElementsAre("Save changes to " + second->Document().Title() + "?"));
  ASSERT_EQ(app->MainFrame(), frame);
  EXPECT_EQ(app->Documents()->Documents().size(), 2u);
  EXPECT_EQ(TheScene().ObjectList.size(), 1u);
}

// Ending the program runs in a process of its own.
TEST_F(SavePromptTest, ExitWithSaveSavesTheSceneAndEnds) {
  // True means the test has already run in another process, which gave the verdict; that run gets
  // false here and goes on. The exit would otherwise leave later tests in this process without a
  // main window.
  if (testing::RerunOnPrivateDisplay()) return;
  ASSERT_NO_FATAL_FAILURE(OpenCopy("capsule.skt"));
  ASSERT_NO_FATAL_FAILURE(Change());
  saveAnswer = SaveAnswer::Save;
  EXPECT_TRUE(frame->RunCommand(kCmdExit));
  testing::ProcessEvents();
  EXPECT_THAT(questions, ElementsAre("Save changes to capsule.skt?"));
  EXPECT_NE(testing::ReadFile(path), original);
  // The exit took the main window with it, so frame and child are not to be used from here on.
  EXPECT_EQ(app->MainFrame(), nullptr);
}

// A second window on the scene, made either way; closing the one in the
// back leaves the scene, its meshes and the front window's picture alone.
struct SecondWindow {
  const char* Name;
  // kCmdNewWindow adds a window to the same document, kCmdFileNew a second document on the same
  // scene.
  int Command;
};

void PrintTo(const SecondWindow& window, std::ostream* os) { *os << window.Name; }

class ClosingOneOfTwoTest : public SavePromptTest, public ::testing::WithParamInterface<SecondWindow> {};

TEST_P(ClosingOneOfTwoTest, ClosingOneOfTwoWindowsKeepsTheSceneInTheOther) {
  ASSERT_NO_FATAL_FAILURE(OpenCopy("capsule.skt"));
  ASSERT_NO_FATAL_FAILURE(Change());
  CChildFrame* first = child;
  ASSERT_TRUE(frame->RunCommand(GetParam().Command));
  testing::ProcessEvents();
  CChildFrame* second = frame->ActiveChildFrame();
  ASSERT_NE(second, first);
  // Undo and Redo have every window build the meshes' display lists anew,
  // the second window (in front) among them.
  ASSERT_TRUE(frame->RunCommand(kCmdEditUndo));
  ASSERT_TRUE(frame->RunCommand(kCmdEditRedo));
  testing::FrameRecorder secondFrames(second->Canvas());
  second->Canvas().Refresh(false);
  ASSERT_TRUE(secondFrames.WaitForFrame());
  const std::size_t triangles = TheScene().CurrentObject->Mesh.Indices.size();
  ASSERT_GT(triangles, 0u);

  first->Activate();  // the window that opened the file shows the surface
  testing::ProcessEvents();
  testing::FrameRecorder recorder(first->Canvas());
  first->Canvas().Refresh(false);
  ASSERT_TRUE(recorder.WaitForFrame());
  // A copy, since recorder goes on to take the frame drawn after the close.
  const testing::FrameImage before = recorder.Last();
  // The corner pixel stands for the background. Some pixel must differ from it, or the comparison
  // at the end could match two blank pictures.
  const testing::Rgb corner = before.Pixel(0, 0);
  EXPECT_GT(before.Count([&corner](const testing::Rgb& p) { return p != corner; }), 0);

  second->Close();  // its close button, in the back
  testing::ProcessEvents();
  EXPECT_THAT(questions, IsEmpty());
  ASSERT_EQ(frame->ActiveChildFrame(), first);
  ASSERT_EQ(TheScene().ObjectList.size(), 1u);
  EXPECT_EQ(TheScene().CurrentObject->Mesh.Indices.size(), triangles);
  EXPECT_TRUE(Modified());
  // Forces a frame drawn after the close; a mesh or display list lost with the second window would
  // show as a difference in the pixels.
  first->Canvas().Refresh(false);
  ASSERT_TRUE(recorder.WaitForFrame());
  EXPECT_TRUE(recorder.Last().Pixels == before.Pixels) << "the front window's picture changed";
}

INSTANTIATE_TEST_SUITE_P(NewWindowAndNewDocument, ClosingOneOfTwoTest,
                         ::testing::Values(SecondWindow{"NewWindow", kCmdNewWindow},
                                           SecondWindow{"FileNew", kCmdFileNew}),
                         [](const ::testing::TestParamInfo<SecondWindow>& testInfo) {
                           return std::string(testInfo.param.Name);
                         });

}  // namespace
}  // namespace brisel
