// The profile curve control's picture as a real context draws it: every item
// where its points map, only when its switch is on, and picking and
// unprojecting that agree with the drawing.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "editing/profile_curve.h"
#include "tests/view/gl/glx_surface.h"
#include "tests/view/gl/profile_picture.h"
#include "view/profile_curve_painter.h"

namespace brisel {
namespace {

using testing::kBlackRgb;
using testing::kCurveRgb;
using testing::kInnerValueRgb;
using testing::kPieceStartRgb;
using testing::kPolylineRgb;
using testing::kSpokeRgb;
using testing::PixelPosition;
using testing::Rgb;
using testing::RgbImage;

// Draws the profile curve control into a small window and compares the frame read back with
// positions and colours worked out on the CPU. The fixture makes the context current, applies the
// control's GL state and loads the projection, in that order, before a test body runs. Paint then
// draws, swaps and converts the frame, and ProfilePixel turns control points into the pixels to
// look at. Tests of picking and unprojecting call the view's functions in the same context and
// need no frame of their own. Parameter structs carry the placement, curve, switch or mode that a
// test is repeated over.
constexpr int kWidth = 200;  // 50 pixels per unit across
// 40 pixels per unit down against 50 across, so a mix-up of the two axes shows up in the expected
// pixels.
constexpr int kHeight = 160;

// The pan is added before the zoom multiplies: x lands at Zoom * (x + Pan.x) in the square from -2
// to 2.
struct Placement {
  const char* Name;
  double Zoom;
  Point2D Pan;
};

// GoogleTest finds this through the argument's namespace and prints the name in failure messages
// instead of the struct's raw bytes.
void PrintTo(const Placement& placement, std::ostream* os) { *os << placement.Name; }

// The sample values stay in the window in all three: radius 1.5 in the second gives at most 1.1 *
// (1.5 + 0.2) = 1.87, below 2. The polyline ring may leave it there, 1.1 * (1.9 + 0.2) = 2.31, and
// ClearPixels drops such points.
const Placement kPlacements[] = {
    {"Unzoomed", 1.0, {0.0, 0.0}},
    {"ZoomedInAndPanned", 1.1, {0.2, -0.15}},
    {"ZoomedOutAndPanned", 0.7, {-0.3, 0.4}},
};

ProfileCurveDisplay DisplayAt(const Placement& placement) {
  ProfileCurveDisplay display;
  display.Zoom = placement.Zoom;
  display.Pan = placement.Pan;
  return display;
}

// Reads a current matrix whole, so that two readings can be compared for exact equality.
std::array<GLdouble, 16> Matrix(GLenum which) {
  std::array<GLdouble, 16> matrix{};
  glGetDoublev(which, matrix.data());
  return matrix;
}

class ProfilePainterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and keeps the test body from running, so nothing below is
    // reached without a context.
    if (!surface.Ready()) GTEST_SKIP() << "no X display with an RGBA double-buffered visual";
    surface.MakeCurrent();
    SetUpProfileGl();
    SetProfileProjection(kWidth, kHeight, false);
  }

  // The swap has to come between painting and FrameOf, because the surface takes its copy of the
  // pixels during the swap.
  RgbImage Paint(const ProfileCurveValues& curve, const ProfileCurveDisplay& display) {
    PaintProfileCurve(curve, display);
    surface.SwapBuffers();
    return testing::FrameOf(surface);
  }

  // With zoom 1 and no pan, the point (1, 1) gives x = 1.5 * 100 = 150 and y = 0.5 * 80 = 40,
  // counted from the top left.
  PixelPosition PixelOf(const Point2D& p, const ProfileCurveDisplay& display) const {
    return testing::ProfilePixel(p, display, kWidth, kHeight);
  }

  // A member of the fixture, so each test gets a new window and context and no GL state carries
  // over from another test.
  testing::GlxSurface surface{kWidth, kHeight};
};

TEST_F(ProfilePainterTest, SetUpFixesTheStateThePictureIsDrawnIn) {
  std::array<GLfloat, 4> clearColor{};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor.data());
  EXPECT_EQ(clearColor, (std::array<GLfloat, 4>{1.0f, 1.0f, 1.0f, 1.0f}));
  GLfloat clearDepth = 0.0f;
  glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clearDepth);
  EXPECT_EQ(clearDepth, 1.0f);
  for (GLenum capability : {GL_DEPTH_TEST, GL_TEXTURE_2D, GL_LIGHTING, GL_LIGHT0}) {
    EXPECT_TRUE(glIsEnabled(capability)) << capability;
  }
  // Float queries serve all three states, even the two-sided lighting switch, which comes back as
  // 1.0 when on.
  struct FloatState {
    GLenum Name;
    GLfloat Value;
  };
  for (const FloatState& state : {FloatState{GL_LINE_WIDTH, 1.0f}, FloatState{GL_POINT_SIZE, 3.0f},
                                  FloatState{GL_LIGHT_MODEL_TWO_SIDE, 1.0f}}) {
    GLfloat value = 0.0f;
    glGetFloatv(state.Name, &value);
    EXPECT_EQ(value, state.Value) << state.Name;
  }
  GLint shadeModel = 0;
  glGetIntegerv(GL_SHADE_MODEL, &shadeModel);
  EXPECT_EQ(shadeModel, GL_SMOOTH);
  // The query writes two values, the front mode and the back mode, so the array must hold both.
  std::array<GLint, 2> polygonModes{};
  glGetIntegerv(GL_POLYGON_MODE, polygonModes.data());
  EXPECT_EQ(polygonModes, (std::array<GLint, 2>{GL_FILL, GL_FILL}));
  struct LightTerm {
    GLenum Name;
    std::array<GLfloat, 4> Value;
  };
  for (const LightTerm& term :
       {LightTerm{GL_AMBIENT, {0.7f, 0.7f, 0.7f, 1.0f}}, LightTerm{GL_DIFFUSE, {0.8f, 0.8f, 0.8f, 1.0f}},
        LightTerm{GL_SPECULAR, {1.0f, 1.0f, 1.0f, 1.0f}}}) {
    std::array<GLfloat, 4> value{};
    glGetLightfv(GL_LIGHT0, term.Name, value.data());
    EXPECT_EQ(value, term.Value) << term.Name;
  }
}

// The second placement has both a zoom and a pan, so a transform left on the matrix would change
// it. The comparison is exact: undoing the transform by inverse factors could fail on rounding.
TEST_F(ProfilePainterTest, PaintingLeavesLightingOnAndTheModelviewAsItWas) {
  const auto modelview = Matrix(GL_MODELVIEW_MATRIX);
  Paint(testing::QuadraticSample(), DisplayAt(kPlacements[1]));
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  EXPECT_EQ(Matrix(GL_MODELVIEW_MATRIX), modelview);
}

// Holds the builder rather than the curve, so a test gets a fresh copy that it may change.
struct CurveCase {
  const char* Name;
  ProfileCurveValues (*Curve)();
};

void PrintTo(const CurveCase& curveCase, std::ostream* os) { *os << curveCase.Name; }

const CurveCase kCurves[] = {{"Quadratic", testing::QuadraticSample}, {"Cubic", testing::CubicSample}};

class ProfileItemsTest : public ProfilePainterTest,
                         public ::testing::WithParamInterface<std::tuple<CurveCase, Placement>> {
 protected:
  // The samples carry no polyline of their own. The ring's radii of 1.7 to 1.9 keep it outside the
  // curve, whose values reach 1.5, so neither covers the other's pixels.
  ProfileCurveValues Curve() const {
    ProfileCurveValues curve = std::get<0>(GetParam()).Curve();
    curve.Polyline = testing::Ring(40);
    return curve;
  }
  ProfileCurveDisplay Display() const { return DisplayAt(std::get<1>(GetParam())); }
};

// The value points are passed along so that curve points near a value marker are left out, where
// the marker's colour may hide the line.
TEST_P(ProfileItemsTest, CurveAndPolylineAreDrawnWhereTheirPointsMap) {
  const ProfileCurveValues curve = Curve();
  const ProfileCurveDisplay display = Display();
  const RgbImage image = Paint(curve, display);
  const std::vector<ValuePoint> values = ValuePoints(curve);
  testing::ExpectDrawnThrough(image, CurveLoopPoints(curve), kCurveRgb, values, display);
  testing::ExpectDrawnThrough(image, curve.Polyline, kPolylineRgb, values, display);
}

TEST_P(ProfileItemsTest, ValuesShowTheirKindAndTheSelectionUnderTheirNames) {
  const ProfileCurveValues curve = Curve();
  ProfileCurveDisplay display = Display();
  // Names count from 1, so this selects the value at index 3.
  display.SelectedValue = 4;
  const RgbImage image = Paint(curve, display);
  const std::vector<ValuePoint> values = ValuePoints(curve);
  ASSERT_EQ(values.size(), curve.Values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int name = static_cast<int>(i) + 1;
    // Selection wins over kind: a selected piece start is expected in the curve's colour, not in
    // the piece start's.
    const Rgb color = name == display.SelectedValue ? kCurveRgb
                      : values[i].PieceStart        ? kPieceStartRgb
                                                    : kInnerValueRgb;
    // In the worst case, a point shifted by one pixel both ways keeps 4 * 4 = 16 pixels in the
    // block of 25, and a one-pixel axis takes 4 of them. The 12 left still pass the limit of 10.
    const PixelPosition at = PixelOf(values[i].Position, display);
    // A five-pixel point, an axis through it at most; centred on a pixel
    // edge it may sit one pixel off the block.
    EXPECT_GE(image.CountAround(at, 2, color), 10) << "value " << name;
    EXPECT_EQ(PickProfileValue(curve, display, at.x, at.y), name);
  }
}

TEST_P(ProfileItemsTest, PickingAnEmptySpotFindsNoValueAndKeepsTheProjection) {
  const ProfileCurveValues curve = Curve();
  const ProfileCurveDisplay display = Display();
  const auto projection = Matrix(GL_PROJECTION_MATRIX);
  const auto modelview = Matrix(GL_MODELVIEW_MATRIX);
  // The origin is clear of the markers even in the smallest picture: the smallest radius, 0.6, at
  // zoom 0.7 and 40 pixels per unit is still about 17 pixels away.
  const PixelPosition origin = PixelOf({0.0, 0.0}, display);
  EXPECT_EQ(PickProfileValue(curve, display, origin.x, origin.y), 0);
  // A pick that does hit follows the miss, so the state checks below cover both outcomes, and the
  // miss can't pass merely because picking finds nothing at all.
  const PixelPosition first = PixelOf(ValuePoints(curve)[0].Position, display);
  EXPECT_EQ(PickProfileValue(curve, display, first.x, first.y), 1);
  EXPECT_EQ(Matrix(GL_PROJECTION_MATRIX), projection);
  EXPECT_EQ(Matrix(GL_MODELVIEW_MATRIX), modelview);
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
  // In selection mode GL produces no pixels, so a pick that did not return to GL_RENDER would
  // leave later paints blank.
  GLint renderMode = 0;
  glGetIntegerv(GL_RENDER_MODE, &renderMode);
  EXPECT_EQ(renderMode, GL_RENDER);
}

// Two curves times three placements give six runs of each test, with names such as
// QuadraticUnzoomed. GoogleTest needs these names unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Curves, ProfileItemsTest,
                         ::testing::Combine(::testing::ValuesIn(kCurves), ::testing::ValuesIn(kPlacements)),
                         [](const auto& testInfo) {
                           return std::string(std::get<0>(testInfo.param).Name) +
                                  std::get<1>(testInfo.param).Name;
                         });

// The member pointer lets one test body turn off whichever flag the case names.
struct SwitchCase {
  const char* Name;
  bool ProfileCurveDisplay::*Switch;
  std::vector<Rgb> Colors;  // what the item is drawn in
};

void PrintTo(const SwitchCase& switchCase, std::ostream* os) { *os << switchCase.Name; }

class ProfileSwitchTest : public ProfilePainterTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(ProfileSwitchTest, SwitchingAnItemOffHidesOnlyIt) {
  ProfileCurveValues curve = testing::CubicSample();
  curve.Polyline = testing::Ring(40);
  const std::vector<Rgb> allColors{kCurveRgb, kPolylineRgb, kPieceStartRgb, kInnerValueRgb};
  // The defaults must have all three switches on and no value selected. A selected value is drawn
  // in the curve's colour and would still be counted once the curve is off.
  ProfileCurveDisplay display;
  const RgbImage everything = Paint(curve, display);
  // Shows first that each colour is present, as a count of zero after switching off proves nothing
  // otherwise.
  for (const Rgb& color : allColors) EXPECT_GT(everything.Count(color), 0);

  // The call and the member access bind before .*, so this reads as display.*(GetParam().Switch).
  display.*GetParam().Switch = false;
  const RgbImage without = Paint(curve, display);
  for (const Rgb& color : allColors) {
    const bool hidden =
        std::find(GetParam().Colors.begin(), GetParam().Colors.end(), color) != GetParam().Colors.end();
    if (hidden) {
      EXPECT_EQ(without.Count(color), 0);
    } else {
      EXPECT_GT(without.Count(color), 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Items, ProfileSwitchTest,
    ::testing::Values(
        SwitchCase{"Values", &ProfileCurveDisplay::ShowValues, {kPieceStartRgb, kInnerValueRgb}},
        SwitchCase{"Curve", &ProfileCurveDisplay::ShowCurve, {kCurveRgb}},
        SwitchCase{"Polyline", &ProfileCurveDisplay::ShowPolyline, {kPolylineRgb}}),
    [](const auto& testInfo) { return std::string(testInfo.param.Name); });

// Spokes is the expected outcome; the other two fields are the settings that lead to it.
struct SpokeCase {
  bool EditingValues;
  bool ShowCurve;
  bool Spokes;
};

void PrintTo(const SpokeCase& spokeCase, std::ostream* os) {
  *os << (spokeCase.EditingValues ? "editing values" : "sketching")
      << (spokeCase.ShowCurve ? "" : ", curve off");
}

class ProfileSpokeTest : public ProfilePainterTest, public ::testing::WithParamInterface<SpokeCase> {};

TEST_P(ProfileSpokeTest, SpokesMarkThePieceStartsOnlyWhileValuesAreEdited) {
  const ProfileCurveValues curve = testing::QuadraticSample();
  ProfileCurveDisplay display;
  display.EditingValues = GetParam().EditingValues;
  display.ShowCurve = GetParam().ShowCurve;
  const RgbImage image = Paint(curve, display);
  if (!GetParam().Spokes) {
    EXPECT_EQ(image.Count(kSpokeRgb), 0);
    return;
  }
  // Piece 0's spoke runs along the axis; beyond the curve the others are alone.
  for (int k = 1; k < curve.PieceCount; ++k) {
    // For five pieces, piece 1 lies at 72 degrees. At radius 1.6, with zoom 1 and no pan, that is
    // the point (0.49, 1.52) and the pixel (124, 19). The sample is used without a polyline, so no
    // ring crosses the spokes here.
    const double theta = 2.0 * std::numbers::pi * k / curve.PieceCount;
    for (double radius : {1.6, 1.9}) {
      const PixelPosition at = PixelOf({radius * std::cos(theta), radius * std::sin(theta)}, display);
      EXPECT_GT(image.CountAround(at, 1, kSpokeRgb), 0) << "piece " << k << " at radius " << radius;
    }
  }
}

// The last case shows that spokes go away with the curve even while values are edited.
INSTANTIATE_TEST_SUITE_P(Modes, ProfileSpokeTest,
                         ::testing::Values(SpokeCase{true, true, true}, SpokeCase{false, true, false},
                                           SpokeCase{true, false, false}));

struct UnprojectCase {
  Placement Where;
  bool Preview;
  PixelPosition Pixel;
  Point2D Expected;
};

void PrintTo(const UnprojectCase& unprojectCase, std::ostream* os) {
  *os << unprojectCase.Where.Name << (unprojectCase.Preview ? " preview" : "") << " pixel ("
      << unprojectCase.Pixel.x << ", " << unprojectCase.Pixel.y << ")";
}

class ProfileUnprojectTest : public ProfilePainterTest,
                             public ::testing::WithParamInterface<UnprojectCase> {};

TEST_P(ProfileUnprojectTest, WindowPixelsBecomeControlPoints) {
  // Replaces the projection loaded by the fixture, since the preview's is shifted by half a unit.
  SetProfileProjection(kWidth, kHeight, GetParam().Preview);
  // Pixel (0, 0) at zoom 2 with pan (0.5, -0.25) is the corner (-2, 2); dividing by the zoom gives
  // (-1, 1), and taking off the pan gives (-1.5, 1.25). Pixel numbers count as edges, without a
  // half-pixel offset, so 200 is exactly the right border.
  const Point2D p =
      UnprojectProfilePoint(DisplayAt(GetParam().Where), GetParam().Pixel.x, GetParam().Pixel.y);
  EXPECT_NEAR(p.x, GetParam().Expected.x, 1e-9);
  EXPECT_NEAR(p.y, GetParam().Expected.y, 1e-9);
}

// The window is 200 × 160 pixels: the centre is (100, 80).
INSTANTIATE_TEST_SUITE_P(
    Pixels, ProfileUnprojectTest,
    ::testing::Values(UnprojectCase{kPlacements[0], false, {100, 80}, {0.0, 0.0}},
                      UnprojectCase{kPlacements[0], false, {0, 0}, {-2.0, 2.0}},
                      UnprojectCase{kPlacements[0], false, {200, 160}, {2.0, -2.0}},
                      UnprojectCase{kPlacements[0], false, {150, 120}, {1.0, -1.0}},
                      // Zoom 2 halves the distances, then the pan is undone.
                      UnprojectCase{{"Zoom2", 2.0, {0.5, -0.25}}, false, {100, 80}, {-0.5, 0.25}},
                      UnprojectCase{{"Zoom2", 2.0, {0.5, -0.25}}, false, {0, 0}, {-1.5, 1.25}},
                      UnprojectCase{kPlacements[0], true, {100, 80}, {0.5, 0.0}},
                      UnprojectCase{kPlacements[0], true, {0, 160}, {-1.5, -2.0}}));

TEST_F(ProfilePainterTest, PreviewDrawsTheSuperellipseShiftedByHalfAUnitWithoutValues) {
  // Has to match the preview flag given to ExpectDrawnThrough below, or the expected pixels would
  // be 25 columns off.
  SetProfileProjection(kWidth, kHeight, true);
  ProfileCurveDisplay display;
  PaintSuperellipsePreview(2.0, 0.5, display);
  surface.SwapBuffers();
  const RgbImage image = testing::FrameOf(surface);
  testing::ExpectDrawnThrough(image, SuperellipsePoints(2.0, 0.5), kCurveRgb, {}, display, true);
  // The vertical axis, x = 0, runs three eighths of the width from the left,
  // not through the middle.
  EXPECT_GT(image.CountAround({kWidth * 3 / 8, kHeight / 4}, 1, kBlackRgb), 0);
  // Row 40 is 40 pixels above the horizontal axis, so that axis can't be mistaken for the vertical
  // one in either block.
  EXPECT_EQ(image.CountAround({kWidth / 2, kHeight / 4}, 1, kBlackRgb), 0);
  EXPECT_EQ(image.Count(kPieceStartRgb) + image.Count(kInnerValueRgb), 0);

  // The same context and projection are kept, so the second frame differs by the switch alone.
  display.ShowCurve = false;
  PaintSuperellipsePreview(2.0, 0.5, display);
  surface.SwapBuffers();
  EXPECT_EQ(testing::FrameOf(surface).Count(kCurveRgb), 0);
}

}  // namespace
}  // namespace brisel
