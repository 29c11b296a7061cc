/*
 * Runs autosaving and recovery against real files in a temporary folder, after table tests of the
 * functions that choose the folder, the interval and the recovery question. The fixture makes
 * edits as history steps, and Update turns the state of scene and history into a file written,
 * removed or left alone. A lock file beside the scene file tells whether its program still runs.
 * Destroying an Autosave without Finish plays a killed program, whose scene FindRecoverableScenes
 * then locks and lists, to be passed to DiscardRecoverableScene or Adopt.
 */
#include "document/autosave.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/file_lock.h"
#include "core/skeleton_text.h"
#include "document/autosave_recovery.h"
#include "support/local_time.h"
#include "support/model_builders.h"
#include "support/temp_folder.h"

namespace brisel {
namespace {

using testing::LocalTime;

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using namespace std::chrono_literals;

// A null pointer means the variable is unset, which the table keeps apart from one set to an empty
// string.
struct FolderCase {
  const char* StateHome;
  const char* Home;
  const char* Expected;
};

// A relative state home is passed over in favour of the home, while a relative home gives no
// folder at all: the result is an empty path.
TEST(AutosaveFolderTest, TheStateHomeWhenAbsoluteElseTheHomesLocalState) {
  const FolderCase cases[] = {
      {"/state", "/home/u", "/state/brisel"},
      {nullptr, "/home/u", "/home/u/.local/state/brisel"},
      {"", "/home/u", "/home/u/.local/state/brisel"},
      {"relative/state", "/home/u", "/home/u/.local/state/brisel"},
      {"/state", nullptr, "/state/brisel"},
      {nullptr, nullptr, ""},
      {nullptr, "relative/home", ""},
  };
  for (const FolderCase& c : cases) {
    EXPECT_EQ(AutosaveFolder(c.StateHome, c.Home), std::filesystem::path(c.Expected))
        << (c.StateHome ? c.StateHome : "(unset)") << ", " << (c.Home ? c.Home : "(unset)");
  }
}

struct IntervalCase {
  long Minutes;
  const char* Seconds;
  std::chrono::seconds Expected;
};

// Both sources are capped at a day and 0 is kept as 0. Text that is not wholly a non-negative
// number is ignored, so "5s" with a setting of 2 gives 120 seconds and not 5. A valid "3" counts
// even when the setting is 0.
TEST(AutosaveIntervalTest, TheSettingInMinutesUnlessTheVariableGivesSeconds) {
  const IntervalCase cases[] = {
      {kDefaultAutosaveMinutes, nullptr, 120s},
      {5, nullptr, 300s},
      {0, nullptr, 0s},
      {-3, nullptr, 0s},
      {1000000, nullptr, 24h},
      {2, "7", 7s},
      {2, "0", 0s},
      {0, "3", 3s},
      {2, "999999", 24h},
      {2, "", 120s},
      {2, "x", 120s},
      {2, "-4", 120s},
      {2, "5s", 120s},
  };
  for (const IntervalCase& c : cases) {
    EXPECT_EQ(AutosaveInterval(c.Minutes, c.Seconds), c.Expected)
        << c.Minutes << " minutes, " << (c.Seconds ? c.Seconds : "(unset)");
  }
}

void SetModified(const std::filesystem::path& path, std::time_t when) {
  // The first entry is the access time, the second the modification time, both in whole seconds so
  // that they compare equal to a time_t later.
  const timespec times[2] = {{when, 0}, {when, 0}};
  // A failed ASSERT leaves only this helper; the calling test carries on, though marked as failed.
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

TEST(RecoveryQuestionTest, NamesTheLocalDateToTheMinute) {
  EXPECT_EQ(RecoveryQuestion(LocalTime(2026, 12, 25, 14, 3)),
            "Recover the unsaved scene from 2026-12-25 14:03?");
  // The 59 extra seconds must be dropped, not rounded up to 09:08. The date also shows that single
  // digits are padded with a zero.
  EXPECT_EQ(RecoveryQuestion(LocalTime(2027, 1, 5, 9, 7) + 59),
            "Recover the unsaved scene from 2027-01-05 09:07?");
}

class AutosaveTest : public ::testing::Test {
 protected:
  // Below folders that do not exist yet.
  std::filesystem::path Folder() const { return temp.Path() / "state" / "brisel"; }

  // One user action as the program brackets it.
  void Step(const std::function<void()>& action) {
    // The edit has to happen between these two calls to become a step that Undo can take back.
    history.BeginStep(scene, document);
    action();
    history.EndStep(scene, document);
  }
  void AddCapsule() {
    Step([this] { testing::AppendObjectWith(scene, {testing::UnitCapsule()}); });
  }

  // The scene as it is, written whole as Save writes it.
  std::string SceneText() const {
    // Kept in the root of the temporary folder, outside Folder(), so that Entries() does not list
    // it.
    const std::string path = temp.File("expected.skt");
    EXPECT_EQ(WriteSkeletonText(path, scene, SkeletonTextDetail::WholeScene), 0);
    return testing::ReadFile(path);
  }

  // A program with that number that autosaved the scene and was then killed.
  // (Its lock goes with the object, as with the process; its files stay.)
  std::filesystem::path LeaveBehind(long pid) {
    // The step comes before Update because without a change there would be nothing to write. Scene
    // and history belong to the fixture, so a second call leaves behind a scene with two capsules.
    Autosave gone(Folder(), pid);
    AddCapsule();
    EXPECT_EQ(gone.Update(scene, history), AutosaveOutcome::Written);
    return gone.ScenePath();
  }

  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    // The iterator gives names in no set order, so tests that expect several compare them
    // unordered. It throws if the folder does not exist.
    for (const auto& entry : std::filesystem::directory_iterator(Folder()))
      names.push_back(entry.path().filename().string());
    return names;
  }

  testing::TempFolder temp;
  Scene scene;
  DocumentState document;
  SceneHistory history;
};

TEST_F(AutosaveTest, MakesItsFoldersPrivateAndHoldsItsLock) {
  Autosave autosave(Folder(), 42);
  ASSERT_TRUE(autosave.Active());
  EXPECT_EQ(autosave.ScenePath(), Folder() / "autosave-42.skt");
  EXPECT_EQ(AutosaveLockPath(autosave.ScenePath()), Folder() / "autosave-42.lock");
  EXPECT_THAT(Entries(), ElementsAre("autosave-42.lock"));
  for (const std::filesystem::path& made : {temp.Path() / "state", Folder()})
    EXPECT_EQ(std::filesystem::status(made).permissions(), std::filesystem::perms::owner_all) << made;
  // A second FileLock on the same file is refused even within one process, which lets these tests
  // play several programs at once.
  EXPECT_FALSE(FileLock(Folder() / "autosave-42.lock").Held());
}

// The checks form one sequence: each outcome depends on the steps and the Update calls before it,
// so they cannot be reordered or split freely.
TEST_F(AutosaveTest, WritesOnlyWhatTheHistoryChanged) {
  Autosave autosave(Folder(), 42);
  const std::filesystem::path file = autosave.ScenePath();
  const auto expect = [&](AutosaveOutcome outcome, const char* when) {
    EXPECT_EQ(autosave.Update(scene, history), outcome) << when;
    if (outcome == AutosaveOutcome::Written) {
      EXPECT_EQ(testing::ReadFile(file), SceneText()) << when;
    }
  };

  expect(AutosaveOutcome::Unchanged, "at the start");
  EXPECT_FALSE(std::filesystem::exists(file));
  AddCapsule();
  expect(AutosaveOutcome::Written, "after a step");
  // A marker in place of the scene: had the next Update written again, the marker would be gone.
  testing::WriteFile(file, "as written");
  expect(AutosaveOutcome::Unchanged, "again");
  EXPECT_EQ(testing::ReadFile(file), "as written");
  // Only the selection in the document changes here, so the step counts in the history but leaves
  // the scene as it was written.
  Step([this] { document.Selection.SelectedGroup = 1; });
  expect(AutosaveOutcome::Unchanged, "after a step that changed no model");
  AddCapsule();
  expect(AutosaveOutcome::Written, "after a second step");
  ASSERT_TRUE(history.Undo(scene, document));
  expect(AutosaveOutcome::Written, "after an undo");
  ASSERT_TRUE(history.Redo(scene, document));
  expect(AutosaveOutcome::Written, "after a redo");

  history.MarkSaved(scene);  // saved or opened
  expect(AutosaveOutcome::Removed, "once saved");
  EXPECT_FALSE(std::filesystem::exists(file));
  expect(AutosaveOutcome::Unchanged, "once saved, again");
  AddCapsule();
  expect(AutosaveOutcome::Written, "after a step since");
  ASSERT_TRUE(history.Undo(scene, document));
  expect(AutosaveOutcome::Removed, "undone back to the saved scene");
  ASSERT_TRUE(history.Redo(scene, document));
  expect(AutosaveOutcome::Written, "redone");

  // Cleared outside any history step, so Update has to notice the empty scene itself.
  scene.Clear();  // the last document closed
  expect(AutosaveOutcome::Removed, "for an empty scene");
  EXPECT_FALSE(std::filesystem::exists(file));
  expect(AutosaveOutcome::Unchanged, "for an empty scene again");
}

TEST_F(AutosaveTest, FinishTakesBothFiles) {
  Autosave autosave(Folder(), 42);
  AddCapsule();
  ASSERT_EQ(autosave.Update(scene, history), AutosaveOutcome::Written);
  autosave.Finish();
  EXPECT_THAT(Entries(), ElementsAre());
  EXPECT_FALSE(autosave.Active());
  // Even a fresh step after Finish must not bring the files back.
  AddCapsule();
  EXPECT_EQ(autosave.Update(scene, history), AutosaveOutcome::Unchanged);
  EXPECT_THAT(Entries(), ElementsAre());
}

TEST_F(AutosaveTest, AFolderThatCannotBeMadeLeavesAutosaveOff) {
  // A plain file where a parent folder is needed makes creating the folder fail. The empty path in
  // the loop is what AutosaveFolder returns when it finds no usable home.
  testing::WriteFile(temp.File("plain"), "not a folder");
  for (const std::filesystem::path& folder : {temp.Path() / "plain" / "brisel", std::filesystem::path()}) {
    Autosave autosave(folder, 42);
    EXPECT_FALSE(autosave.Active()) << folder;
    AddCapsule();
    EXPECT_EQ(autosave.Update(scene, history), AutosaveOutcome::Unchanged) << folder;
  }
  EXPECT_THAT(temp.Entries(), ElementsAre("plain"));
}

TEST_F(AutosaveTest, ALeftoverUnderThisProgramsNumberIsNotTaken) {
  const std::filesystem::path leftover = LeaveBehind(42);
  ASSERT_EQ(leftover, Folder() / "autosave-42.skt");
  const std::string text = testing::ReadFile(leftover);
  Autosave autosave(Folder(), 42);
  ASSERT_TRUE(autosave.Active());
  // The old lock is free by now, but the scene file still holds unsaved work, so the new program
  // moves on to the next name instead of writing over it.
  EXPECT_EQ(autosave.ScenePath(), Folder() / "autosave-42-2.skt");
  AddCapsule();
  ASSERT_EQ(autosave.Update(scene, history), AutosaveOutcome::Written);
  EXPECT_EQ(testing::ReadFile(leftover), text);
  const std::vector<RecoverableScene> found = FindRecoverableScenes(Folder());
  // The new program's own scene is there too, but its lock is held, so only the leftover is
  // listed.
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found.front().Path, leftover);
}

TEST_F(AutosaveTest, OnlyScenesOfProgramsGoneAreFoundNewestFirst) {
  const std::time_t older = LocalTime(2026, 12, 25, 14, 3);
  const std::time_t newer = LocalTime(2026, 12, 25, 15, 0);
  // Times are set by hand because files written in quick succession would not give a dependable
  // order. Number 3 gets 15:00 and so comes before number 2 with 14:03.
  SetModified(LeaveBehind(2), older);
  SetModified(LeaveBehind(3), newer);
  Autosave running(Folder(), 1);  // a program still at work
  AddCapsule();
  ASSERT_EQ(running.Update(scene, history), AutosaveOutcome::Written);
  const Autosave starting(Folder(), 5);                   // one that has not written yet
  { const FileLock lone(Folder() / "autosave-4.lock"); }  // one that died before writing
  testing::WriteFile((Folder() / "autosave-6.skt.tmp1a2B3c").string(), "a write cut short");

  {
    // The results hold the locks for as long as they live. The block ends that before the last
    // search, which would otherwise find nothing.
    const std::vector<RecoverableScene> found = FindRecoverableScenes(Folder());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].Path, Folder() / "autosave-3.skt");
    EXPECT_EQ(found[0].Modified, newer);
    EXPECT_EQ(found[1].Path, Folder() / "autosave-2.skt");
    EXPECT_EQ(found[1].Modified, older);
    EXPECT_TRUE(FindRecoverableScenes(Folder()).empty()) << "held by the first look";
  }
  EXPECT_EQ(FindRecoverableScenes(Folder()).size(), 2u) << "let go, not removed";
  // The lone autosave-4.lock is gone, while locks beside a scene and the held autosave-5.lock
  // remain. The temporary file is neither listed as a scene nor removed.
  EXPECT_THAT(Entries(), UnorderedElementsAre("autosave-1.skt", "autosave-1.lock", "autosave-2.skt",
                                              "autosave-2.lock", "autosave-3.skt", "autosave-3.lock",
                                              "autosave-5.lock", "autosave-6.skt.tmp1a2B3c"));
}

TEST_F(AutosaveTest, ADeclinedSceneGoesWithItsLock) {
  LeaveBehind(2);
  std::vector<RecoverableScene> found = FindRecoverableScenes(Folder());
  ASSERT_EQ(found.size(), 1u);
  DiscardRecoverableScene(found.front());
  EXPECT_THAT(Entries(), ElementsAre());
}

TEST_F(AutosaveTest, ARecoveredSceneBecomesThisProgramsAutosave) {
  const std::string text = testing::ReadFile(LeaveBehind(2));
  std::vector<RecoverableScene> found = FindRecoverableScenes(Folder());
  ASSERT_EQ(found.size(), 1u);
  Autosave autosave(Folder(), 9);
  // Adopt moves the scene under this program's name with its text intact. It is given the history
  // as well, and the Update below then answers Unchanged although the capsule step was never
  // marked as saved.
  ASSERT_TRUE(autosave.Adopt(found.front(), history));
  EXPECT_THAT(Entries(), UnorderedElementsAre("autosave-9.skt", "autosave-9.lock"));
  EXPECT_EQ(testing::ReadFile(autosave.ScenePath()), text);
  EXPECT_EQ(autosave.Update(scene, history), AutosaveOutcome::Unchanged);
  EXPECT_TRUE(FindRecoverableScenes(Folder()).empty());
}

}  // namespace
}  // namespace brisel
