// The EPS capture of the profile curve control's picture: one page, titled
// and attributed, that Ghostscript renders back into the picture, however
// many primitives it holds.
#include "export/eps_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <istream>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "editing/profile_curve.h"
#include "support/temp_folder.h"
#include "tests/view/gl/glx_surface.h"
#include "tests/view/gl/profile_picture.h"
#include "view/profile_curve_painter.h"

namespace brisel {
namespace {

using testing::RgbImage;

// The bounding box expected in the title test spells these two sizes out as 200 and 150, so change
// them together.
constexpr int kWidth = 200;
constexpr int kHeight = 150;
// More line segments than a feedback buffer of 1 Mi floats holds: each
// takes a token and two coloured vertices.
constexpr int kOverflowingPoints = 120000;

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // Searching on from at + 1 rather than past the match also counts overlapping occurrences.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The shell's exit status is 0 only when it finds gs on the path.
bool GhostscriptInstalled() { return std::system("command -v gs > /dev/null 2>&1") == 0; }

// The next number of a PPM header, past any "#" comment lines.
int HeaderNumber(std::istream& in) {
  while (in >> std::ws && in.peek() == '#') in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  int number = 0;
  in >> number;
  return number;
}

// The page at 72 dots per inch, one pixel per point: the viewport's size.
// Empty when Ghostscript fails.
RgbImage RenderedPage(const std::string& eps, const std::string& ppm) {
  // EPSCrop cuts the page to the bounding box, and at 72 dots per inch a point becomes one pixel,
  // so the result can be compared with window coordinates directly. The ppmraw device writes
  // binary P6 data.
  const std::string command =
      "gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=ppmraw -r72 -sOutputFile=" + ppm + " " + eps;
  if (std::system(command.c_str()) != 0) return {};
  std::istringstream in(testing::ReadFile(ppm));
  std::string magic;
  in >> magic;
  RgbImage image;
  image.Width = HeaderNumber(in);
  image.Height = HeaderNumber(in);
  const int maximum = HeaderNumber(in);
  // Exactly one whitespace byte separates the maximum from the pixels. Skipping more with std::ws
  // would swallow pixel bytes that happen to equal a space or line end.
  in.get();
  if (magic != "P6" || maximum != 255) return {};
  // Three bytes per pixel: a page of 200 x 150 takes 90000 bytes.
  image.Bytes.resize(static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height) * 3);
  in.read(reinterpret_cast<char*>(image.Bytes.data()), static_cast<std::streamsize>(image.Bytes.size()));
  // A file shorter than its header promises sets the fail state, so a truncated page comes back
  // empty instead of partly filled.
  if (!in) return {};
  return image;
}

class EpsCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so the tests below can rely on a
    // current context.
    if (!surface.Ready()) GTEST_SKIP() << "no X display with an RGBA double-buffered visual";
    surface.MakeCurrent();
    SetUpProfileGl();
    SetProfileProjection(kWidth, kHeight, false);
  }

  // The painter draws into the context SetUp made current, with the projection set there for the
  // same width and height that are passed here.
  EpsCaptureStatus Capture(const std::string& file, const ProfileCurveValues& curve) {
    return CaptureEps(file, kWidth, kHeight, [&] { PaintProfileCurve(curve, display); });
  }

  // A polyline of `count` points on the ring outside the sample curve.
  static ProfileCurveValues WithRing(int count) {
    ProfileCurveValues curve = testing::QuadraticSample();
    curve.Polyline = testing::Ring(count);
    return curve;
  }

  // Holds for a picture of any size: one header at the very start, one showpage, and the end
  // marker as the last line.
  static void ExpectOnePage(const std::string& text) {
    // rfind from position 0 can match only at the start of the text, so 0 means the text begins
    // with the header.
    EXPECT_EQ(text.rfind("%!PS-Adobe", 0), 0u);
    EXPECT_EQ(Occurrences(text, "%!PS-Adobe"), 1u);
    EXPECT_EQ(Occurrences(text, "showpage"), 1u);
    EXPECT_TRUE(text.ends_with("%%EOF\n"));
  }

  // Members are built before SetUp runs, so the window already exists when Ready is asked. Each
  // test gets a new window and a new folder.
  testing::GlxSurface surface{kWidth, kHeight};
  testing::TempFolder folder;
  ProfileCurveDisplay display;
};

TEST_F(EpsCaptureTest, WritesOnePageTitledWithTheFileNameByCapture) {
  const std::string file = folder.File("curve.eps");
  ASSERT_EQ(Capture(file, WithRing(40)), EpsCaptureStatus::Written);
  const std::string text = testing::ReadFile(file);
  ExpectOnePage(text);
  EXPECT_NE(text.find("%%Title: " + file + "\n"), std::string::npos);
  EXPECT_NE(text.find("%%For: Capture\n"), std::string::npos);
  EXPECT_NE(text.find("%%BoundingBox: 0 0 200 150\n"), std::string::npos);
}

TEST_F(EpsCaptureTest, AnUnopenableFileIsReportedByName) {
  // The folder "missing" is never created, so opening a file inside it fails.
  const std::string file = folder.File("missing/curve.eps");
  EXPECT_EQ(Capture(file, WithRing(40)), EpsCaptureStatus::CannotOpen);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(EpsOpenFailureText("/no/such/folder/a b.eps"),
            "Unable to open file /no/such/folder/a b.eps for writing\n");
}

// With 7 floats per coloured vertex (x, y, z and RGBA) a segment takes 1 + 2 x 7 = 15, so the ring
// needs about 1.8 million floats, beyond the 1048576 of the first buffer. Any output left over
// from an attempt that overflowed would show as a second header or showpage.
TEST_F(EpsCaptureTest, APictureBeyondTheFirstBufferStillGivesOneWholePage) {
  const std::string file = folder.File("dense.eps");
  ASSERT_EQ(Capture(file, WithRing(kOverflowingPoints)), EpsCaptureStatus::Written);
  ExpectOnePage(testing::ReadFile(file));
}

struct PageCase {
  const char* Name;
  int RingPoints;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of its raw bytes.
void PrintTo(const PageCase& pageCase, std::ostream* os) { *os << pageCase.Name; }

// Takes the fixture's window and helpers and adds the parameter, so one test body runs for the
// sparse and the dense picture.
class EpsPageTest : public EpsCaptureTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(EpsPageTest, GhostscriptRendersTheCurveAndThePolylineWhereTheWindowShowsThem) {
  if (!GhostscriptInstalled()) {
    // On a build server with CI set a missing Ghostscript fails the test, so the check can't drop
    // out unnoticed; elsewhere it is only skipped.
    if (std::getenv("CI") != nullptr)
      FAIL() << "Ghostscript (gs) is missing; scripts/install-deps installs it";
    GTEST_SKIP() << "Ghostscript (gs) is not installed";
  }
  const ProfileCurveValues curve = WithRing(GetParam().RingPoints);
  const std::string file = folder.File("page.eps");
  ASSERT_EQ(Capture(file, curve), EpsCaptureStatus::Written);
  const RgbImage page = RenderedPage(file, folder.File("page.ppm"));
  // These must be ASSERTs: an empty image from a failed rendering has to stop the test before any
  // pixel is read.
  ASSERT_EQ(page.Width, kWidth);
  ASSERT_EQ(page.Height, kHeight);

  // The corner lies outside both curves, so it shows that the background came out white.
  EXPECT_EQ(page.Pixel(0, 0), testing::kWhiteRgb);
  struct Item {
    std::vector<Point2D> Points;
    testing::Rgb Color;
  };
  const std::vector<ValuePoint> values = ValuePoints(curve);
  for (const Item& item :
       {Item{CurveLoopPoints(curve), testing::kCurveRgb}, Item{curve.Polyline, testing::kPolylineRgb}}) {
    // Some thirty of its points, the last among them.
    const std::size_t step = std::max<std::size_t>(1, item.Points.size() / 30);
    std::vector<Point2D> sample;
    // Testing before decrementing lets the unsigned index run down to 0 without wrapping; the
    // sample therefore holds the last point first.
    for (std::size_t i = item.Points.size(); i-- > 0;) {
      if (i % step == 0 || i == item.Points.size() - 1) sample.push_back(item.Points[i]);
    }
    testing::ExpectDrawnThrough(page, sample, item.Color, values, display);
  }
}

INSTANTIATE_TEST_SUITE_P(Pictures, EpsPageTest,
                         ::testing::Values(PageCase{"Sparse", 40},
                                           PageCase{"BeyondTheFirstBuffer", kOverflowingPoints}),
                         [](const auto& testInfo) { return std::string(testInfo.param.Name); });

}  // namespace
}  // namespace brisel
