// The undo history's saved point: whether the scene changed since it was
// last saved or opened, along every road through the history.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/scene_history.h"

namespace brisel {
namespace {

enum class Act { Step, Undo, Redo, Save, ChangeOutside, Clear };

struct Move {
  Act What;
  bool ModifiedAfter;
};

struct SavedPointCase {
  const char* Name;
  std::vector<Move> Road;
};

void PrintTo(const SavedPointCase& c, std::ostream* os) { *os << c.Name; }

class SavedPointTest : public ::testing::TestWithParam<SavedPointCase> {
 protected:
  // Two steps at most, so that the limit's dropping is part of the roads.
  static constexpr std::size_t kLimit = 2;

  void Do(Act act) {
    switch (act) {
      case Act::Step:
        history.BeginStep(scene, document);
        scene.CubeSize += 0.125f;
        ASSERT_TRUE(history.EndStep(scene, document));
        break;
      case Act::Undo:
        ASSERT_TRUE(history.Undo(scene, document));
        break;
      case Act::Redo:
        ASSERT_TRUE(history.Redo(scene, document));
        break;
      case Act::Save:
        history.MarkSaved(scene);
        break;
      case Act::ChangeOutside:
        scene.CubeBounds += 1;
        EXPECT_FALSE(history.Validate(scene));
        break;
      case Act::Clear:
        history.Clear();
        break;
    }
  }

  Scene scene;
  DocumentState document;
  SceneHistory history{kLimit};
};

// The listener is told exactly when the mark turns, and sees it turned.
TEST_P(SavedPointTest, ModifiedFollowsTheRoadAndTheListenerHearsEveryTurn) {
  int told = 0;
  bool heard = false;
  history.SetModifiedListener([&] {
    ++told;
    heard = history.Modified();
  });
  EXPECT_FALSE(history.Modified());
  bool before = false;
  int turns = 0;
  for (std::size_t k = 0; k < GetParam().Road.size(); ++k) {
    SCOPED_TRACE("move " + std::to_string(k));
    const Move& move = GetParam().Road[k];
    Do(move.What);
    EXPECT_EQ(history.Modified(), move.ModifiedAfter);
    if (move.ModifiedAfter != before) {
      ++turns;
      EXPECT_EQ(heard, move.ModifiedAfter);
    }
    EXPECT_EQ(told, turns);
    before = move.ModifiedAfter;
  }
}

using enum Act;

INSTANTIATE_TEST_SUITE_P(
    Roads, SavedPointTest,
    ::testing::Values(
        SavedPointCase{"UndoingTheOnlyStepReturnsToTheUnmodifiedStart",
                       {{Step, true}, {Undo, false}, {Redo, true}, {Undo, false}}},
        SavedPointCase{"SavingMovesTheSavedPointAndTheLimitShiftsIt",
                       {{Step, true},
                        {Step, true},
                        {Save, false},
                        {Undo, true},
                        {Redo, false},
                        {Step, true},  // the oldest step goes; the saved point moves down with the rest
                        {Undo, false},
                        {Undo, true}}},
        SavedPointCase{"ANewStepDropsTheSavedPointsRedoBranch",
                       {{Step, true}, {Save, false}, {Undo, true}, {Step, true}, {Undo, true}, {Redo, true}}},
        SavedPointCase{
            "AStepFromTheSavedPointKeepsIt",
            {{Step, true}, {Step, true}, {Undo, true}, {Save, false}, {Step, true}, {Undo, false}}},
        SavedPointCase{"TheLimitDroppingTheSavedPointLeavesTheSceneModified",
                       {{Step, true}, {Step, true}, {Step, true}, {Undo, true}, {Undo, true}}},
        SavedPointCase{"AChangeOutsideAnyStepStaysModifiedUntilSaved",
                       {{Step, true},
                        {Undo, false},
                        {ChangeOutside, true},
                        {Step, true},
                        {Undo, true},
                        {Save, false},
                        {Step, true},
                        {Undo, false}}},
        SavedPointCase{"ClearingStartsUnmodified",
                       {{Step, true}, {Clear, false}, {Step, true}, {Undo, false}}}),
    [](const ::testing::TestParamInfo<SavedPointCase>& testInfo) {
      return std::string(testInfo.param.Name);
    });

// Saving a scene changed outside any step takes it as it is: the history
// starts again from it.
TEST(SavedPointOutsideTest, SavingAfterAChangeOutsideStartsTheHistoryFromIt) {
  Scene scene;
  DocumentState document;
  SceneHistory history;
  history.BeginStep(scene, document);
  scene.AppendObject();
  ASSERT_TRUE(history.EndStep(scene, document));
  scene.Clear();  // as opening a file does, outside any step
  history.MarkSaved(scene);
  EXPECT_FALSE(history.Modified());
  EXPECT_FALSE(history.CanUndo());
  EXPECT_TRUE(history.Validate(scene));
}

}  // namespace
}  // namespace brisel
