// The two profile dialogs of the real program, worked with the real pointer
// and keyboard through the X server: a polyline sketched in the curve
// control and fitted becomes the selected group's section on OK (shown once
// the user polygonizes), the X-Y sliders set the superellipse, Cancel keeps
// everything, "S" writes save.eps into the working folder, and both commands
// are greyed without a group that has segments. Needs a display (Xvfb in CI).
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/button.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/slider.h>
#include <wx/statusbr.h>
#include <wx/tglbtn.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "app/cfolvenrix_app.h"
#include "app/child_frame.h"
#include "app/document_manager.h"
#include "app/main_frame.h"
#include "app/profile_curve_control.h"
#include "app/profile_dialog.h"
#include "app/superellipse_preview.h"
#include "app/view_canvas.h"
#include "app/xy_profile_dialog.h"
#include "app_harness.h"
#include "core/command_ids.h"
#include "core/command_table.h"
#include "core/point3d.h"
#include "core/scene.h"
#include "dialog_shown.h"
#include "document/scene_history.h"
#include "implicit/convolution_field.h"

namespace brisel {
namespace {

constexpr wxWindowID kFitButton = 4;
constexpr wxWindowID kCubicToggle = 1013;
constexpr wxWindowID kEditModeToggle = 1009;
constexpr wxWindowID kProfileSaveButton = 1014;
constexpr wxWindowID kBetaSlider = 1011;
constexpr wxWindowID kXYSaveButton = 1012;

wxPoint Centre(const wxWindow& window) {
  const wxSize size = window.GetClientSize();
  return {size.GetWidth() / 2, size.GetHeight() / 2};
}

// A real click on the dialog's button or toggle `id`.
void Press(wxDialog& dialog, wxWindowID id) {
  wxWindow* target = dialog.FindWindow(id);
  ASSERT_NE(target, nullptr) << id;
  testing::Pointer(*target).Click(Centre(*target));
  testing::ProcessEvents();
}

// An ellipse twice as wide as high around the control's centre, in client
// pixels, closed.
std::vector<wxPoint> WideEllipse(const wxWindow& control) {
  const wxSize size = control.GetClientSize();
  std::vector<wxPoint> path;
  for (int i = 0; i <= 72; ++i) {
    const double a = 2.0 * std::numbers::pi * i / 72;
    path.push_back({static_cast<int>(size.GetWidth() / 2 + 0.36 * size.GetWidth() * std::cos(a)),
                    static_cast<int>(size.GetHeight() / 2 - 0.18 * size.GetHeight() * std::sin(a))});
  }
  return path;
}

class ProfileDialogsTest : public testing::DesktopTest {
 protected:
  void SetUp() override {
    // The pointer and the keys reach the window under the one pointer of
    // the display.
    ranElsewhere = testing::RerunOnPrivateDisplay();
    if (!ranElsewhere) DesktopTest::SetUp();
  }

  void TearDown() override {
    if (!Started()) return;
    std::filesystem::current_path(startFolder);
    DesktopTest::TearDown();
  }

  bool Enabled(int id) {
    wxToolBar& tools = *frame->ShapeToolBar();
    tools.UpdateWindowUI();
    return tools.GetToolEnabled(ToolkitId(id));
  }

  // The command as its tool on the left toolbar gives it.
  void Choose(int id) {
    wxCommandEvent event(wxEVT_MENU, ToolkitId(id));
    event.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(event);
    testing::ProcessEvents();
  }

  template <class D>
  int WorkDialog(int id, const std::function<void(D&)>& work) {
    EXPECT_TRUE(Enabled(id)) << id;
    testing::DialogShown<D> whenShown(work);
    Choose(id);
    testing::ProcessEvents();
    return whenShown.shown;
  }

  ModelObject& SketchObject() {
    const wxSize size = child->Canvas().GetClientSize();
    std::vector<wxPoint> path;
    for (int i = 0; i <= 90; ++i) {
      const double a = 2.0 * std::numbers::pi * i / 90;
      path.push_back({static_cast<int>(size.GetWidth() / 2 + size.GetWidth() / 4 * std::cos(a)),
                      static_cast<int>(size.GetHeight() / 2 + size.GetHeight() / 10 * std::sin(a))});
    }
    testing::SendLeftDrag(child->Canvas(), path, true);
    testing::ProcessEvents();
    EXPECT_NE(TheScene().CurrentObject, nullptr);
    return *TheScene().CurrentObject;
  }

  // The field at points around the solid, off its skeleton's axis.
  static std::vector<double> FieldAround(const ModelObject& object) {
    std::vector<double> field;
    const std::vector<Point3D>& vertices = object.Mesh.Vertices;
    for (std::size_t i = 0; i < vertices.size(); i += vertices.size() / 16 + 1)
      field.push_back(FullField(object, vertices[i].x, vertices[i].y, vertices[i].z));
    return field;
  }

  std::size_t UndoSteps() { return app->Documents()->History().UndoCount(); }

  std::string StatusText() { return frame->GetStatusBar()->GetStatusText(0).utf8_string(); }

  // A fresh working folder for save.eps.
  std::filesystem::path WorkInTemporaryFolder() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("brisel-profile-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    return folder;
  }

  bool ranElsewhere = false;
  std::filesystem::path startFolder = std::filesystem::current_path();
};

TEST_F(ProfileDialogsTest, ASketchedAndFittedProfileIsTheGroupsSectionOnceItIsPolygonized) {
  if (ranElsewhere || !Started()) return;
  struct Case {
    bool Cubic;
    int Model;
  };
  for (const Case c : {Case{false, kModelProfileQuadratic}, Case{true, kModelProfileCubic}}) {
    SCOPED_TRACE(c.Cubic ? "cubic" : "quadratic");
    child = testing::FreshDocumentWindow(*app);
    ASSERT_NE(child, nullptr);
    ModelObject& object = SketchObject();
    const std::vector<double> fieldBefore = FieldAround(object);
    const SceneSnapshot before = SceneSnapshot::Take(TheScene());
    const std::size_t steps = UndoSteps();

    ProfileCurveValues edited;
    std::string opened;
    const int shown = WorkDialog<ProfileDialog>(kCmdProfileEditing, [&](ProfileDialog& dialog) {
      opened = dialog.GetTitle().utf8_string();
      ASSERT_NE(dialog.Control(), nullptr);
      ProfileCurveControl& control = *dialog.Control();
      if (c.Cubic) Press(dialog, kCubicToggle);
      EXPECT_EQ(control.Curve().Values.size(), c.Cubic ? 24u : 16u);
      testing::Pointer(control).Drag(WideEllipse(control));
      EXPECT_GT(control.Curve().Polyline.size(), 36u);
      // Back from value editing to sketching, the caption counts the points.
      Press(dialog, kEditModeToggle);
      Press(dialog, kEditModeToggle);
      EXPECT_EQ(dialog.GetTitle().utf8_string(),
                "Curve vertices: " + std::to_string(control.Curve().Polyline.size()));
      Press(dialog, kFitButton);
      edited = control.Curve();
      Press(dialog, wxID_OK);
    });
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(opened, "Curve segments: 8");
    // The curve follows the wide ellipse: longer along x than along y.
    const int stride = c.Cubic ? 3 : 2;
    ASSERT_EQ(edited.Values.size(), static_cast<std::size_t>(8 * stride));
    EXPECT_GT(edited.Values[0], 1.5 * edited.Values[static_cast<std::size_t>(2 * stride)]);

    const SkeletonGroup& group = object.Groups.at(0);
    EXPECT_EQ(group.Profile, edited.Values);
    EXPECT_EQ(group.ProfileStride, stride);
    EXPECT_EQ(group.ProfilePoints.size(), edited.Polyline.size());
    for (const SkeletonSegment& segment : object.Segments) EXPECT_EQ(segment.ModelType, c.Model);
    EXPECT_EQ(UndoSteps(), steps + 1);
    // The field has the new section at once; the solid shows it only once
    // the user polygonizes.
    EXPECT_NE(FieldAround(object), fieldBefore);
    EXPECT_TRUE(before.MeshesMatch(TheScene()));
    // The fast evaluation, on at first, polygonizes every section as a circle.
    Choose(kCmdFastEvaluation);
    ASSERT_FALSE(child->Document().State().FastEvaluation);
    Choose(kCmdPolygonize);
    EXPECT_FALSE(before.MeshesMatch(TheScene()));
    EXPECT_TRUE(messages.empty());
  }
}

TEST_F(ProfileDialogsTest, TheXYSlidersSetTheExponentAndTheHeightOnOk) {
  if (ranElsewhere || !Started()) return;
  ModelObject& object = SketchObject();
  const std::size_t steps = UndoSteps();
  int alphaPosition = 0;
  int betaPosition = 0;
  std::string afterBeta;
  std::string afterAlpha;
  WorkDialog<XYProfileDialog>(kCmdXYProfileEditing, [&](XYProfileDialog& dialog) {
    auto* beta = dynamic_cast<wxSlider*>(dialog.FindWindow(kBetaSlider));
    ASSERT_NE(beta, nullptr);
    EXPECT_EQ(beta->GetValue(), 0);
    // Keys move the slider that has the focus, under the pointer (without a
    // window manager the keyboard follows it).
    testing::Pointer(*beta).MoveTo(Centre(*beta));
    beta->SetFocus();
    wxUIActionSimulator keys;
    for (int i = 0; i < 3; ++i) keys.Char(WXK_RIGHT);
    testing::WaitFor([&] { return beta->GetValue() == 3; });
    betaPosition = beta->GetValue();
    afterBeta = dialog.GetTitle().utf8_string();
    auto* alpha = dynamic_cast<wxSlider*>(dialog.FindWindow(1010));
    ASSERT_NE(alpha, nullptr);
    alpha->SetValue(-120);
    wxCommandEvent moved(wxEVT_SLIDER, alpha->GetId());
    moved.SetEventObject(alpha);
    alpha->GetEventHandler()->ProcessEvent(moved);
    alphaPosition = alpha->GetValue();
    afterAlpha = dialog.GetTitle().utf8_string();
    Press(dialog, wxID_OK);
  });
  ASSERT_EQ(betaPosition, 3);
  const double alpha = std::pow(10.0, 0.005 * alphaPosition);
  const double beta = std::pow(10.0, 0.01 * betaPosition);
  EXPECT_EQ(afterBeta, wxString::Format("Beta: %lf", beta).utf8_string());
  EXPECT_EQ(afterAlpha, wxString::Format("Alpha: %lf", alpha).utf8_string());
  for (std::size_t i = 0; i < object.Segments.size(); ++i) {
    const SkeletonSegment& segment = object.Segments[i];
    EXPECT_DOUBLE_EQ(segment.Beta, alpha) << i;
    EXPECT_DOUBLE_EQ(segment.AlphaY, 1.0 / beta) << i;
    EXPECT_EQ(segment.ModelType, kModelSuperelliptic) << i;
  }
  EXPECT_EQ(UndoSteps(), steps + 1);
}

TEST_F(ProfileDialogsTest, InValueEditingAPickedValueFollowsThePointerUntilTheRightButton) {
  if (ranElsewhere || !Started()) return;
  SketchObject();
  WorkDialog<ProfileDialog>(kCmdProfileEditing, [](ProfileDialog& dialog) {
    ASSERT_NE(dialog.Control(), nullptr);
    ProfileCurveControl& control = *dialog.Control();
    Press(dialog, kEditModeToggle);
    ASSERT_TRUE(control.Display().EditingValues);
    // The first value, radius 1 at angle 0, where the square −2 … 2 fills
    // the window.
    const wxSize size = control.GetClientSize();
    const wxPoint value{size.GetWidth() * 3 / 4, size.GetHeight() / 2};
    const int travel = 30;
    std::vector<wxPoint> path;
    for (int dx = 0; dx <= travel; dx += 5) path.push_back(value + wxPoint(dx, 0));
    testing::Pointer pointer(control);
    pointer.Drag(path);
    EXPECT_EQ(control.Display().SelectedValue, 1);
    EXPECT_NEAR(control.Curve().Values[0], 1.0 + travel / 300.0, 1e-12);
    EXPECT_TRUE(control.Curve().Polyline.empty());  // nothing sketched
    pointer.Click(value, wxMOUSE_BTN_RIGHT);
    EXPECT_EQ(control.Display().SelectedValue, 0);
    Press(dialog, wxID_CANCEL);
  });
}

TEST_F(ProfileDialogsTest, CancelKeepsTheSceneWhateverWasEdited) {
  if (ranElsewhere || !Started()) return;
  SketchObject();
  const SceneSnapshot before = SceneSnapshot::Take(TheScene());
  const std::size_t steps = UndoSteps();
  WorkDialog<ProfileDialog>(kCmdProfileEditing, [](ProfileDialog& dialog) {
    ASSERT_NE(dialog.Control(), nullptr);
    testing::Pointer(*dialog.Control()).Drag(WideEllipse(*dialog.Control()));
    Press(dialog, kFitButton);
    Press(dialog, wxID_CANCEL);
  });
  WorkDialog<XYProfileDialog>(kCmdXYProfileEditing, [](XYProfileDialog& dialog) {
    auto* beta = dynamic_cast<wxSlider*>(dialog.FindWindow(kBetaSlider));
    ASSERT_NE(beta, nullptr);
    beta->SetValue(250);
    wxCommandEvent moved(wxEVT_SLIDER, beta->GetId());
    beta->GetEventHandler()->ProcessEvent(moved);
    Press(dialog, wxID_CANCEL);
  });
  EXPECT_TRUE(before.Matches(TheScene()));
  EXPECT_EQ(UndoSteps(), steps);
}

TEST_F(ProfileDialogsTest, SWritesSaveEpsIntoTheWorkingFolderOrSaysWhyNot) {
  if (ranElsewhere || !Started()) return;
  SketchObject();
  const std::filesystem::path folder = WorkInTemporaryFolder();
  WorkDialog<ProfileDialog>(kCmdProfileEditing, [](ProfileDialog& dialog) {
    Press(dialog, kProfileSaveButton);
    Press(dialog, wxID_CANCEL);
  });
  std::ifstream written(folder / "save.eps");
  std::string firstLine;
  std::getline(written, firstLine);
  EXPECT_EQ(firstLine.rfind("%!PS-Adobe", 0), 0u) << firstLine;
  EXPECT_EQ(StatusText(), "The profile was written to " + (folder / "save.eps").string());
  EXPECT_TRUE(messages.empty());

  // A folder of that name cannot be opened as a file.
  std::filesystem::remove(folder / "save.eps");
  std::filesystem::create_directory(folder / "save.eps");
  WorkDialog<XYProfileDialog>(kCmdXYProfileEditing, [](XYProfileDialog& dialog) {
    Press(dialog, kXYSaveButton);
    Press(dialog, wxID_CANCEL);
  });
  EXPECT_EQ(messages, std::vector<std::string>{"Unable to open file save.eps for writing\n"});
  std::filesystem::current_path(startFolder);
  std::filesystem::remove_all(folder);
}

TEST_F(ProfileDialogsTest, BothCommandsAreGreyedWithoutAGroupThatHasSegments) {
  if (ranElsewhere || !Started()) return;
  const auto greyed = [this] { return !Enabled(kCmdProfileEditing) && !Enabled(kCmdXYProfileEditing); };
  EXPECT_TRUE(greyed());  // no object
  ModelObject& object = SketchObject();
  EXPECT_FALSE(greyed());
  SelectionState& selection = child->Document().State().Selection;
  object.Groups.emplace_back();  // a group without segments
  selection.SelectedGroup = static_cast<int>(object.Groups.size()) - 1;
  EXPECT_TRUE(greyed());
  selection.SelectedGroup = static_cast<int>(object.Groups.size());  // no such group
  EXPECT_TRUE(greyed());
  selection.SelectedGroup = 0;
  EXPECT_FALSE(greyed());
}

}  // namespace
}  // namespace brisel
