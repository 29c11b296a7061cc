// Several windows on one document, each with its own context sharing the
// display lists and textures of the first, as the program's windows do.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "support/frame_pixels.h"
#include "support/model_builders.h"
#include "support/recording_framework.h"
#include "tests/view/gl/glx_surface.h"
#include "view/cfolvenrix_view.h"

namespace brisel {
namespace {

constexpr int kSide = 200;  // 20 pixels per unit
constexpr Color4 kBlue{0.1f, 0.3f, 0.9f, 1.0f};
constexpr Color4 kGreen{0.2f, 0.8f, 0.3f, 1.0f};

using testing::FramePixels;
using testing::LargestDifference;
using testing::Shades;

// A window opened on the document later: its own surface and view.
struct LaterWindow {
  LaterWindow(testing::GlxSurface& first, Scene& scene, DocumentState& document, ProgressSource& progress)
      : surface(kSide, kSide, first), view(scene, document, progress, surface) {
    view.OnSize(kSide, kSide);
    view.OnCreate();
  }
  testing::GlxSurface surface;
  CFolvenrixView view;
};

class SharedContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!first.Ready()) GTEST_SKIP() << "no X display with an RGBA double-buffered visual";
    firstView.OnSize(kSide, kSide);
    firstView.OnCreate();
  }

  void AddPolygonizedCapsule(const Color4& color, double y) {
    ModelObject& object =
        testing::AppendObjectWith(scene, {testing::MakeSegment({-1.5, y, 0}, {1.5, y, 0}, 0.8, 0.8)});
    object.Color = color;
    firstView.OnCommand(kCmdPolygonize);
  }

  std::unique_ptr<LaterWindow> OpenWindow() {
    return std::make_unique<LaterWindow>(first, scene, document, framework);
  }

  static FramePixels Paint(CFolvenrixView& view, const testing::GlxSurface& surface) {
    view.OnPaint();
    return surface.Pixels();
  }

  testing::GlxSurface first{kSide, kSide};
  Scene scene;
  DocumentState document;
  testing::RecordingFramework framework;
  CFolvenrixView firstView{scene, document, framework, first};
};

// One change of what is shown, made through the first window.
struct Step {
  const char* Name;
  std::function<void()> Apply;
  bool Lit;  // the meshes are drawn solid and lit
};

TEST_F(SharedContextTest, EveryWindowDrawsWhatTheFirstDraws) {
  AddPolygonizedCapsule(kBlue, 0.0);
  firstView.OnPaint();
  // A window opened once the lists exist, kept open through every step.
  const std::unique_ptr<LaterWindow> second = OpenWindow();

  DisplayState& display = document.Display;
  CFolvenrixView& view = firstView;
  const Step steps[] = {
      {"solid with the skeleton inside", [] {}, false},
      {"solid", [&] { display.ShowSkeleton = false; }, true},
      {"cartoon outline", [&] { view.OnChar('H'); }, false},
      {"cartoon shading", [&] { view.OnChar('Y'); }, false},
      {"a second object, cartoon shaded", [&] { AddPolygonizedCapsule(kGreen, 2.0); }, false},
      {"cartoon style off",
       [&] {
         view.OnChar('Y');
         view.OnChar('H');
       },
       true},
      {"wireframe after the cartoon style", [&] { display.PolygonMode = kPolygonModeLine; }, false},
      {"transparent",
       [&] {
         display.PolygonMode = kPolygonModeFill;
         view.OnChar('A');
       },
       false},
      {"opaque after transparent", [&] { view.OnChar('A'); }, true},
      {"a new outline being sketched", [&] { view.OnCommand(kCmdNewObject); }, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.Name);
    step.Apply();
    const bool compiles = document.Display.RebuildDisplayLists;
    const FramePixels once = Paint(firstView, first);
    const FramePixels again = Paint(firstView, first);
    // Only the frame that compiles the lists has a light of its own.
    if (!compiles) {
      EXPECT_LE(LargestDifference(once, again), 1) << "a frame changed the next";
    }
    EXPECT_LE(LargestDifference(Paint(second->view, second->surface), again), 1) << "the window kept open";
    const std::unique_ptr<LaterWindow> later = OpenWindow();
    EXPECT_LE(LargestDifference(Paint(later->view, later->surface), again), 1) << "a window opened now";
    if (step.Lit) {
      EXPECT_GT(Shades(again), 100u);
    }
  }
}

TEST_F(SharedContextTest, ListsDeletedThroughAnotherWindowAreCompiledAgain) {
  AddPolygonizedCapsule(kBlue, 0.0);
  document.Display.ShowSkeleton = false;
  firstView.OnPaint();
  const FramePixels drawn = Paint(firstView, first);
  ASSERT_GT(Shades(drawn), 100u);
  // As when a document closes while another shows the same scene.
  const std::unique_ptr<LaterWindow> other = OpenWindow();
  other->view.DestroyDisplayLists();
  EXPECT_EQ(first.SharedObjects().HighestList, 0);
  firstView.OnPaint();
  EXPECT_GT(first.SharedObjects().HighestList, 0);
  EXPECT_LE(LargestDifference(Paint(firstView, first), drawn), 1);
}

}  // namespace
}  // namespace brisel
