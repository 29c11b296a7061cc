/*
 * Checks the round trip behind a dialog that edits one group of skeleton segments:
 * GroupParameterDialogValues reads the opening values, a test alters some of them, and
 * ApplyGroupParameters writes them back. The fixture puts segments 0 and 1 in group 0 and segment
 * 2 in group 1, so a write that leaks out of the selected group shows on segment 2. The opening
 * values come from the group's first segment, which the constructor therefore fills with
 * distinctive numbers.
 */
#include "editing/group_parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editing/helpers.h"
#include "implicit/convolution_field.h"

namespace brisel {
namespace {

using testing::AppendTwoGroupObject;

// The normalization a segment with these values must carry.
SkeletonSegment Renormalized(SkeletonSegment segment) {
  // The parameter is a copy, so the segment under test keeps its own norms for the comparison.
  UpdateNormalization(segment);
  return segment;
}

class GroupParametersTest : public ::testing::Test {
 protected:
  GroupParametersTest() : object_(AppendTwoGroupObject(scene_)) {
    SkeletonSegment& first = object_.Segments[0];
    first.AlphaX = 0.8;
    first.AlphaY = 1.25;
    first.Beta = 2.0;
    first.Sign = -1.0;
    first.S = 300.0;
    first.ModelType = kModelSuperelliptic;
    first.NormMid = 1.0;  // as a fit leaves it
  }

  // Must stay ahead of object_: members are built in declaration order, and object_ is bound to an
  // object appended to this scene.
  Scene scene_;
  ModelObject& object_;
  SelectionState selection_;
};

TEST_F(GroupParametersTest, OpensWithTheFirstSegmentAndTheMaterial) {
  object_.Color = {1.0f, 0.84313726f, 0.0f, 0.75f};
  const std::optional<GroupParameterValues> values = GroupParameterDialogValues(scene_, selection_);
  ASSERT_TRUE(values);
  EXPECT_EQ(values->AlphaX, 0.8);
  EXPECT_EQ(values->AlphaY, 1.25);
  EXPECT_EQ(values->Beta, 2.0);
  EXPECT_EQ(values->Sign, -1.0);
  EXPECT_EQ(values->S, 300.0);
  EXPECT_FALSE(values->Scale);
  EXPECT_EQ(values->Model, kModelSuperelliptic);
  EXPECT_EQ(values->MatAlpha, 0.75f);
  EXPECT_EQ(values->MatColor, 255u | (215u << 8));  // 0.84313726 is 215/255
}

TEST_F(GroupParametersTest, OkWithoutEditsSpreadsTheFirstSegmentAndRenormalizes) {
  const Color4 color = object_.Color;
  ApplyGroupParameters(scene_, selection_, *GroupParameterDialogValues(scene_, selection_));
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const SkeletonSegment& s = object_.Segments[i];
    EXPECT_EQ(s.AlphaX, 0.8);
    EXPECT_EQ(s.AlphaY, 1.25);
    EXPECT_EQ(s.Beta, 2.0);
    EXPECT_EQ(s.Sign, -1.0);
    EXPECT_EQ(s.S, 300.0);
    EXPECT_EQ(s.ModelType, kModelSuperelliptic);
    // Computed from the segment's own spread values, so this checks that the norms agree with the
    // other fields, whatever the formula.
    const SkeletonSegment expected = Renormalized(s);
    EXPECT_EQ(s.NormA, expected.NormA);
    EXPECT_EQ(s.NormB, expected.NormB);
    EXPECT_EQ(s.NormMid, expected.NormMid);
  }
  EXPECT_NE(object_.Segments[0].NormMid, 1.0);  // the fitted value is gone
  EXPECT_EQ(object_.Color, color);              // 8-bit quantization keeps 1.0 and 215/255
  EXPECT_EQ(object_.Segments[2].S, 500.0);      // the other group is untouched
}

TEST_F(GroupParametersTest, ChangedWidthChangesTheSurface) {
  object_.Segments[0].EndKindB = 0;  // no shared end: the full unit at the middle
  GroupParameterValues values = *GroupParameterDialogValues(scene_, selection_);
  values.Sign = 1.0;
  values.Model = kModelCircular;
  values.S = 100.0;
  ApplyGroupParameters(scene_, selection_, values);
  // Still a unit contribution at half the summed radii from the middle.
  const SkeletonSegment& s = object_.Segments[0];
  // The axis runs from (0, 0, 0) to (2, 0, 0) with both radii 0.5: the middle is (1, 0, 0), and
  // half the summed radii puts the point 0.5 off it.
  const EndWeights w = SegmentWeights(s, {1.0, 0.5, 0.0});
  EXPECT_NEAR((s.NormA * w.IA + s.NormB * w.IB) / s.NormMid, 1.0, 1e-12);
  EXPECT_EQ(s.S, 100.0);
}

TEST_F(GroupParametersTest, ScaleMultipliesTheRadiiAndKeepsTheSign) {
  // Unlike the first segment's -1.0, so spreading that sign over the group would show.
  object_.Segments[1].Sign = 0.5;
  GroupParameterValues values = *GroupParameterDialogValues(scene_, selection_);
  values.Scale = true;
  // With Scale set this is the factor on the radii: 0.5 becomes 1.0 and 0.3 becomes 0.6. Doubling
  // is exact in binary floating point, so the results can be compared exactly.
  values.Sign = 2.0;
  ApplyGroupParameters(scene_, selection_, values);
  EXPECT_EQ(object_.Segments[0].RadiusA, 1.0);
  EXPECT_EQ(object_.Segments[0].RadiusB, 1.0);
  EXPECT_EQ(object_.Segments[1].RadiusA, 1.0);
  EXPECT_EQ(object_.Segments[1].RadiusB, 0.6);
  EXPECT_EQ(object_.Segments[0].Sign, -1.0);
  EXPECT_EQ(object_.Segments[1].Sign, 0.5);
  EXPECT_EQ(object_.Segments[1].NormA, Renormalized(object_.Segments[1]).NormA);
  EXPECT_EQ(object_.Segments[2].RadiusA, 0.4);
}

TEST_F(GroupParametersTest, MaterialComesFromThePackedColour) {
  GroupParameterValues values = *GroupParameterDialogValues(scene_, selection_);
  // Red is the low byte, then green, then blue: 51/255 is 0.2 and 102/255 is 0.4.
  values.MatColor = 51u | (102u << 8) | (255u << 16);
  values.MatAlpha = 0.25f;
  values.Model = kModelPower;
  ApplyGroupParameters(scene_, selection_, values);
  EXPECT_EQ(object_.Color, (Color4{0.2f, 0.4f, 1.0f, 0.25f}));
  EXPECT_EQ(object_.Segments[1].ModelType, kModelPower);
}

// 0.5 * 255 is 127.5 and packs as 127; 0.999 gives 254.745, so 254; 0.004 gives 1.02, so 1. NaN
// packs as 0, and an alpha of 1.0 leaves the top byte zero.
TEST(PackColor, TruncatesAndClampsEachComponent) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    Color4 Color;
    std::uint32_t Packed;
  } cases[] = {
      {{1.0f, 0.84313726f, 0.0f, 1.0f}, 255u | (215u << 8)},
      {{0.5f, 0.999f, 0.004f, 1.0f}, 127u | (254u << 8) | (1u << 16)},
      {{-0.5f, 1.5f, nan, 1.0f}, 0u | (255u << 8)},
  };
  for (const auto& c : cases) EXPECT_EQ(PackColor(c.Color), c.Packed);
}

TEST_F(GroupParametersTest, NothingHappensWithoutAGroupToEdit) {
  // With these two the object has groups 0 to 3, so index 4 is the first past the end.
  object_.Groups.emplace_back();                       // group 2: no segments
  object_.Groups.emplace_back().SegmentIndices = {9};  // group 3: names no segment
  const struct {
    const char* Name;
    bool WithObject;
    int Group;
  } cases[] = {{"no current object", false, 0},
               {"negative", true, -1},
               {"past the end", true, 4},
               {"no segments", true, 2},
               {"no valid segment", true, 3}};
  GroupParameterValues values;
  values.S = 10.0;
  values.MatColor = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    scene_.CurrentObject = c.WithObject ? &object_ : nullptr;
    selection_.SelectedGroup = c.Group;
    EXPECT_FALSE(GroupParameterDialogValues(scene_, selection_));
    ApplyGroupParameters(scene_, selection_, values);
    for (const SkeletonSegment& s : object_.Segments) EXPECT_NE(s.S, 10.0);
    EXPECT_EQ(object_.Color, kDefaultObjectColor);
  }
}

}  // namespace
}  // namespace brisel
