// Printing a view's picture: where it goes on the page, the preview window
// and a print to a PostScript file. The window tests need a display (Xvfb).
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/print.h>
#include <wx/weakref.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/cfolvenrix_app.h"
#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/page_fit.h"
#include "app/view_canvas.h"
#include "app/view_printout.h"
#include "app_harness.h"
#include "core/command_ids.h"
#include "core/scene.h"
#include "export/capture_image.h"
#include "support/frame_pixels.h"
#include "support/temp_folder.h"

namespace brisel {
namespace {

TEST(PageFitTest, PictureTakesTheLargestCentredPlaceOfItsAspect) {
  struct Case {
    const char* Name;
    int Width, Height;
    PageArea Area;
    PageArea Expected;
  };
  const Case cases[] = {
      {"wide picture, tall area: full width", 400, 200, {0, 0, 100, 300}, {0, 125, 100, 50}},
      {"tall picture, wide area: full height", 100, 300, {0, 0, 400, 150}, {175, 0, 50, 150}},
      {"same aspect: the whole area", 30, 20, {10, 20, 300, 200}, {10, 20, 300, 200}},
      {"small picture grows", 2, 1, {50, 40, 600, 600}, {50, 190, 600, 300}},
      {"area away from the origin", 1, 1, {100, 200, 80, 40}, {120, 200, 40, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(FitPictureToArea(c.Width, c.Height, c.Area), c.Expected);
  }
}

TEST(PageFitTest, NothingToPlaceGivesAnEmptyRectangleAtTheCentre) {
  const PageArea area{10, 20, 100, 60};
  const PageArea centre{60, 50, 0, 0};
  EXPECT_EQ(FitPictureToArea(0, 10, area), centre);
  EXPECT_EQ(FitPictureToArea(10, -1, area), centre);
  EXPECT_EQ(FitPictureToArea(10, 10, PageArea{10, 20, 0, 60}), (PageArea{10, 50, 0, 0}));
}

TEST(ViewPrintoutTest, CapturedRowsTurnTopDownInRedGreenBlue) {
  // Two rows of two pixels; OpenGL gives the bottom row first.
  const std::vector<std::uint8_t> bottomUp{1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255};
  struct Case {
    CaptureImage::ChannelOrder Order;
    int RedAt, BlueAt;  // where red and blue are in each pixel
  };
  for (const Case c :
       {Case{CaptureImage::ChannelOrder::RGBA, 0, 2}, Case{CaptureImage::ChannelOrder::BGRA, 2, 0}}) {
    SCOPED_TRACE(static_cast<int>(c.Order));
    const wxImage image = ImageOfCapture(CaptureImage(2, 2, bottomUp, c.Order));
    ASSERT_TRUE(image.IsOk());
    ASSERT_EQ(image.GetSize(), wxSize(2, 2));
    EXPECT_FALSE(image.HasAlpha());
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 2; ++x) {
        const std::uint8_t* pixel = &bottomUp[static_cast<std::size_t>(((1 - y) * 2 + x) * 4)];
        EXPECT_EQ(image.GetRed(x, y), pixel[c.RedAt]) << x << ", " << y;
        EXPECT_EQ(image.GetGreen(x, y), pixel[1]) << x << ", " << y;
        EXPECT_EQ(image.GetBlue(x, y), pixel[c.BlueAt]) << x << ", " << y;
      }
    }
  }
}

// The picture on a PostScript page as the toolkit's PostScript printer
// writes it: placed by translate and scale, then the image's pixels.
struct PostScriptImage {
  double X = 0, Y = 0, Width = 0, Height = 0;  // points, from the page's bottom left
  int Columns = 0, Rows = 0;
  testing::FramePixels Pixels;  // RGB, bottom row first as the view's frames
};

// The words of `text` up to `end`, each with the offset just past it.
std::vector<std::pair<std::string, std::size_t>> WordsBefore(const std::string& text, std::size_t end) {
  std::vector<std::pair<std::string, std::size_t>> words;
  std::size_t at = 0;
  while (at < end) {
    while (at < end && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    const std::size_t start = at;
    while (at < end && !std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    if (at > start) words.emplace_back(text.substr(start, at - start), at);
  }
  return words;
}

// Finds "TX TY translate SX SY scale COLUMNS ROWS 8 [C 0 0 -R 0 R]
// {currentfile pix readhexstring pop} false 3 colorimage" and the hex
// pixels after it.
std::optional<PostScriptImage> FindPostScriptImage(const std::string& text) {
  const std::size_t marker = text.find("false 3 colorimage");
  if (marker == std::string::npos) return std::nullopt;
  const std::size_t pixelsStart = marker + std::string("false 3 colorimage").size();
  const auto words = WordsBefore(text, pixelsStart);
  static const std::vector<std::string> kTail{
      "8",    "",      "0", "0",         "", "0", "", "{currentfile", "pix", "readhexstring",
      "pop}", "false", "3", "colorimage"};
  // Before the tail: TX TY translate SX SY scale COLUMNS ROWS.
  constexpr std::size_t kHead = 8;
  if (words.size() < kHead + kTail.size()) return std::nullopt;
  const std::size_t first = words.size() - kHead - kTail.size();
  auto word = [&](std::size_t k) -> const std::string& { return words[first + k].first; };
  for (std::size_t k = 0; k < kTail.size(); ++k)
    if (!kTail[k].empty() && word(kHead + k) != kTail[k]) return std::nullopt;
  if (word(2) != "translate" || word(5) != "scale") return std::nullopt;
  PostScriptImage image{std::stod(word(0)),
                        std::stod(word(1)),
                        std::stod(word(3)),
                        std::stod(word(4)),
                        std::stoi(word(6)),
                        std::stoi(word(7)),
                        {}};
  const auto pixelsFrom = text.begin() + static_cast<std::ptrdiff_t>(pixelsStart);
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(image.Columns);
  std::vector<unsigned char> topDown;
  std::string digits;
  for (auto at = pixelsFrom; at != text.end() && topDown.size() < rowBytes * image.Rows; ++at) {
    if (!std::isxdigit(static_cast<unsigned char>(*at))) continue;
    digits += *at;
    if (digits.size() == 2) {
      topDown.push_back(static_cast<unsigned char>(std::stoi(digits, nullptr, 16)));
      digits.clear();
    }
  }
  if (topDown.size() != rowBytes * image.Rows) return std::nullopt;
  for (int row = image.Rows - 1; row >= 0; --row) {
    const auto begin =
        topDown.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(row));
    image.Pixels.insert(image.Pixels.end(), begin, begin + static_cast<std::ptrdiff_t>(rowBytes));
  }
  return image;
}

constexpr double kPointsPerMm = 72.0 / 25.4;

// A document window showing an example object, with the application's
// page setup restored after each test.
class PrintTest : public testing::DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    if (!Started()) return;
    saved_ = app->PageSetup();
    ASSERT_NE(app->Documents()->OpenDocumentFile(BRISEL_EXAMPLES "/capsule.skt"), nullptr);
    testing::ProcessEvents();
    window = frame->ActiveChildFrame();
    ASSERT_NE(window, nullptr);
    messages.clear();  // what opening the example said
  }
  void TearDown() override {
    if (saved_) app->PageSetup() = *saved_;
    DesktopTest::TearDown();
  }

  CChildFrame* window = nullptr;

 private:
  std::optional<wxPageSetupDialogData> saved_;  // made once the toolkit runs
};

wxPreviewFrame* OpenPreviewFrame() {
  for (wxWindow* window : wxTopLevelWindows) {
    if (auto* preview = dynamic_cast<wxPreviewFrame*>(window);
        preview != nullptr && !preview->IsBeingDeleted())
      return preview;
  }
  return nullptr;
}

TEST_F(PrintTest, PreviewOpensOverTheProgramAndClosesAgain) {
  ASSERT_EQ(OpenPreviewFrame(), nullptr);
  EXPECT_TRUE(frame->CommandState(kCmdPrintPreview).Enabled);
  EXPECT_TRUE(frame->RunCommand(kCmdPrintPreview));
  testing::ProcessEvents();
  wxWeakRef<wxPreviewFrame> preview(OpenPreviewFrame());
  ASSERT_TRUE(preview);
  EXPECT_TRUE(preview->IsShown());
  EXPECT_EQ(preview->GetTitle().utf8_string(), "Print Preview");
  ASSERT_NE(preview->GetControlBar(), nullptr);
  wxPrintPreviewBase* pages = preview->GetControlBar()->GetPrintPreview();
  ASSERT_NE(pages, nullptr);
  EXPECT_TRUE(pages->IsOk());
  EXPECT_EQ(pages->GetMinPage(), 1);
  EXPECT_EQ(pages->GetMaxPage(), 1);
  EXPECT_FALSE(frame->IsEnabled());  // the preview holds the program until it closes

  // The page as the preview paints it holds the object in its colour.
  wxPreviewCanvas* canvas = pages->GetCanvas();
  ASSERT_NE(canvas, nullptr);
  wxBitmap painted(canvas->GetClientSize());
  {
    wxMemoryDC dc(painted);
    EXPECT_TRUE(pages->PaintPage(canvas, dc));
  }
  const wxImage page = painted.ConvertToImage();
  const Color4 colour = TheScene().ObjectList.front().Color;
  int shaded = 0;
  for (int y = 0; y < page.GetHeight(); ++y) {
    for (int x = 0; x < page.GetWidth(); ++x)
      shaded +=
          testing::ShadeOf({page.GetRed(x, y), page.GetGreen(x, y), page.GetBlue(x, y)}, colour) ? 1 : 0;
  }
  EXPECT_GT(shaded, 20) << "the object is not on the previewed page";

  EXPECT_TRUE(preview->Close());
  testing::ProcessEvents();
  EXPECT_FALSE(preview);
  EXPECT_TRUE(frame->IsEnabled());
}

TEST_F(PrintTest, QuickPrintToAFileWritesTheViewsPictureFittedWithinTheMargins) {
  testing::TempFolder folder;
  const std::string path = folder.File("page.ps");
  wxPageSetupDialogData& setup = app->PageSetup();
  setup.GetPrintData().SetPaperId(wxPAPER_A4);
  setup.GetPrintData().SetOrientation(wxPORTRAIT);
  setup.GetPrintData().SetPrintMode(wxPRINT_MODE_FILE);
  setup.GetPrintData().SetFilename(wxString::FromUTF8(path));
  const int marginMm = 20;
  setup.SetMarginTopLeft(wxPoint(marginMm, marginMm));
  setup.SetMarginBottomRight(wxPoint(marginMm, marginMm));

  // The picture on screen, for comparison.
  testing::FrameRecorder recorder(window->Canvas());
  window->Canvas().Refresh(false);
  ASSERT_TRUE(recorder.WaitForFrame());
  const testing::FrameImage shown = recorder.Last();

  EXPECT_TRUE(frame->RunCommand(kCmdPrintDirect));
  testing::ProcessEvents();

  const std::string text = testing::ReadFile(path);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.rfind("%!PS-Adobe", 0), 0u);
  EXPECT_NE(text.find("%%Page: 1"), std::string::npos);
  const std::optional<PostScriptImage> image = FindPostScriptImage(text);
  ASSERT_TRUE(image) << "no picture on the page";

  // The picture on screen, pixel for pixel.
  EXPECT_EQ(image->Columns, shown.Width);
  EXPECT_EQ(image->Rows, shown.Height);
  EXPECT_EQ(testing::LargestDifference(image->Pixels, shown.Pixels), 0);
  EXPECT_GT(shown.Count([&](const testing::Rgb& pixel) {
    return testing::ShadeOf(pixel, TheScene().ObjectList.front().Color);
  }),
            100)
      << "the object is not in the picture";

  // A4 less the margins, the picture's aspect kept, centred on the page.
  const double areaWidth = (210 - 2 * marginMm) * kPointsPerMm;
  const double areaHeight = (297 - 2 * marginMm) * kPointsPerMm;
  const double scale = std::min(areaWidth / shown.Width, areaHeight / shown.Height);
  constexpr double kTolerance = 1.0;  // points: the page is placed in whole device pixels
  EXPECT_NEAR(image->Width, shown.Width * scale, kTolerance);
  EXPECT_NEAR(image->Height, shown.Height * scale, kTolerance);
  EXPECT_NEAR(image->X + image->Width / 2, 210 * kPointsPerMm / 2, kTolerance);
  EXPECT_NEAR(image->Y + image->Height / 2, 297 * kPointsPerMm / 2, kTolerance);
  EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace brisel
