// Window captures and the skeleton export in the real program: an outline
// sketched with real pointer input, the picture saved from the toolbar's
// Window Saver and read back from the file, the export chosen from the File
// menu with the real keyboard. Needs a display (Xvfb in CI).
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/toolbar.h>

#include <chrono>
#include <cmath>
#include <deque>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "app/cfolvenrix_app.h"
#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/view_canvas.h"
#include "app/wx_framework.h"
#include "app_harness.h"
#include "core/command_ids.h"
#include "core/command_table.h"
#include "menu_walk.h"
#include "support/temp_folder.h"

namespace brisel {
namespace {

using testing::FrameImage;
using testing::Rgb;
using testing::ShadeOf;

// The pixel of a picture file at (x, y) from the top left.
Rgb FilePixel(const wxImage& image, int x, int y) {
  return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
}

class AppCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sketch is real pointer input: a display of its own.
    ranElsewhere = testing::RerunOnPrivateDisplay();
    if (ranElsewhere) return;
    app = testing::StartApplication();
    if (app == nullptr) GTEST_SKIP() << "no display to start the desktop program on";
    app->Services().SetMessageHook([this](const std::string& text) { messages.push_back(text); });
    app->Services().SetFileDialogHook([this](const FileDialogRequest& request, const std::string& wildcard) {
      requests.push_back(request);
      wildcards.push_back(wildcard);
      std::optional<FileDialogAnswer> answer =
          answers.empty() ? std::nullopt : std::optional(answers.front());
      if (!answers.empty()) answers.pop_front();
      return answer;
    });
    frame = app->MainFrame();
    ASSERT_NE(frame, nullptr);
    child = testing::FreshDocumentWindow(*app);
    ASSERT_NE(child, nullptr);
    recorder = std::make_unique<testing::FrameRecorder>(child->Canvas());
    pointer = std::make_unique<testing::Pointer>(child->Canvas());
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  }

  void TearDown() override {
    if (app == nullptr) return;
    pointer.reset();
    recorder.reset();
    app->Services().SetMessageHook(nullptr);
    app->Services().SetFileDialogHook(nullptr);
  }

  wxPoint Centre() {
    const wxSize size = child->Canvas().GetClientSize();
    return {size.GetWidth() / 2, size.GetHeight() / 2};
  }

  // A disc round the canvas's centre, dragged with the real pointer; its
  // release triangulates and polygonizes it.
  const ModelObject& SketchDisc() {
    std::vector<wxPoint> outline;
    constexpr int kSteps = 48;
    for (int i = 0; i <= kSteps; ++i) {
      const double angle = 2.0 * std::numbers::pi * i / kSteps;
      outline.emplace_back(Centre().x + static_cast<int>(std::lround(90 * std::cos(angle))),
                           Centre().y + static_cast<int>(std::lround(90 * std::sin(angle))));
    }
    pointer->MoveTo(outline.front());
    pointer->Press();
    pointer->Sweep(outline);
    pointer->Release();
    const ModelObject* object = app->GetScene().CurrentObject;
    EXPECT_TRUE(object != nullptr && !object->Mesh.Empty()) << "the disc has no mesh";
    return *object;
  }

  const FrameImage& Redrawn() {
    child->Canvas().Refresh(false);
    EXPECT_TRUE(recorder->WaitForFrame());
    return recorder->Last();
  }

  // The tool clicked: the command event the toolbar sends.
  void ClickTool(int id) {
    wxToolBar& tools = *frame->MainToolBar();
    tools.UpdateWindowUI();
    ASSERT_TRUE(tools.GetToolEnabled(ToolkitId(id))) << id;
    wxCommandEvent event(wxEVT_TOOL, ToolkitId(id));
    event.SetEventObject(&tools);
    tools.GetEventHandler()->ProcessEvent(event);
    testing::ProcessEvents();
  }

  CFolvenrixApp* app = nullptr;
  CMainFrame* frame = nullptr;
  CChildFrame* child = nullptr;
  std::unique_ptr<testing::FrameRecorder> recorder;
  std::unique_ptr<testing::Pointer> pointer;
  std::vector<std::string> messages;
  std::vector<FileDialogRequest> requests;
  std::vector<std::string> wildcards;
  std::deque<FileDialogAnswer> answers;
  testing::TempFolder folder;
  bool ranElsewhere = false;
};

TEST_F(AppCaptureTest, WindowSaverWritesThePictureOnScreenUnderTheChosenFilter) {
  if (ranElsewhere) return;
  const ModelObject& disc = SketchDisc();
  ASSERT_TRUE(frame->RunCommand(kCmdSolid));
  const FrameImage screen = Redrawn();
  const wxPoint centre = Centre();
  ASSERT_TRUE(ShadeOf(screen.Pixel(centre.x, centre.y), disc.Color));

  // A frame whose back buffer is left black: only a fresh drawing gives the
  // picture on the screen.
  recorder->SetListener([] {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
  });
  Redrawn();
  recorder->SetListener(nullptr);

  // A name typed without extension under "PNG Files".
  answers = {FileDialogAnswer{folder.File("capture"), 1}};
  ClickTool(kCmdWindowSaver);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].InitialName, "work.jpg");
  EXPECT_TRUE(requests[0].OverwritePrompt);
  EXPECT_EQ(wildcards[0],
            "BMP Files (*.bmp)|*.bmp|PNG Files (*.png)|*.png|JPEG Files (*.jpg)|*.jpg|"
            "TGA Files (*.tga)|*.tga|All Files (*.*)|*");
  EXPECT_TRUE(messages.empty());

  wxImage picture;
  ASSERT_TRUE(picture.LoadFile(folder.File("capture.png"), wxBITMAP_TYPE_PNG));
  ASSERT_EQ(picture.GetWidth(), screen.Width);
  ASSERT_EQ(picture.GetHeight(), screen.Height);
  EXPECT_TRUE(ShadeOf(FilePixel(picture, centre.x, centre.y), disc.Color));
  EXPECT_EQ(FilePixel(picture, centre.x, centre.y), screen.Pixel(centre.x, centre.y));
  EXPECT_EQ(FilePixel(picture, 2, 2), (Rgb{255, 255, 255}));
}

TEST_F(AppCaptureTest, APictureThatCannotBeWrittenSaysSo) {
  if (ranElsewhere) return;
  struct Case {
    FileDialogAnswer Answer;
    const char* Why;
  };
  for (const Case& c : {Case{{folder.File("missing/capture.png"), 1}, "no such folder"},
                        Case{{folder.File("capture.gif"), 4}, "no picture format"}}) {
    messages.clear();
    answers = {c.Answer};
    ClickTool(kCmdWindowSaver);
    EXPECT_EQ(messages, std::vector<std::string>{"Failed to save file!"}) << c.Why;
  }
  EXPECT_TRUE(folder.Entries().empty());
}

TEST_F(AppCaptureTest, ExportFromTheFileMenuWritesTheOutlineAsHyperFun) {
  if (ranElsewhere) return;
  SketchDisc();
  // A name typed without extension under "Hyperfun files".
  answers = {FileDialogAnswer{folder.File("disc"), 0}};
  testing::ChooseFromMenu(*child, child->Canvas(), "File", kCmdExport);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (requests.empty() && std::chrono::steady_clock::now() < deadline) testing::ProcessEvents();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(wildcards[0], "Hyperfun files (*.hf)|*.hf|Text files (*.txt)|*.txt|All files (*.*)|*");
  const std::string program = testing::ReadFile(folder.File("disc.hf"));
  EXPECT_TRUE(program.starts_with("my_model(x[3], a[1])\n{\n")) << program;
  EXPECT_NE(program.find("mypoint = hfConvPoint(x,vect,S,0.5);"), std::string::npos);
  EXPECT_TRUE(messages.empty());
}

// Export Mesh from the File menu: a name typed without extension takes the
// chosen filter's, and the extension picks the writer.
TEST_F(AppCaptureTest, ExportMeshFromTheFileMenuWritesTheChosenFiltersFormat) {
  if (ranElsewhere) return;
  SketchDisc();
  const struct {
    int Filter;
    const char* Written;
    std::string Begins;
  } cases[] = {{0, "disc.glb", "glTF"}, {1, "disc.stl", "Brisel binary STL"}, {2, "disc.ply", "ply\n"}};
  for (const auto& c : cases) {
    answers = {FileDialogAnswer{folder.File("disc"), c.Filter}};
    requests.clear();
    messages.clear();
    testing::ChooseFromMenu(*child, child->Canvas(), "File", kCmdExportMesh);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (messages.empty() && std::chrono::steady_clock::now() < deadline) testing::ProcessEvents();
    ASSERT_EQ(requests.size(), 1u) << c.Written;
    EXPECT_EQ(wildcards.back(), "glTF binary (*.glb)|*.glb|STL (*.stl)|*.stl|PLY (*.ply)|*.ply");
    EXPECT_EQ(messages, std::vector<std::string>{"File saved!"}) << c.Written;
    EXPECT_TRUE(testing::ReadFile(folder.File(c.Written)).starts_with(c.Begins)) << c.Written;
  }
}

}  // namespace
}  // namespace brisel
