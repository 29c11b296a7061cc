/*
 * Checks the starting values and bookkeeping of the scene records, and the handling of file-dialog
 * filters. A segment's derived fields come from UpdateSegmentFrame, which has to run again after
 * its end points or Orientation change. Scene hands out object numbers through AppendObject and
 * points CurrentObject at the newest object, and Clear starts both afresh.
 */
#include "core/scene.h"

#include <gtest/gtest.h>

#include "core/file_filter.h"

namespace brisel {
namespace {

TEST(SceneRecordsTest, InitialValues) {
  const ModelObject object;
  EXPECT_EQ(object.Color, (Color4{1.0f, 0.84313726f, 0.0f, 1.0f}));
  EXPECT_EQ(object.LocalRotation, Matrix4::Identity());
  EXPECT_EQ(object.LocalQuat, (Quaternion{0.0f, 0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(object.LocalSpinQuat, (Quaternion{0.0f, 0.0f, 0.0f, 1.0f}));
  // No scene has numbered this object yet; AppendObject gives numbers from 0.
  EXPECT_EQ(object.ObjectIndex, -1);

  const SkeletonSegment segment;
  EXPECT_EQ(segment.Orientation.x, 1.0);
  EXPECT_EQ(segment.Orientation.y, 0.0);
  EXPECT_EQ(segment.AlphaX, 1.0);
  EXPECT_EQ(segment.AlphaY, 1.0);
  EXPECT_EQ(segment.Beta, 1.0);
  EXPECT_EQ(segment.Sign, 1.0);
  EXPECT_EQ(segment.S, 500.0);
  EXPECT_EQ(segment.ModelType, 0);
  EXPECT_EQ(segment.GroupIndex, 0);

  const SkeletonGroup group;
  EXPECT_EQ(group.ProfileStride, 2);
  EXPECT_FALSE(group.HasFrame);
}

TEST(SceneRecordsTest, UpdateSegmentFrame) {
  SkeletonSegment segment;
  segment.PointB = {2.0, 0.0, 0.0};
  UpdateSegmentFrame(segment);
  EXPECT_EQ(segment.SegmentLength, 2.0);
  EXPECT_EQ(segment.Axis.x, 1.0);
  EXPECT_EQ(Length(segment.CrossAxis), 0.0);

  // Axis (1, 0, 0) crossed with the new Orientation (0, 1, 0) gives (0, 0, 1). The earlier
  // Orientation (1, 0, 0) was parallel to the axis, so the product was zero.
  segment.Orientation = {0.0, 1.0, 0.0};
  UpdateSegmentFrame(segment);
  EXPECT_EQ(segment.CrossAxis.z, 1.0);
}

TEST(SceneRecordsTest, ZeroLengthSegmentHasZeroAxis) {
  SkeletonSegment segment;
  segment.PointA = segment.PointB = {1.0, 1.0, 1.0};
  UpdateSegmentFrame(segment);
  EXPECT_EQ(segment.SegmentLength, 0.0);
  EXPECT_EQ(Length(segment.Axis), 0.0);
}

TEST(SceneRecordsTest, GroupCopyKeepsSegmentIndicesOnly) {
  SkeletonGroup group;
  group.SegmentIndices = {3, 4};
  group.OutlineEdges.push_back({});
  group.ContourStarts = {0};
  group.Profile = {1.0, 2.0};
  group.ProfileStride = 3;
  group.HasFrame = true;
  group.FrameCorners[1] = {1.0, 2.0, 3.0};

  SkeletonGroup copy(group);
  SkeletonGroup assigned;
  // Gives the target five edges of its own, so the assignment has to empty them and not merely
  // skip copying the source's.
  assigned.OutlineEdges.resize(5);
  assigned = group;
  for (const SkeletonGroup* g : {&copy, &assigned}) {
    EXPECT_EQ(g->SegmentIndices, group.SegmentIndices);
    EXPECT_TRUE(g->OutlineEdges.empty());
    EXPECT_TRUE(g->ContourStarts.empty());
    EXPECT_TRUE(g->Profile.empty());
    EXPECT_EQ(g->ProfileStride, 2);
    EXPECT_FALSE(g->HasFrame);
    EXPECT_EQ(g->FrameCorners[1].x, 0.0);
  }
}

TEST(SceneTest, AppendNumbersObjectsAndMakesLastCurrent) {
  Scene scene;
  for (int i = 0; i < 3; ++i) scene.AppendObject();
  int expected = 0;
  for (const ModelObject& object : scene.ObjectList) EXPECT_EQ(object.ObjectIndex, expected++);
  EXPECT_EQ(scene.CurrentObject, &scene.ObjectList.back());
}

TEST(SceneTest, NumbersStayUniqueAfterRemovalAndRestartAfterClear) {
  Scene scene;
  scene.AppendObject();
  scene.AppendObject();
  scene.ObjectList.pop_back();  // as a merge removes an object
  // One object is left, but the next number is 2, not 1: numbers come from a running count and not
  // from the list's size.
  EXPECT_EQ(scene.AppendObject().ObjectIndex, 2);

  scene.Clear();
  EXPECT_TRUE(scene.ObjectList.empty());
  EXPECT_EQ(scene.CurrentObject, nullptr);
  EXPECT_EQ(scene.AppendObject().ObjectIndex, 0);
}

TEST(FileFilterTest, ParsesDialogFilterString) {
  // The space before each pattern is dropped, and the closing double bar adds no third, empty
  // filter.
  const std::vector<FileFilter> filters = ParseFileFilter("skt Files (*.skt)| *.skt|All Files (*.*)| *.*||");
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0].Label, "skt Files (*.skt)");
  EXPECT_EQ(filters[0].Pattern, "*.skt");
  EXPECT_EQ(filters[1].Pattern, "*.*");
}

TEST(FileFilterTest, TypedNameTakesTheChosenFilterExtension) {
  const FileFilter skt{"skt Files (*.skt)", "*.skt"};
  const FileFilter all{"All Files (*.*)", "*.*"};
  struct Case {
    const char* typed;
    const FileFilter* filter;
    const char* expected;
  };
  // A name with an extension keeps it. The dot in the folder u.dir does not count as one, and *.*
  // names no extension to add.
  const Case cases[] = {
      {"/home/u/model", &skt, "/home/u/model.skt"},
      {"/home/u/model.txt", &skt, "/home/u/model.txt"},
      {"/home/u.dir/model", &skt, "/home/u.dir/model.skt"},
      {"/home/u/model", &all, "/home/u/model"},
  };
  for (const Case& c : cases) EXPECT_EQ(WithFilterExtension(c.typed, *c.filter), c.expected) << c.typed;
}

}  // namespace
}  // namespace brisel
