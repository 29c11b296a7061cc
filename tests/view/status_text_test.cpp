/*
 * Checks the texts shown for the user: numbers cut to four digits, the sketch coordinates, and the
 * line naming mode, object, selection and mirror axis. The fixture drives a real view with
 * commands and keys and reads that line back after each one. The last test runs the mirror
 * operation itself, so that the axis named in the text is held to what mirroring does.
 */
#include "view/status_text.h"

#include <gtest/gtest.h>

#include "editing/mirror_clone.h"
#include "support/model_builders.h"
#include "support/recording_framework.h"
#include "support/recording_surface.h"
#include "view/cfolvenrix_view.h"

namespace brisel {
namespace {

TEST(FormatFourDigits, PrintsFourSignificantDigitsWithoutExponent) {
  // Leading zeros don't count as digits, so 0.05 keeps four after them. Rounding may carry, as
  // 9.9996 gives 10.00, and digits past the fourth before the point become zeros, as 12346 gives
  // 12350.
  const std::pair<double, const char*> cases[] = {
      {1.234, "1.234"},  {12.34, "12.34"}, {0.5, "0.5000"},     {-2.5, "-2.500"},  {0.0, "0.0000"},
      {0.05, "0.05000"}, {123.4, "123.4"}, {-0.25, "-0.2500"},  {9.9996, "10.00"}, {12346.0, "12350"},
      {1234.0, "1234"},  {1.0, "1.000"},   {-4.99999, "-5.000"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(FormatFourDigits(value), text) << value;
}

TEST(SketchStatusText, LabelsBothCoordinates) {
  EXPECT_EQ(SketchStatusText(1.25, -0.5), "x: 1.250 y: -0.5000");
}

// The view's state field as the mode, the objects and the selection change.
class StateStatusTextTest : public ::testing::Test {
 protected:
  void SetUp() override { view.OnSize(800, 600); }

  // The first group comes with the segment, so only groups - 1 are appended. The joints are
  // default values, since only their number matters to the text. The object added last becomes the
  // current one.
  ModelObject& AddObject(int groups, int joints) {
    ModelObject& object =
        testing::AppendObjectWith(scene, {testing::MakeSegment({1, 2, 3}, {2, 2, 3}, 0.5, 0.5)});
    for (int g = 1; g < groups; ++g) testing::AppendChainGroup(object, 1);
    object.Joints.resize(static_cast<std::size_t>(joints));
    return object;
  }

  Scene scene;
  DocumentState document;
  testing::RecordingFramework framework;
  testing::RecordingSurface surface;
  CFolvenrixView view{scene, document, framework, surface};
};

TEST_F(StateStatusTextTest, SaysModeObjectSelectionAndMirrorAxis) {
  EXPECT_EQ(view.StateStatusText(), "Sketch | No object | Mirror: z");
  AddObject(1, 0);
  AddObject(3, 4);
  EXPECT_EQ(view.StateStatusText(), "Sketch | Object 2 of 2 | Group 1 of 3 | Mirror: z");
  struct Step {
    int Command;  // or 0
    int Key;      // or 0
    const char* Expected;
  };
  // The steps build on each other, so their order matters. The comma steps back from group 1 and
  // wraps to 3. After the switch to object 1, which has one group and no joints, neither kind of
  // selection carries over from object 2.
  for (const Step& step : {
           Step{kCmdSkeleton, 0, "Skeleton | Object 2 of 2 | Group 1 of 3 | Mirror: z"},
           Step{0, ',', "Skeleton | Object 2 of 2 | Group 3 of 3 | Mirror: z"},
           Step{kCmdGroupSelection, 0, "Skeleton | Object 2 of 2 | Joint 1 of 4 | Mirror: z"},
           Step{0, '.', "Skeleton | Object 2 of 2 | Joint 2 of 4 | Mirror: z"},
           Step{0, 'x', "Skeleton | Object 2 of 2 | Joint 2 of 4 | Mirror: y"},
           Step{0, 'z', "Skeleton | Object 2 of 2 | Joint 2 of 4 | Mirror: x"},
           Step{0, '[', "Skeleton | Object 1 of 2 | No joint | Mirror: x"},
           Step{kCmdGroupSelection, 0, "Skeleton | Object 1 of 2 | No group | Mirror: x"},
           Step{kCmdTranslate, 0, "Translate | Object 1 of 2 | No group | Mirror: x"},
           Step{kCmdBend, 0, "Bend | Object 1 of 2 | No group | Mirror: x"},
       }) {
    if (step.Command != 0) view.OnCommand(step.Command);
    if (step.Key != 0) view.OnChar(step.Key);
    EXPECT_EQ(view.StateStatusText(), step.Expected);
  }
}

TEST_F(StateStatusTextTest, MirrorAxisIsTheCoordinateMirrorNegates) {
  for (const char key : {'x', 'y', 'z'}) {
    SCOPED_TRACE(key);
    scene.Clear();
    AddObject(1, 0);
    // A fresh selection puts the mirror axis back to its default, so each key acts from the same
    // start.
    document.Selection = SelectionState{};
    view.OnChar(key);
    MirrorGroup(scene, document.Selection);
    ASSERT_EQ(scene.CurrentObject->Segments.size(), 2u);
    // The source point is (1, 2, 3). No coordinate is zero, so a change of sign is visible on
    // every axis.
    const Point3D source = scene.CurrentObject->Segments[0].PointA;
    const Point3D copy = scene.CurrentObject->Segments[1].PointA;
    const std::string text = view.StateStatusText();
    // The axis letter is the last character of the text, and exactly that coordinate must be
    // negated in the copy.
    const char axis = text.back();
    EXPECT_EQ(copy.x, axis == 'x' ? -source.x : source.x) << text;
    EXPECT_EQ(copy.y, axis == 'y' ? -source.y : source.y) << text;
    EXPECT_EQ(copy.z, axis == 'z' ? -source.z : source.z) << text;
  }
}

}  // namespace
}  // namespace brisel
