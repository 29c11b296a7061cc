// The road from the mouse to the mesh in the real program: outlines dragged
// with real pointer input through the X server, frames read back from the
// canvas, files through the File menu's commands. Needs a display (Xvfb in
// CI). Timings are printed for the record, never asserted.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/progdlg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "app/cfolvenrix_app.h"
#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/view_canvas.h"
#include "app/wx_framework.h"
#include "app_harness.h"
#include "core/command_ids.h"
#include "support/temp_folder.h"
#include "view/cfolvenrix_view.h"

namespace brisel {
namespace {

using ::testing::Contains;
using testing::FrameImage;
using testing::FrameRecorder;
using ::testing::HasSubstr;
using testing::Rgb;
using testing::ShadeOf;
using Clock = std::chrono::steady_clock;

int Footprint(const FrameImage& frame, const Color4& color) {
  return frame.Count([&color](const Rgb& p) { return ShadeOf(p, color); });
}

// Pixels in the colour's shade in one frame and not in the other.
int Changed(const FrameImage& a, const FrameImage& b, const Color4& color) {
  int changed = 0;
  for (int y = 0; y < a.Height; ++y) {
    for (int x = 0; x < a.Width; ++x)
      changed += ShadeOf(a.Pixel(x, y), color) != ShadeOf(b.Pixel(x, y), color);
  }
  return changed;
}

double Milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

// The example stroke files are pixel positions in a 600 x 600 view showing
// 10 x 10 units; the same outline in this canvas's pixels.
std::vector<wxPoint> ExampleStroke(const std::string& name, const ViewMetrics& metrics) {
  constexpr double kFileHalf = 300.0;
  constexpr double kFilePixelsPerUnit = 60.0;
  std::ifstream in(std::string(BRISEL_EXAMPLES "/") + name);
  std::vector<wxPoint> points;
  for (double x = 0.0, y = 0.0; in >> x >> y;) {
    const double ux = (x - kFileHalf) / kFilePixelsPerUnit;
    const double uy = (kFileHalf - y) / kFilePixelsPerUnit;
    points.emplace_back(static_cast<int>(std::lround(metrics.ClientWidth / 2 + ux * metrics.PixelsPerUnitX)),
                        static_cast<int>(std::lround(metrics.ClientHeight - metrics.ClientHeight / 2 -
                                                     uy * metrics.PixelsPerUnitY)));
  }
  return points;
}

// A closed circle of canvas pixels, one point every few pixels of arc.
std::vector<wxPoint> Circle(wxPoint centre, int radius) {
  std::vector<wxPoint> points;
  const int steps = std::max(24, radius);
  for (int i = 0; i <= steps; ++i) {
    const double angle = 2.0 * std::numbers::pi * i / steps;
    points.emplace_back(centre.x + static_cast<int>(std::lround(radius * std::cos(angle))),
                        centre.y + static_cast<int>(std::lround(radius * std::sin(angle))));
  }
  return points;
}

struct ObjCounts {
  std::size_t Vertices = 0;
  std::size_t Normals = 0;
  std::size_t Faces = 0;
};

ObjCounts CountObj(const std::string& path) {
  std::ifstream in(path);
  ObjCounts counts;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("v ")) ++counts.Vertices;
    if (line.starts_with("vn ")) ++counts.Normals;
    if (line.starts_with("f ")) ++counts.Faces;
  }
  return counts;
}

std::size_t SceneTriangles(const Scene& scene) {
  std::size_t count = 0;
  for (const ModelObject& object : scene.ObjectList) count += object.Mesh.Indices.size() / 3;
  return count;
}

// Every test moves the real pointer, so each runs on a display of its own.
class AppRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ranElsewhere = testing::RerunOnPrivateDisplay();
    if (ranElsewhere) return;
    app = testing::StartApplication();
    if (app == nullptr) GTEST_SKIP() << "no display to start the desktop program on";
    app->Services().SetMessageHook([this](const std::string& text) { messages.push_back(text); });
    testing::AnswerFileDialogsFrom(*app, answers);
    frame = app->MainFrame();
    ASSERT_NE(frame, nullptr);
    OpenWindow(testing::FreshDocumentWindow(*app));
  }

  void TearDown() override {
    if (app == nullptr) return;
    recorder.reset();
    app->Services().SetMessageHook(nullptr);
    app->Services().SetFileDialogHook(nullptr);
    app->Services().SetProgressHook(nullptr);
    app->Services().SetProgressDelay(WxFramework::kDefaultProgressDelay);
    app->GetScene().CubeSize = Scene{}.CubeSize;
    app->GetScene().CubeBounds = Scene{}.CubeBounds;
  }

  void OpenWindow(CChildFrame* window) {
    ASSERT_NE(window, nullptr);
    recorder.reset();
    child = window;
    recorder = std::make_unique<FrameRecorder>(child->Canvas());
    pointer = std::make_unique<testing::Pointer>(child->Canvas());
  }

  Scene& TheScene() { return app->GetScene(); }
  CFolvenrixView& View() { return child->View(); }
  const ViewMetrics& Metrics() { return View().Camera().Metrics; }
  wxPoint Centre() { return {Metrics().ClientWidth / 2, Metrics().ClientHeight / 2}; }

  // A fresh frame of the active window, as it is on the screen now.
  const FrameImage& Redrawn() {
    child->Canvas().Refresh(false);
    EXPECT_TRUE(recorder->WaitForFrame());
    return recorder->Last();
  }

  // Drags the outline with the real pointer in one quick sweep; the release
  // is timed from the moment the canvas hears of it to the first frame that
  // shows a mesh.
  void SketchOutline(const std::vector<wxPoint>& outline) {
    ASSERT_GE(outline.size(), 3u);
    Clock::time_point released;
    const auto onRelease = [&released](wxMouseEvent& event) {
      released = Clock::now();
      event.Skip();
    };
    child->Canvas().Bind(wxEVT_LEFT_UP, onRelease);
    Clock::time_point firstMeshFrame;
    recorder->SetListener([&] {
      // The release handler polygonizes before any later frame; a frame
      // drawn while it runs sees the cleared mesh.
      const ModelObject* current = TheScene().CurrentObject;
      const bool meshShown = released != Clock::time_point{} && current != nullptr && !current->Mesh.Empty();
      if (meshShown && firstMeshFrame == Clock::time_point{}) firstMeshFrame = Clock::now();
    });
    pointer->MoveTo(outline.front());
    pointer->Press();
    pointer->Sweep(outline);
    pointer->Release();
    const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(20);
    while (firstMeshFrame == Clock::time_point{} && Clock::now() < giveUp) recorder->WaitForFrame();
    recorder->SetListener(nullptr);
    child->Canvas().Unbind(wxEVT_LEFT_UP, onRelease);
    ASSERT_NE(firstMeshFrame, Clock::time_point{}) << "no frame with a mesh after the release";
    releaseToFrameMs = Milliseconds(firstMeshFrame - released);
  }

  CFolvenrixApp* app = nullptr;
  CMainFrame* frame = nullptr;
  CChildFrame* child = nullptr;
  std::unique_ptr<FrameRecorder> recorder;
  std::unique_ptr<testing::Pointer> pointer;
  std::vector<std::string> messages;
  std::deque<std::string> answers;
  double releaseToFrameMs = 0.0;
  bool ranElsewhere = false;  // the test's verdict came from its run on a display of its own
};

TEST_F(AppRoadTest, DraggedOutlineBecomesADrawnSolidThatRotatesZoomsAndHidesByKey) {
  if (ranElsewhere) return;
  ASSERT_EQ(View().Mode(), ModeSketch);
  SketchOutline(ExampleStroke("hand.stroke.txt", Metrics()));
  ASSERT_EQ(TheScene().ObjectList.size(), 1u);
  const ModelObject& hand = TheScene().ObjectList.front();
  EXPECT_FALSE(hand.Mesh.Empty());
  EXPECT_EQ(hand.Groups.size(), 1u);
  EXPECT_GT(hand.Segments.size(), 5u);  // fingers and palm, not a lone triangle
  EXPECT_EQ(View().Mode(), ModeRotateZoom);
  EXPECT_EQ(TheScene().CubeSize, 0.5f);
  // Solid drawing without the skeleton: what is left in the object's colour is the mesh.
  ASSERT_TRUE(frame->RunCommand(kCmdSolid));
  EXPECT_FALSE(child->Document().State().Display.ShowSkeleton);

  // The palm lies under the middle of the outline's box (10 x 10 units shown).
  const FrameImage front = Redrawn();
  const int area = Footprint(front, hand.Color);
  EXPECT_GT(area, front.Width * front.Height / 50);
  const wxPoint palm{Metrics().ClientWidth / 2 + static_cast<int>(0.3 * Metrics().PixelsPerUnitX),
                     Metrics().ClientHeight / 2 + static_cast<int>(0.8 * Metrics().PixelsPerUnitY)};
  EXPECT_TRUE(ShadeOf(front.Pixel(palm.x, palm.y), hand.Color));
  EXPECT_FALSE(ShadeOf(front.Pixel(5, 5), hand.Color));

  // Timings for the record: release to first frame with the mesh, then the
  // cost of one redraw of that scene (drawing and swap, no event loop).
  recorder->SetListener(nullptr);
  constexpr int kRedraws = 20;
  const Clock::time_point redrawStart = Clock::now();
  for (int i = 0; i < kRedraws; ++i) View().OnPaint();
  const double redrawMs = Milliseconds(Clock::now() - redrawStart) / kRedraws;
  std::printf(
      "[ figures ] hand outline at cube size %.2f: %zu triangles; release to first frame %.1f ms; "
      "redraw %.2f ms (%d x %d)\n",
      static_cast<double>(TheScene().CubeSize), hand.Mesh.Indices.size() / 3, releaseToFrameMs, redrawMs,
      front.Width, front.Height);
  RecordProperty("release_to_first_frame_ms", std::to_string(releaseToFrameMs));
  RecordProperty("redraw_ms", std::to_string(redrawMs));

  // A left drag across the canvas turns the view about its vertical axis.
  const wxPoint centre = Centre();
  std::vector<wxPoint> sweep;
  for (int dx = 0; dx <= 240; dx += 8) sweep.emplace_back(centre.x + dx, centre.y);
  pointer->Drag(sweep);
  EXPECT_NE(View().Camera().ViewQuat, kIdentityQuaternion);
  const FrameImage turned = Redrawn();
  EXPECT_GT(Changed(front, turned, hand.Color), area / 10);
  EXPECT_GT(Footprint(turned, hand.Color), 0);

  // The wheel zooms in: a larger view scale and a larger picture.
  const double scale = child->Document().State().Camera.ViewScale;
  for (int step = 0; step < 5; ++step) {
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.SetPosition(centre);
    wheel.m_wheelRotation = 120;
    wheel.m_wheelDelta = 120;
    wheel.SetEventObject(&child->Canvas());
    child->Canvas().GetEventHandler()->ProcessEvent(wheel);
  }
  EXPECT_GT(child->Document().State().Camera.ViewScale, scale * 1.2);
  const FrameImage zoomed = Redrawn();
  EXPECT_GT(Footprint(zoomed, hand.Color), Footprint(turned, hand.Color) * 5 / 4);

  // "O" hides the objects and shows them again.
  pointer->Type("O");
  EXPECT_FALSE(child->Document().State().Display.ShowObjects);
  EXPECT_EQ(Footprint(Redrawn(), hand.Color), 0);
  pointer->Type("O");
  EXPECT_TRUE(child->Document().State().Display.ShowObjects);
  EXPECT_EQ(Footprint(Redrawn(), hand.Color), Footprint(zoomed, hand.Color));
}

TEST_F(AppRoadTest, SecondComponentThenExportObjAndTextAndImportTextBringsTheSceneBack) {
  if (ranElsewhere) return;
  SketchOutline(ExampleStroke("hand.stroke.txt", Metrics()));
  ASSERT_EQ(TheScene().ObjectList.size(), 1u);
  pointer->Drag({Centre(), Centre() + wxPoint(60, 20), Centre() + wxPoint(120, 40)});
  const std::size_t oneComponent = TheScene().ObjectList.front().Mesh.Vertices.size();

  // Sketch again: the new outline, a disc left of the hand, joins the same object.
  ASSERT_TRUE(frame->RunCommand(kCmdSketch));
  EXPECT_EQ(View().Mode(), ModeSketch);
  const wxPoint disc{Metrics().ClientWidth / 2 - static_cast<int>(2.6 * Metrics().PixelsPerUnitX),
                     Metrics().ClientHeight / 2};
  SketchOutline(Circle(disc, static_cast<int>(0.9 * Metrics().PixelsPerUnitY)));
  ASSERT_EQ(TheScene().ObjectList.size(), 1u);
  const ModelObject& object = TheScene().ObjectList.front();
  EXPECT_EQ(object.Groups.size(), 2u);
  EXPECT_GT(object.Mesh.Vertices.size(), oneComponent);
  EXPECT_TRUE(ShadeOf(Redrawn().Pixel(disc.x, disc.y), object.Color));

  testing::TempFolder folder;
  answers = {folder.File("road.obj"), folder.File("road.skt")};
  ASSERT_TRUE(frame->RunCommand(kCmdExportObj));
  ASSERT_TRUE(frame->RunCommand(kCmdExportText));
  const ObjCounts obj = CountObj(folder.File("road.obj"));
  EXPECT_EQ(obj.Vertices, object.Mesh.Vertices.size());
  EXPECT_EQ(obj.Normals, object.Mesh.Vertices.size());
  EXPECT_EQ(obj.Faces, object.Mesh.Indices.size() / 3);
  EXPECT_THAT(testing::ReadFile(folder.File("road.skt")), ::testing::StartsWith("Object"));

  const std::list<ModelObject> exported = TheScene().ObjectList;
  const std::size_t exportedTriangles = SceneTriangles(TheScene());
  OpenWindow(testing::FreshDocumentWindow(*app));
  ASSERT_TRUE(TheScene().ObjectList.empty());
  answers = {folder.File("road.skt")};
  ASSERT_TRUE(frame->RunCommand(kCmdImportText));
  EXPECT_THAT(messages, Contains(HasSubstr("Polygonize algorithm takes")));

  ASSERT_EQ(TheScene().ObjectList.size(), exported.size());
  auto before = exported.begin();
  for (const ModelObject& imported : TheScene().ObjectList) {
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(imported.Color[c], before->Color[c], 1e-6) << c;
    EXPECT_EQ(imported.Groups.size(), before->Groups.size());
    ASSERT_EQ(imported.Segments.size(), before->Segments.size());
    for (std::size_t s = 0; s < imported.Segments.size(); ++s) {
      const SkeletonSegment& a = imported.Segments[s];
      const SkeletonSegment& b = before->Segments[s];
      // The text keeps six decimals.
      EXPECT_LT(Length(a.PointA - b.PointA), 1e-5) << s;
      EXPECT_LT(Length(a.PointB - b.PointB), 1e-5) << s;
      EXPECT_NEAR(a.RadiusA, b.RadiusA, 1e-5) << s;
      EXPECT_NEAR(a.RadiusB, b.RadiusB, 1e-5) << s;
    }
    EXPECT_FALSE(imported.Mesh.Empty());
    ++before;
  }
  // The same solid again, up to the text's rounding of the skeleton.
  const double triangles = static_cast<double>(SceneTriangles(TheScene()));
  EXPECT_NEAR(triangles, static_cast<double>(exportedTriangles),
              0.01 * static_cast<double>(exportedTriangles));
  EXPECT_TRUE(ShadeOf(Redrawn().Pixel(disc.x, disc.y), TheScene().ObjectList.front().Color));
}

TEST_F(AppRoadTest, OpenedExampleShowsEachObjectInItsColour) {
  if (ranElsewhere) return;
  const std::string path = std::string(BRISEL_EXAMPLES) + "/two_objects.skt";
  answers = {path};
  ASSERT_TRUE(frame->RunCommand(kCmdFileOpen));
  testing::ProcessEvents();
  OpenWindow(frame->ActiveChildFrame());
  EXPECT_EQ(child->GetTitle().utf8_string(), "two_objects.skt");
  ASSERT_EQ(TheScene().ObjectList.size(), 2u);
  const FrameImage& shown = Redrawn();
  for (const ModelObject& object : TheScene().ObjectList) {
    EXPECT_FALSE(object.Mesh.Empty());
    EXPECT_GT(Footprint(shown, object.Color), 500) << object.ObjectIndex;
  }
  EXPECT_EQ(View().Mode(), ModeSketch);  // opening does not change the mode
}

// Presses the dialog's Cancel button with the real pointer.
void PressCancel(wxWindow& dialog) {
  wxWindow* cancel = dialog.FindWindow(wxID_CANCEL);
  ASSERT_NE(cancel, nullptr);
  for (int round = 0; round < 100 && !cancel->IsShownOnScreen(); ++round) testing::ProcessEvents();
  testing::Pointer(*cancel).Click(
      {cancel->GetClientSize().GetWidth() / 2, cancel->GetClientSize().GetHeight() / 2});
}

TEST_F(AppRoadTest, ProgressDialogWaitsForItsDelayAndCancelCancelsTheRun) {
  if (ranElsewhere) return;
  WxFramework& services = app->Services();
  int shown = 0;
  services.SetProgressHook([&shown](wxWindow&) { ++shown; });
  services.SetProgressDelay(std::chrono::hours(1));
  {
    const std::unique_ptr<Interrupter> run = services.StartProgress("Polygonizing");
    run->Progress(0.5);
    EXPECT_FALSE(run->Cancelled());
  }
  EXPECT_EQ(shown, 0);

  services.SetProgressHook([&](wxWindow& dialog) {
    ++shown;
    EXPECT_TRUE(dynamic_cast<wxProgressDialog*>(&dialog) != nullptr);
    EXPECT_TRUE(dialog.IsShown());
    EXPECT_FALSE(frame->IsEnabled());  // application-modal
    PressCancel(dialog);
  });
  services.SetProgressDelay(std::chrono::milliseconds(0));
  {
    const std::unique_ptr<Interrupter> run = services.StartProgress("Polygonizing");
    {
      const std::unique_ptr<Interrupter> nested =
          services.StartProgress("Nested");  // belongs to the outer run
      nested->Progress(0.1);
      EXPECT_TRUE(nested->Cancelled());
    }
    run->Progress(0.2);
    EXPECT_TRUE(run->Cancelled());  // cancelled stays cancelled
  }
  testing::ProcessEvents();
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(frame->IsEnabled());
  for (wxWindow* window : wxTopLevelWindows) EXPECT_EQ(dynamic_cast<wxProgressDialog*>(window), nullptr);

  {
    const std::unique_ptr<Interrupter> run =
        services.StartProgress("Polygonizing");  // a new run starts afresh
    services.SetProgressDelay(std::chrono::hours(1));
    run->Progress(0.1);
    EXPECT_FALSE(run->Cancelled());
  }
  EXPECT_EQ(shown, 1);
}

TEST_F(AppRoadTest, CancelDuringAPolygonizationLeavesAnEmptyMeshAndAWorkingProgram) {
  if (ranElsewhere) return;
  answers = {std::string(BRISEL_EXAMPLES) + "/capsule.skt"};
  ASSERT_TRUE(frame->RunCommand(kCmdFileOpen));
  testing::ProcessEvents();
  OpenWindow(frame->ActiveChildFrame());
  ASSERT_EQ(TheScene().ObjectList.size(), 1u);
  ModelObject& capsule = TheScene().ObjectList.front();
  ASSERT_FALSE(capsule.Mesh.Empty());
  ASSERT_TRUE(frame->RunCommand(kCmdSolid));  // no skeleton in the capsule's colour

  // A fine cube size makes a run long enough to report progress; the dialog
  // is shown at its first report.
  TheScene().CubeSize = 0.02f;
  TheScene().CubeBounds = 750;
  app->Services().SetProgressDelay(std::chrono::milliseconds(0));
  int shown = 0;
  app->Services().SetProgressHook([&shown](wxWindow& dialog) {
    ++shown;
    PressCancel(dialog);
  });
  messages.clear();
  ASSERT_TRUE(frame->RunCommand(kCmdPolygonize));
  testing::ProcessEvents();
  EXPECT_EQ(shown, 1);
  EXPECT_THAT(messages, Contains("aborted"));
  EXPECT_TRUE(capsule.Mesh.Empty());
  EXPECT_TRUE(frame->IsEnabled());
  EXPECT_EQ(Footprint(Redrawn(), capsule.Color), 0);

  // The program goes on: at the default cube size the capsule comes back.
  app->Services().SetProgressHook(nullptr);
  app->Services().SetProgressDelay(WxFramework::kDefaultProgressDelay);
  TheScene().CubeSize = Scene{}.CubeSize;
  TheScene().CubeBounds = Scene{}.CubeBounds;
  ASSERT_TRUE(frame->RunCommand(kCmdPolygonize));
  EXPECT_FALSE(capsule.Mesh.Empty());
  EXPECT_GT(Footprint(Redrawn(), capsule.Color), 500);
}

}  // namespace
}  // namespace brisel
