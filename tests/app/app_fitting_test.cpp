// Fitting in the real program: its progress dialog, its Cancel and its
// message boxes. Needs a display (Xvfb in CI).
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/progdlg.h>

#include <string>
#include <vector>

#include "app/cfolvenrix_app.h"
#include "app/cfolvenrix_doc.h"
#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/wx_framework.h"
#include "app_harness.h"
#include "core/command_ids.h"
#include "core/scene.h"
#include "editing/mesh_fitting.h"
#include "support/model_builders.h"

namespace brisel {
namespace {

// Goes by existence, not visibility: a progress dialog counts from its creation until the toolkit
// has destroyed it.
bool ProgressDialogShown() {
  for (wxWindow* window : wxTopLevelWindows) {
    if (dynamic_cast<wxProgressDialog*>(window) != nullptr) return true;
  }
  return false;
}

// Uses the message hook to record whether a progress dialog still exists when a message arrives.
class AppFittingTest : public testing::DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    // A skip or a failed assertion in the base SetUp returns from that function alone, so this one
    // has to stop by itself.
    if (!Started()) return;
    messages.clear();
    app->Services().SetMessageHook([this](const std::string& text) {
      messages.push_back(text);
      dialogAtMessage = dialogAtMessage || ProgressDialogShown();
    });
  }
  void TearDown() override {
    if (Started()) {
      // The application outlives the test, so a hook or delay left in place would reach into later
      // tests, with references to locals that are gone.
      app->Services().SetProgressHook(nullptr);
      app->Services().SetProgressDelay(WxFramework::kDefaultProgressDelay);
    }
    DesktopTest::TearDown();
  }

  // The current object: one group, a chain of unit segments along x, whose
  // outline runs round it at `targets` points.
  ModelObject& AddChain(int segments, int targets) {
    ModelObject& object = TheScene().AppendObject();
    SkeletonGroup& group = testing::AppendChainGroup(object, segments);
    for (int k = 0; k < targets; ++k) {
      // Spreads the targets evenly along the chain, alternately above and below it. With 300
      // segments and 40 targets the first is at (3.75, 0.6) and the second at (11.25, -0.6).
      const Point3D to{segments * (k + 0.5) / targets, k % 2 == 0 ? 0.6 : -0.6, 0};
      group.OutlineEdges.push_back({to, to});
    }
    // The fit command takes no arguments, so its target is set here through the current object and
    // the selection.
    TheScene().CurrentObject = &object;
    child->Document().State().Selection.SelectedGroup = 0;
    child->Document().State().Selection.GroupSelection = true;
    return object;
  }

  // Puts three values per segment into one flat list, so comparing two results with == finds the
  // slightest change; 300 segments give 900 values.
  static std::vector<double> WeightsOf(const ModelObject& object) {
    std::vector<double> weights;
    for (const SkeletonSegment& s : object.Segments)
      weights.insert(weights.end(), {s.NormA, s.NormB, s.NormMid});
    return weights;
  }

  // Once true it stays true; gtest builds a new fixture for each test, so it starts false again.
  bool dialogAtMessage = false;
};

TEST_F(AppFittingTest, CancelInTheProgressDialogKeepsTheWeightsAndSaysSo) {
  if (!Started()) return;
  const ModelObject& object = AddChain(300, 40);
  const std::vector<double> before = WeightsOf(object);
  int shown = 0;
  // Without a delay the dialog does not depend on the fit being slow.
  app->Services().SetProgressDelay(std::chrono::milliseconds(0));
  app->Services().SetProgressHook([&shown](wxWindow& dialog) {
    ++shown;
    EXPECT_NE(dynamic_cast<wxProgressDialog*>(&dialog), nullptr);
    // What the Cancel button does when clicked.
    wxWindow* cancel = dialog.FindWindow(wxID_CANCEL);
    // Inside a lambda this assertion leaves the lambda, not the test.
    ASSERT_NE(cancel, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
    click.SetEventObject(cancel);
    cancel->GetEventHandler()->ProcessEvent(click);
  });
  ASSERT_TRUE(frame->RunCommand(kCmdFitOutline));
  testing::ProcessEvents();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(messages, std::vector<std::string>{"Fitting was cancelled; the weights are unchanged"});
  EXPECT_FALSE(dialogAtMessage);  // the progress dialog is gone before the message box
  EXPECT_FALSE(ProgressDialogShown());
  EXPECT_EQ(WeightsOf(object), before);
}

TEST_F(AppFittingTest, AGroupAboveTheLimitIsRefusedInAMessageBox) {
  if (!Started()) return;
  // Built from the limit, so the test still holds when kMaxFitSegments changes.
  const int segments = static_cast<int>(kMaxFitSegments) + 200;
  const ModelObject& object = AddChain(segments, 2);
  const std::vector<double> before = WeightsOf(object);
  ASSERT_TRUE(frame->RunCommand(kCmdFitOutline));
  testing::ProcessEvents();
  EXPECT_EQ(messages, std::vector<std::string>{"The group has " + std::to_string(segments) +
                                               " segments; fitting handles at most " +
                                               std::to_string(kMaxFitSegments)});
  EXPECT_EQ(WeightsOf(object), before);
}

}  // namespace
}  // namespace brisel
