/*
 * Checks that a section edited in the profile dialogs ends up in the selected group and its
 * segments, and reads back as it was edited. ProfileDialogValues and XYProfileDialogValues read a
 * scene and a selection, ApplyGroupProfile and ApplyXYProfile write one back, and the tests
 * inspect the object between the two. The two-group fixture has segments 0 and 1 in group 0 and
 * segment 2 in group 1, so each edit can also be shown to leave the other group alone. CurveRadius
 * evaluates the drawn curve independently, to compare the stored values with the field they
 * produce.
 */
#include "editing/profile_editing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "editing/helpers.h"
#include "implicit/convolution_field.h"
#include "support/geometry_matchers.h"

namespace brisel {
namespace {

using testing::AppendObjectWith;
using testing::AppendTwoGroupObject;
using testing::MakeSegment;
using testing::PointsAre;

constexpr double kTwoPi = 6.283185307179586;

// The radius of the curve editor's closed curve at angle theta: n pieces of
// equal angle, each a Bézier in the angle from its start value to the next
// piece's start value.
double CurveRadius(const ProfileCurveValues& curve, double theta) {
  const int n = curve.PieceCount;
  // A piece stores its start value and its inner control values, while its end value is the start
  // of the next piece. That makes two values per quadratic piece and three per cubic one, so 4
  // quadratic pieces take 8 values.
  const std::size_t stride = curve.Cubic ? 3 : 2;
  const double delta = kTwoPi / n;
  // For theta just under a full turn the division can round up to n, and the minimum keeps k on
  // the last piece. Theta must lie between 0 and a full turn.
  const int k = std::min(static_cast<int>(theta / delta), n - 1);
  const double t = (theta - k * delta) / delta;
  const std::vector<double>& v = curve.Values;
  const double a = v[stride * k];
  // The modulo closes the curve: the last piece ends at v[0].
  const double b = v[stride * ((k + 1) % n)];
  if (!curve.Cubic) return (1 - t) * (1 - t) * a + 2 * t * (1 - t) * v[2 * k + 1] + t * t * b;
  return (1 - t) * (1 - t) * (1 - t) * a + 3 * t * (1 - t) * (1 - t) * v[3 * k + 1] +
         3 * t * t * (1 - t) * v[3 * k + 2] + t * t * t * b;
}

TEST(CircleProfile, IsTheUnitCircleOfClampedPieces) {
  // Counts outside 3 to 20 are pulled to the nearer limit: 2 and -4 become 3, 25 becomes 20.
  const struct {
    int Pieces;
    bool Cubic;
    int ExpectedPieces;
  } cases[] = {{8, false, 8}, {8, true, 8}, {2, false, 3}, {25, true, 20}, {-4, true, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Pieces);
    const ProfileCurveValues curve = CircleProfile(c.Pieces, c.Cubic);
    EXPECT_EQ(curve.PieceCount, c.ExpectedPieces);
    EXPECT_EQ(curve.Cubic, c.Cubic);
    // A Bézier whose control values are all 1 is constantly 1, which is the unit circle. The size
    // follows the clamped count: 25 cubic pieces asked for give 20 * 3 = 60 ones.
    EXPECT_EQ(curve.Values, std::vector<double>((c.Cubic ? 3u : 2u) * c.ExpectedPieces, 1.0));
    EXPECT_TRUE(curve.Polyline.empty());
  }
}

TEST(GroupProfile, GroupWithoutProfileOpensAsCircleAndStoresIt) {
  Scene scene;
  ModelObject& object = AppendTwoGroupObject(scene);
  // A default selection means group 0, as the checks on Groups[0] below rely on.
  const SelectionState selection;
  const std::optional<ProfileCurveValues> opened = ProfileDialogValues(scene, selection);
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->PieceCount, 8);
  EXPECT_FALSE(opened->Cubic);
  EXPECT_EQ(opened->Values, std::vector<double>(16, 1.0));
  EXPECT_TRUE(opened->Polyline.empty());

  ProfileCurveValues edited = *opened;
  edited.Polyline = {{0.1, 0.2}, {-0.3, 0.4}};
  // Taken before applying, because the segments are changed in place and object refers to the live
  // one in the scene.
  const double normA = object.Segments[0].NormA;
  ApplyGroupProfile(scene, selection, edited);
  const SkeletonGroup& group = object.Groups[0];
  EXPECT_EQ(group.Profile, std::vector<double>(16, 1.0));
  EXPECT_EQ(group.ProfileStride, 2);
  EXPECT_TRUE(group.HasFrame);
  EXPECT_THAT(group.ProfilePoints, PointsAre(edited.Polyline));
  EXPECT_EQ(object.Segments[0].ModelType, kModelProfileQuadratic);
  EXPECT_EQ(object.Segments[1].ModelType, kModelProfileQuadratic);
  EXPECT_EQ(object.Segments[0].NormA, normA);  // the section does not change the normalization
  EXPECT_EQ(object.Segments[2].ModelType, kModelCircular);
  EXPECT_TRUE(object.Groups[1].Profile.empty());
}

TEST(GroupProfile, CubicProfileReopensAsStored) {
  Scene scene;
  ModelObject& object = AppendTwoGroupObject(scene);
  SelectionState selection;
  selection.SelectedGroup = 1;
  ProfileCurveValues curve = CircleProfile(8, true);
  // Index 1 is the first inner value of piece 0 and index 23 the last inner value of piece 7 (3 *
  // 7 + 2), so a shifted or shortened array would show at one end or the other.
  curve.Values[1] = 1.3;
  curve.Values[23] = 0.7;
  curve.Polyline = {{1, 0}, {0, 1}, {-1, 0}};
  ApplyGroupProfile(scene, selection, curve);
  EXPECT_EQ(object.Groups[1].Profile.size(), 24u);
  EXPECT_EQ(object.Groups[1].ProfileStride, 3);
  EXPECT_EQ(object.Segments[2].ModelType, kModelProfileCubic);
  EXPECT_EQ(object.Segments[2].GroupIndex, 1);
  EXPECT_EQ(object.Segments[0].ModelType, kModelCircular);

  const std::optional<ProfileCurveValues> reopened = ProfileDialogValues(scene, selection);
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->PieceCount, 8);
  EXPECT_TRUE(reopened->Cubic);
  EXPECT_EQ(reopened->Values, curve.Values);
  EXPECT_THAT(reopened->Polyline, PointsAre(curve.Polyline));
}

// The stored values are the curve the editor drew: a profiled segment's field
// at distance d in direction theta is that of a round segment at d / r(theta).
TEST(GroupProfile, StoredCurveShapesTheSection) {
  // The values are deliberately uneven, so that a reversed direction or a wrong starting piece
  // changes the radius at the sampled angles.
  ProfileCurveValues quadratic = CircleProfile(4, false);
  quadratic.Values = {1.0, 1.6, 1.4, 0.8, 0.9, 1.2, 0.7, 1.1};
  ProfileCurveValues cubic = CircleProfile(3, true);
  cubic.Values = {1.0, 1.5, 0.6, 1.3, 1.3, 0.9, 0.8, 1.7, 1.1};
  for (const ProfileCurveValues& curve : {quadratic, cubic}) {
    SCOPED_TRACE(curve.Cubic ? "cubic" : "quadratic");
    SkeletonSegment along = MakeSegment({0, 3, 0}, {0, 5, 0}, 0.4, 0.4);
    along.Orientation = {0, 0, 1};  // theta runs from x towards z
    // The orientation was changed after the segment was made, so its frame has to be recomputed
    // before the segment is copied into the two scenes.
    UpdateSegmentFrame(along);
    Scene scene;
    ModelObject& object = AppendObjectWith(scene, {});
    object.Segments.push_back(along);
    object.Groups.emplace_back().SegmentIndices.push_back(0);
    SelectionState selection;
    selection.SelectedGroup = 1;
    ApplyGroupProfile(scene, selection, curve);
    ASSERT_EQ(object.Segments[0].GroupIndex, 1);

    Scene roundScene;
    // Built from the local segment, which applying the profile did not touch: the other scene
    // holds its own copy.
    const ModelObject& round = AppendObjectWith(roundScene, {along});
    for (int i = 0; i < 24; ++i) {
      // The samples are 15 degrees apart starting at 5.55, which keeps them off the joints between
      // pieces, at multiples of 90 degrees for the quadratic curve and 120 for the cubic.
      const double theta = (i + 0.37) * kTwoPi / 24.0;
      const double d = 0.45;
      const double r = CurveRadius(curve, theta);
      const double profiled = FullField(object, d * std::cos(theta), 4.0, d * std::sin(theta));
      // A round segment's field is the same in every direction, so one point on the x axis will
      // do. With r = 1.5 the distance 0.45 becomes 0.3.
      EXPECT_NEAR(profiled, FastField(round, d / r, 4.0, 0.0), 1e-9) << theta;
    }
  }
}

TEST(GroupProfile, StoredProfileTooShortForAPieceOpensAsCircle) {
  Scene scene;
  ModelObject& object = AppendTwoGroupObject(scene);
  // One value cannot fill even a quadratic piece. The stored points must then be dropped with it,
  // or the circle would open with a polyline that does not belong to it.
  object.Groups[0].Profile = {1.5};
  object.Groups[0].ProfilePoints = {{1, 1}};
  const std::optional<ProfileCurveValues> opened = ProfileDialogValues(scene, SelectionState{});
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->Values, CircleProfile(8, false).Values);
  EXPECT_TRUE(opened->Polyline.empty());
}

TEST(GroupProfile, GroupWithoutSegmentsStillKeepsItsStride) {
  Scene scene;
  ModelObject& object = AppendTwoGroupObject(scene);
  // With no segment to carry a model type, the stride stored in the group is what tells cubic from
  // quadratic. The 15 values give 5 pieces at stride 3 but would be cut to 7 at stride 2.
  object.Groups.emplace_back();
  SelectionState selection;
  selection.SelectedGroup = 2;
  ApplyGroupProfile(scene, selection, CircleProfile(5, true));
  EXPECT_EQ(object.Groups[2].ProfileStride, 3);
  const std::optional<ProfileCurveValues> reopened = ProfileDialogValues(scene, selection);
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->PieceCount, 5);
  EXPECT_TRUE(reopened->Cubic);
  EXPECT_FALSE(XYProfileDialogValues(scene, selection));  // no first segment to show
}

TEST(GroupProfile, NothingHappensWithoutASelectedGroup) {
  const struct {
    const char* Name;
    bool WithObject;
    int Group;
  } cases[] = {{"no current object", false, 0}, {"negative", true, -1}, {"past the end", true, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Scene scene;
    ModelObject& object = AppendTwoGroupObject(scene);
    // Only the pointer to the current object is cleared; the scene still owns the object, so the
    // reference stays usable for the checks below.
    if (!c.WithObject) scene.CurrentObject = nullptr;
    SelectionState selection;
    selection.SelectedGroup = c.Group;
    EXPECT_FALSE(ProfileDialogValues(scene, selection));
    EXPECT_FALSE(XYProfileDialogValues(scene, selection));
    ApplyGroupProfile(scene, selection, CircleProfile(8, true));
    ApplyXYProfile(scene, selection, {3.0, 3.0});
    for (const SkeletonGroup& group : object.Groups) EXPECT_TRUE(group.Profile.empty());
    for (const SkeletonSegment& segment : object.Segments) {
      EXPECT_EQ(segment.ModelType, kModelCircular);
      EXPECT_EQ(segment.Beta, 1.0);
    }
  }
}

TEST(XYProfile, OpensWithTheFirstSegmentAndAppliesToTheGroup) {
  Scene scene;
  ModelObject& object = AppendTwoGroupObject(scene);
  object.Segments[0].Beta = 2.5;
  object.Segments[0].AlphaY = 0.5;
  object.Segments[1].ModelType = kModelPower;
  const SelectionState selection;
  const std::optional<XYProfileValues> opened = XYProfileDialogValues(scene, selection);
  ASSERT_TRUE(opened);
  // The dialog's names are not the segment's: its Alpha is the segment's Beta, and its Beta is the
  // reciprocal of AlphaY, here 1 / 0.5 = 2. Applying inverts this again, so 4.0 is stored as 0.25.
  EXPECT_EQ(opened->Alpha, 2.5);
  EXPECT_EQ(opened->Beta, 2.0);

  ApplyXYProfile(scene, selection, *opened);  // OK without touching a slider
  EXPECT_EQ(object.Segments[0].ModelType, kModelSuperelliptic);
  EXPECT_EQ(object.Segments[0].Beta, 2.5);
  EXPECT_EQ(object.Segments[0].AlphaY, 0.5);
  EXPECT_EQ(object.Segments[1].ModelType, kModelPower);  // a block shape stays one
  // Segment 1 takes over the values the dialog showed for segment 0, even though nothing was
  // edited.
  EXPECT_EQ(object.Segments[1].Beta, 2.5);

  ApplyXYProfile(scene, selection, {0.1, 4.0});
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(object.Segments[i].Beta, 0.1);
    EXPECT_EQ(object.Segments[i].AlphaY, 0.25);
  }
  EXPECT_EQ(object.Segments[2].ModelType, kModelCircular);
  EXPECT_EQ(object.Segments[2].AlphaY, 1.0);
}

}  // namespace
}  // namespace brisel
