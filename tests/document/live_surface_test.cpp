// Live surface: Skeleton-mode drags polygonize the current object once per
// paint turn, end on Polygonize's own mesh and stay one undo step; with the
// switch off a drag polygonizes nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "document/interaction_session.h"
#include "implicit/polygonization_driver.h"
#include "support/gesture_paths.h"
#include "support/recording_framework.h"
#include "support/recording_surface.h"

namespace brisel {
namespace {

using testing::Pixel;
using testing::PixelLine;

constexpr InputFlags kNoKeys{};
constexpr InputFlags kShift{true, false};

template <class T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool SameBytes(const TriangleMesh& a, const TriangleMesh& b) {
  return SameBytes(a.Vertices, b.Vertices) && SameBytes(a.Normals, b.Normals) &&
         SameBytes(a.Indices, b.Indices);
}

// A session on a 600 x 600 view holding one sketched and polygonized
// ellipse, in Skeleton mode with its group selected.
class LiveSurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session.View().OnSize(600, 600);
    const std::vector<testing::Pixel> outline = testing::SessionEllipse();
    session.Press(MouseButton::Left, outline.front().X, outline.front().Y, kNoKeys);
    for (std::size_t i = 1; i < outline.size(); ++i)
      session.Move(outline[i].X, outline[i].Y, kNoKeys, true, false);
    session.Release(MouseButton::Left, testing::kSessionEllipseRelease.X, testing::kSessionEllipseRelease.Y,
                    kNoKeys);
    ASSERT_EQ(1u, scene.ObjectList.size());
    ASSERT_TRUE(document.Display.SurfaceShown);
    ASSERT_FALSE(Mesh().Indices.empty());
    session.RunCommand(kCmdSkeleton);
    ASSERT_EQ(ModeSkeleton, session.View().Mode());
  }

  const TriangleMesh& Mesh() const { return scene.CurrentObject->Mesh; }

  // Presses with `button` at the path's first pixel and moves along it with
  // the button held; a paint turn follows every `movesPerTurn` moves (none
  // for 0). Returns how many turns polygonized.
  int DragWithoutRelease(MouseButton button, const std::vector<Pixel>& path, InputFlags flags,
                         int movesPerTurn) {
    const bool left = button == MouseButton::Left;
    session.Press(button, path.front().X, path.front().Y, flags);
    int runs = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
      session.Move(path[i].X, path[i].Y, flags, left, !left);
      if (movesPerTurn > 0 && (i + 1) % movesPerTurn == 0 && session.View().RefreshLiveSurface()) ++runs;
    }
    return runs;
  }

  void Release(MouseButton button, const std::vector<Pixel>& path, InputFlags flags) {
    session.Release(button, path.back().X, path.back().Y, flags);
  }

  // What Polygonize makes of the scene as it is; the mesh shown stays.
  TriangleMesh PolygonizedNow() {
    const TriangleMesh shown = Mesh();
    Notices notices;
    ProgressSource progress;
    PolygonizeCommand(scene, document, notices, progress);
    return std::exchange(scene.CurrentObject->Mesh, shown);
  }

  Scene scene;
  DocumentState document;
  SceneHistory history;
  testing::RecordingFramework framework;
  testing::RecordingSurface surface;
  InteractionSession session{scene, document, history, framework, surface};
};

const std::vector<Pixel> kRightward = PixelLine({300, 300}, {360, 280}, 12);

TEST_F(LiveSurfaceTest, IsOnByDefaultAndItsCommandTogglesIt) {
  EXPECT_TRUE(session.CommandState(kCmdLiveSurface)->Checked);
  EXPECT_TRUE(session.RunCommand(kCmdLiveSurface).Handled);
  EXPECT_FALSE(document.Display.LiveSurface);
  EXPECT_FALSE(session.CommandState(kCmdLiveSurface)->Checked);
}

TEST_F(LiveSurfaceTest, MovesOnlyMarkTheSurfaceStaleAndOneTurnPolygonizesThemAll) {
  const TriangleMesh before = Mesh();
  DragWithoutRelease(MouseButton::Left, kRightward, kNoKeys, 0);
  EXPECT_TRUE(SameBytes(before, Mesh()));  // twelve moves, no run yet
  EXPECT_TRUE(session.View().RefreshLiveSurface());
  EXPECT_FALSE(SameBytes(before, Mesh()));
  EXPECT_TRUE(SameBytes(PolygonizedNow(), Mesh()));
  EXPECT_FALSE(session.View().RefreshLiveSurface());  // nothing stale is left
  Release(MouseButton::Left, kRightward, kNoKeys);
}

TEST_F(LiveSurfaceTest, TheSurfaceChangesDuringTheDragNotOnlyAtTheRelease) {
  const TriangleMesh before = Mesh();
  EXPECT_EQ(3, DragWithoutRelease(MouseButton::Left, kRightward, kNoKeys, 4));
  EXPECT_FALSE(SameBytes(before, Mesh()));
  EXPECT_TRUE(history.StepOpen());  // the runs belong to the drag's step
  Release(MouseButton::Left, kRightward, kNoKeys);
}

TEST_F(LiveSurfaceTest, TheReleaseLeavesPolygonizesMeshWhateverTheTurnsDid) {
  struct Case {
    const char* Name;
    MouseButton Button;
    InputFlags Flags;
    int MovesPerTurn;
  };
  const Case cases[] = {
      {"plane drag, no turn", MouseButton::Left, kNoKeys, 0},
      {"plane drag, a turn after the last move", MouseButton::Left, kNoKeys, 1},
      {"plane drag, moves after the last turn", MouseButton::Left, kNoKeys, 5},
      {"depth drag", MouseButton::Left, kShift, 5},
      {"spin", MouseButton::Right, kNoKeys, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const TriangleMesh before = Mesh();
    DragWithoutRelease(c.Button, kRightward, c.Flags, c.MovesPerTurn);
    Release(c.Button, kRightward, c.Flags);
    EXPECT_FALSE(SameBytes(before, Mesh()));
    EXPECT_TRUE(SameBytes(PolygonizedNow(), Mesh()));
    EXPECT_FALSE(session.View().RefreshLiveSurface());  // no run is left for a later paint
  }
}

TEST_F(LiveSurfaceTest, ADragIsOneUndoStepThatBringsBackTheMeshBeforeIt) {
  const TriangleMesh before = Mesh();
  const std::vector<SkeletonSegment> segments = scene.CurrentObject->Segments;
  const std::size_t steps = history.UndoCount();
  DragWithoutRelease(MouseButton::Left, kRightward, kNoKeys, 2);
  Release(MouseButton::Left, kRightward, kNoKeys);
  EXPECT_EQ(steps + 1, history.UndoCount());
  ASSERT_TRUE(session.Undo());
  EXPECT_TRUE(SameBytes(before, Mesh()));
  EXPECT_EQ(segments.front().PointA.x, scene.CurrentObject->Segments.front().PointA.x);
}

TEST_F(LiveSurfaceTest, SwitchedOffADragMovesTheSkeletonAndPolygonizesNothing) {
  session.RunCommand(kCmdLiveSurface);
  const TriangleMesh before = Mesh();
  const double startX = scene.CurrentObject->Segments.front().PointA.x;
  const std::size_t steps = history.UndoCount();
  EXPECT_EQ(0, DragWithoutRelease(MouseButton::Left, kRightward, kNoKeys, 1));
  Release(MouseButton::Left, kRightward, kNoKeys);
  EXPECT_NE(startX, scene.CurrentObject->Segments.front().PointA.x);
  EXPECT_TRUE(SameBytes(before, Mesh()));
  EXPECT_EQ(steps + 1, history.UndoCount());
}

TEST_F(LiveSurfaceTest, AMoveWithoutAPressSeenIsNoLiveDrag) {
  const TriangleMesh before = Mesh();
  session.Move(320, 300, kNoKeys, true, false);  // the press happened outside the window
  EXPECT_FALSE(session.View().RefreshLiveSurface());
  EXPECT_TRUE(SameBytes(before, Mesh()));
}

}  // namespace
}  // namespace brisel
