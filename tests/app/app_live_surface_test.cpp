// Live surface in the real program: a group dragged in Skeleton mode with the
// real pointer has its surface follow before the button is let go. Needs a
// display (Xvfb in CI); the test runs on a display of its own.
#include <gtest/gtest.h>
#include <wx/menu.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "app/cfolvenrix_app.h"
#include "app/child_frame.h"
#include "app/view_canvas.h"
#include "app_harness.h"
#include "core/command_ids.h"
#include "core/command_table.h"
#include "view/cfolvenrix_view.h"
#include "x_input.h"

namespace brisel {
namespace {

double MeanX(const TriangleMesh& mesh) {
  double sum = 0.0;
  for (const Point3D& v : mesh.Vertices) sum += v.x;
  return mesh.Vertices.empty() ? 0.0 : sum / static_cast<double>(mesh.Vertices.size());
}

class AppLiveSurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ranElsewhere = testing::RerunOnPrivateDisplay();
    if (ranElsewhere) return;
    app = testing::StartApplication();
    if (app == nullptr) GTEST_SKIP() << "no display to start the desktop program on";
    child = testing::FreshDocumentWindow(*app);
    ASSERT_NE(child, nullptr);
    pointer = std::make_unique<testing::Pointer>(child->Canvas());
  }

  // The canvas pixel of a point of the screen plane (view units, y up).
  wxPoint At(double ux, double uy) {
    const ViewMetrics& m = child->View().Camera().Metrics;
    return {static_cast<int>(std::lround(m.ClientWidth / 2 + ux * m.PixelsPerUnitX)),
            static_cast<int>(std::lround(m.ClientHeight / 2 - uy * m.PixelsPerUnitY))};
  }

  CFolvenrixApp* app = nullptr;
  CChildFrame* child = nullptr;
  std::unique_ptr<testing::Pointer> pointer;
  bool ranElsewhere = false;
};

TEST_F(AppLiveSurfaceTest, TheSurfaceFollowsAGroupDraggedInSkeletonModeBeforeTheRelease) {
  if (ranElsewhere) return;
  std::vector<wxPoint> outline;
  for (int i = 0; i <= 90; ++i) {
    const double a = 2.0 * std::numbers::pi * i / 90;
    outline.push_back(At(2.5 * std::cos(a), std::sin(a)));
  }
  testing::SendLeftDrag(child->Canvas(), outline, true);
  testing::ProcessEvents();
  const ModelObject* object = app->GetScene().CurrentObject;
  ASSERT_NE(object, nullptr);
  ASSERT_FALSE(object->Mesh.Empty());
  InteractionSession& session = child->Canvas().Session();
  wxMenuBar* menuBar = child->GetMenuBar();
  menuBar->UpdateMenus();
  ASSERT_TRUE(menuBar->IsChecked(ToolkitId(kCmdLiveSurface)));  // Display > Live Surface, on by default
  session.RunCommand(kCmdSkeleton);
  ASSERT_EQ(ModeSkeleton, child->View().Mode());
  const double startX = MeanX(object->Mesh);
  const std::size_t steps = session.History().UndoCount();

  std::vector<wxPoint> drag;
  for (int i = 0; i <= 20; ++i) drag.push_back(At(i / 20.0, 0.0));
  pointer->MoveTo(drag.front());
  pointer->Press();
  pointer->Sweep(drag);
  // One unit to the right: the mesh follows while the button is still down.
  EXPECT_TRUE(testing::WaitFor([&] { return MeanX(object->Mesh) > startX + 0.5; }));
  EXPECT_TRUE(session.LeftHeld());
  pointer->Release();
  EXPECT_FALSE(session.LeftHeld());
  EXPECT_NEAR(MeanX(object->Mesh), startX + 1.0, 0.1);
  EXPECT_EQ(steps + 1, session.History().UndoCount());
}

}  // namespace
}  // namespace brisel
