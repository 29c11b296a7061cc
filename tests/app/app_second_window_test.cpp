// A second window on a scene already shown: it draws the first window's
// picture, lit, and turns at once. Needs a display (Xvfb in CI).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/cfolvenrix_app.h"
#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/view_canvas.h"
#include "app_harness.h"
#include "core/command_ids.h"
#include "support/frame_pixels.h"
#include "view/cfolvenrix_view.h"

namespace brisel {
namespace {

using testing::FrameImage;
using testing::FrameRecorder;
using testing::LargestDifference;
using testing::Shades;

// A frame of the window as it is on the screen now, once it is shown at the
// size of the reference frame.
FrameImage FrameAtSize(CChildFrame& window, FrameRecorder& recorder, const FrameImage& reference) {
  for (int round = 0; round < 20; ++round) {
    window.Canvas().Refresh(false);
    if (!recorder.WaitForFrame()) break;
    if (recorder.Last().Width == reference.Width && recorder.Last().Height == reference.Height) break;
  }
  return recorder.Last();
}

// The example of two objects open in the first window.
class SceneWindowTest : public testing::DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    if (!Started()) return;
    ASSERT_NE(app->Documents()->OpenDocumentFile(BRISEL_EXAMPLES "/two_objects.skt"), nullptr);
    testing::ProcessEvents();
    first = frame->ActiveChildFrame();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(TheScene().ObjectList.size(), 2u);
  }

  // The window a command opened.
  CChildFrame* Opened(int command) {
    EXPECT_TRUE(frame->RunCommand(command));
    CChildFrame* opened = frame->ActiveChildFrame();
    EXPECT_NE(opened, first);
    if (opened == first) return nullptr;
    // Laid out in the toolkit's own time; input needs the final size.
    for (int round = 0; round < 200 && opened->Canvas().GetClientSize() != first->Canvas().GetClientSize();
         ++round)
      testing::ProcessEvents();
    return opened;
  }

  CChildFrame* first = nullptr;
};

struct Route {
  const char* Name;
  int Command;
};

void PrintTo(const Route& route, std::ostream* out) { *out << route.Name; }

class SecondWindowTest : public SceneWindowTest, public ::testing::WithParamInterface<Route> {};

TEST_P(SecondWindowTest, DrawsTheFirstWindowsPictureLit) {
  if (!Started()) return;
  FrameRecorder firstFrames(first->Canvas());
  first->Canvas().Refresh(false);
  ASSERT_TRUE(firstFrames.WaitForFrame());
  // The frame after the one that compiled the lists, as it stays.
  const FrameImage shown = FrameAtSize(*first, firstFrames, firstFrames.Last());
  ASSERT_GT(Shades(shown.Pixels), 500u);

  CChildFrame* second = Opened(GetParam().Command);
  ASSERT_NE(second, nullptr);
  FrameRecorder secondFrames(second->Canvas());
  const FrameImage opened = FrameAtSize(*second, secondFrames, shown);
  EXPECT_LE(LargestDifference(opened.Pixels, shown.Pixels), 1);
  // Shaded across the surfaces as in the first window, not flat.
  EXPECT_GT(Shades(opened.Pixels), Shades(shown.Pixels) / 2);

  // The first window's picture is its own, whatever the second drew.
  first->ActivateWindow();
  testing::ProcessEvents();
  EXPECT_LE(LargestDifference(FrameAtSize(*first, firstFrames, shown).Pixels, shown.Pixels), 1);
}

INSTANTIATE_TEST_SUITE_P(Routes, SecondWindowTest,
                         ::testing::Values(Route{"WindowNewWindow", kCmdNewWindow},
                                           Route{"FileNew", kCmdFileNew}),
                         [](const ::testing::TestParamInfo<Route>& testInfo) {
                           return std::string(testInfo.param.Name);
                         });

TEST_F(SceneWindowTest, AnotherWindowOnTheShownSceneTurnsAtItsFirstDrag) {
  if (!Started()) return;
  CChildFrame* second = Opened(kCmdNewWindow);
  ASSERT_NE(second, nullptr);
  FrameRecorder secondFrames(second->Canvas());
  second->Canvas().Refresh(false);
  ASSERT_TRUE(secondFrames.WaitForFrame());  // shown, as a person sees it before dragging
  const wxSize size = second->Canvas().GetClientSize();
  const wxPoint centre{size.GetWidth() / 2, size.GetHeight() / 2};
  std::vector<wxPoint> sweep;
  for (int dx = 0; dx <= 200; dx += 20) sweep.push_back(centre + wxSize(dx, 0));
  testing::SendLeftDrag(second->Canvas(), sweep, true);
  EXPECT_EQ(second->View().Mode(), ModeRotateZoom);
  EXPECT_NE(second->View().Camera().ViewQuat, kIdentityQuaternion);
  EXPECT_EQ(first->View().Camera().ViewQuat, kIdentityQuaternion);  // each window its own camera
}

}  // namespace
}  // namespace brisel
