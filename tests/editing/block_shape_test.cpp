/*
 * Checks that MakeBlockShape gives the segments of the selected group model type 3, Beta 100 and
 * both alphas 1, and leaves the other group's segments as they were. Bad indices, a missing object
 * and a group number outside the list must pass without effect. The tests build a fresh scene for
 * each call and read the result back from it.
 */
#include "editing/block_shape.h"

#include <gtest/gtest.h>

#include "helpers.h"

namespace brisel {
namespace {

using testing::AppendTwoGroupObject;

TEST(MakeBlockShape, GivesTheSelectedGroupsSegmentsTheSteepPowerSection) {
  Scene scene;
  ModelObject& object = AppendTwoGroupObject(scene);
  // Start from values that differ from the expected ones, so that a field left unset fails the
  // test.
  for (SkeletonSegment& segment : object.Segments) {
    segment.AlphaX = 0.5;
    segment.AlphaY = 2.0;
    segment.Beta = 3.0;
    segment.ModelType = kModelSuperelliptic;
  }
  // A copy, not a reference: it must keep the values from before the call.
  const SkeletonSegment untouched = object.Segments[2];

  MakeBlockShape(scene, SelectionState{.SelectedGroup = 0});

  for (const int i : {0, 1}) {
    const SkeletonSegment& segment = object.Segments[static_cast<std::size_t>(i)];
    EXPECT_EQ(segment.ModelType, 3);
    EXPECT_EQ(segment.Beta, 100.0);
    EXPECT_EQ(segment.AlphaX, 1.0);
    EXPECT_EQ(segment.AlphaY, 1.0);
    // Still a normalized primitive: ends and radii are those of the group.
    EXPECT_GT(segment.NormA, 0.0);
  }
  EXPECT_EQ(object.Segments[2].ModelType, untouched.ModelType);
  EXPECT_EQ(object.Segments[2].Beta, untouched.Beta);
  EXPECT_EQ(object.Segments[2].AlphaY, untouched.AlphaY);
}

TEST(MakeBlockShape, SkipsIndicesOutsideTheSegments) {
  Scene scene;
  ModelObject& object = AppendTwoGroupObject(scene);
  object.Groups[1].SegmentIndices.push_back(7);
  MakeBlockShape(scene, SelectionState{.SelectedGroup = 1});
  EXPECT_EQ(object.Segments[2].ModelType, 3);
  EXPECT_EQ(object.Segments[0].ModelType, 0);
}

TEST(MakeBlockShape, DoesNothingWithoutAnObjectOrAnExistingGroup) {
  Scene empty;
  MakeBlockShape(empty, SelectionState{});  // must not crash

  // With groups 0 and 1 present, -1 lies before the list, 2 just past its end and 40 far beyond.
  for (const int selected : {-1, 2, 40}) {
    Scene scene;
    ModelObject& object = AppendTwoGroupObject(scene);
    MakeBlockShape(scene, SelectionState{.SelectedGroup = selected});
    for (const SkeletonSegment& segment : object.Segments) {
      EXPECT_EQ(segment.ModelType, 0) << selected;
      EXPECT_EQ(segment.Beta, 1.0) << selected;
    }
  }
}

}  // namespace
}  // namespace brisel
