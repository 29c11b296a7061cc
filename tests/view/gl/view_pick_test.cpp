// The surface pick against what the renderer really drew: a pixel hits the
// object exactly where the object covers it, whatever the pan, the zoom, the
// projection and the object's own placement.
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "support/model_builders.h"
#include "support/notice_texts.h"
#include "support/recording_framework.h"
#include "tests/view/gl/glx_surface.h"
#include "view/cfolvenrix_view.h"
#include "view/trackball.h"
#include "view/view_picking.h"

namespace brisel {
namespace {

constexpr int kSide = 200;  // 20 pixels per unit
constexpr InputFlags kCtrl{false, true};

struct Placement {
  const char* Name;
  bool Perspective;
  std::array<float, 3> Pan;
  std::array<float, 3> ObjectTranslation;
  bool TurnObject;
  double ViewScale;
};

void PrintTo(const Placement& placement, std::ostream* os) { *os << placement.Name; }

class ViewPickTest : public ::testing::TestWithParam<Placement> {
 protected:
  void SetUp() override {
    if (!surface.Ready()) GTEST_SKIP() << "no X display with an RGBA double-buffered visual";
    view.OnSize(kSide, kSide);
    view.OnCreate();
  }

  // Whether every pixel of the 5 x 5 block around (x, y) shows the object,
  // none does, or it straddles the silhouette (none).
  std::optional<bool> Covered(int x, int y) const {
    int covered = 0;
    for (int dy = -2; dy <= 2; ++dy) {
      for (int dx = -2; dx <= 2; ++dx) {
        const auto p = surface.Pixel(x + dx, y + dy);
        covered += (p[0] > 250 && p[1] > 250 && p[2] > 250) ? 0 : 1;
      }
    }
    if (covered == 0) return false;
    if (covered == 25) return true;
    return std::nullopt;
  }

  // A Ctrl release at (x, y): true on a hit.
  bool Picks(int x, int y) {
    const std::size_t messages = Messages().size();
    view.OnLeftUp(x, y, kCtrl);
    return Messages().size() == messages;
  }

  testing::GlxSurface surface{kSide, kSide};
  Scene scene;
  DocumentState document;
  testing::RecordingFramework framework;
  CFolvenrixView view{scene, document, framework, surface};

  // The messages the view's operations collected since they were last taken.
  std::vector<std::string> Messages() { return testing::MessagesOf(view.PendingNotices()); }
};

TEST_P(ViewPickTest, PicksExactlyWhereTheObjectIsDrawn) {
  const Placement& placement = GetParam();
  ModelObject& object =
      testing::AppendObjectWith(scene, {testing::MakeSegment({-1.5, 0, 0}, {1.5, 0.5, 0}, 0.8, 0.5)});
  view.OnCommand(kCmdPolygonize);
  ASSERT_FALSE(object.Mesh.Indices.empty());
  document.Display.ShowSkeleton = false;
  if (placement.Perspective) {
    view.OnChar('0');
    view.OnSize(kSide, kSide);  // the projection changes at a resize
  }
  view.OnChar('a');  // a turned view
  document.Camera.PanOffset = placement.Pan;
  document.Camera.ViewScale = placement.ViewScale;
  object.LocalTranslation = placement.ObjectTranslation;
  if (placement.TurnObject) {
    object.LocalQuat = TrackballDrag(0.0f, 0.0f, 0.3f, -0.6f);
    object.LocalRotation = QuatToMatrix(object.LocalQuat);
  }
  view.OnPaint();

  int hits = 0;
  int misses = 0;
  for (int y = 4; y < kSide - 4; y += 6) {
    for (int x = 4; x < kSide - 4; x += 6) {
      const std::optional<bool> covered = Covered(x, y);
      if (!covered) continue;
      EXPECT_EQ(Picks(x, y), *covered) << "pixel " << x << ", " << y;
      (*covered ? hits : misses) += 1;
    }
  }
  EXPECT_GT(hits, 20);
  EXPECT_GT(misses, 20);
}

INSTANTIATE_TEST_SUITE_P(
    Placements, ViewPickTest,
    ::testing::Values(Placement{"Plain", false, {0, 0, 0}, {0, 0, 0}, false, 1.0},
                      Placement{"Panned", false, {1.5f, -1.0f, 0.5f}, {0, 0, 0}, false, 1.0},
                      Placement{
                          "ObjectMovedAndTurned", false, {0.5f, 0.5f, 0}, {-1.0f, 1.5f, 0.5f}, true, 1.3},
                      Placement{"Perspective", true, {0.5f, -0.5f, 2.0f}, {1.0f, 0, 0}, true, 1.1}),
    [](const ::testing::TestParamInfo<Placement>& info) { return std::string(info.param.Name); });

// The renderer loads ProjectionMatrix in place of glOrtho and gluPerspective:
// it must be the matrix those calls make.
TEST(ProjectionMatrixTest, IsTheMatrixOfGlOrthoAndGluPerspective) {
  testing::GlxSurface surface{16, 16};
  if (!surface.Ready()) GTEST_SKIP() << "no X display with an RGBA double-buffered visual";
  surface.MakeCurrent();
  for (const bool perspective : {false, true}) {
    ProjectionSetup projection;
    projection.Perspective = perspective;
    projection.Aspect = 1.25;
    projection.Near = perspective ? 1.0 : -1.0;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (perspective) {
      gluPerspective(projection.FieldOfViewY, projection.Aspect, projection.Near, projection.Far);
    } else {
      glOrtho(projection.Left, projection.Right, projection.Bottom, projection.Top, projection.Near,
              projection.Far);
    }
    std::array<double, 16> gl{};
    glGetDoublev(GL_PROJECTION_MATRIX, gl.data());
    const std::array<double, 16> ours = ProjectionMatrix(projection);
    for (std::size_t i = 0; i < gl.size(); ++i) EXPECT_NEAR(ours[i], gl[i], 1e-6) << perspective << " " << i;
  }
  glMatrixMode(GL_MODELVIEW);
  surface.ReleaseCurrent();
}

}  // namespace
}  // namespace brisel
