/*
 * Runs the brisel-cli render subcommand as a child process and judges it by its exit status, its
 * stderr text and the pixels or first bytes of the picture it writes. The fixture builds the
 * command line, keeps the latest run's stderr and owns the temporary folder that takes the
 * outputs. Colours are checked by hue and by pixel counts with wide margins, not against stored
 * pictures, which leaves room for shading and rounding. Where two pictures must be equal, both are
 * rendered within one test and compared byte for byte.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/skeleton_text.h"
#include "document/file_commands.h"
#include "support/model_builders.h"
#include "support/png_pixels.h"
#include "support/temp_folder.h"

namespace brisel {
namespace {

using ::testing::HasSubstr;
using testing::PngPixels;
using testing::ReadPng;

constexpr std::array<int, 3> kWhite = {255, 255, 255};

// Mesa keeps what its off-screen renderer made current until the process
// ends; a sanitized brisel-cli is told so.
#if defined(__SANITIZE_ADDRESS__)
constexpr const char* kLeakSuppressions =
    "LSAN_OPTIONS=suppressions=" BRISEL_TEST_DATA "/../cli/osmesa_leaks.supp ";
#else
// Empty when unsanitized. The other value ends with a space, because Render puts this text
// straight before the program path as an environment assignment.
constexpr const char* kLeakSuppressions = "";
#endif

// How close a lit pixel must lie to the line through black and the
// material's colour: shading scales the colour, rounding and the highlight
// move it off a little.
constexpr double kColourTolerance = 12.0;

// A shade of the colour: the pixel is the colour times some brightness.
bool IsShadeOf(const std::array<int, 3>& pixel, const std::array<float, 4>& colour) {
  // Least-squares fit of pixel = b * colour, where b is pixel·colour / colour·colour and alpha is
  // left out. Colour (1, 0.5, 0) with pixel (200, 100, 0) gives 250 / 1.25 = 200, and each channel
  // then fits exactly.
  double dot = 0.0, norm = 0.0;
  for (int i = 0; i < 3; ++i) {
    dot += pixel[i] * static_cast<double>(colour[i]);
    norm += static_cast<double>(colour[i]) * static_cast<double>(colour[i]);
  }
  const double brightness = dot / norm;
  if (brightness < 64.0) return false;  // too dark to tell one hue from another
  // Keeps the white background from counting as a shade of a saturated colour: for (1, 0, 0) white
  // has brightness 255, but its green is 255 away from the expected 0. A grey material would match
  // white, so the models used here need real hues.
  for (int i = 0; i < 3; ++i) {
    if (std::abs(pixel[i] - brightness * static_cast<double>(colour[i])) > kColourTolerance) return false;
  }
  return true;
}

// Tests each pixel once, row by row; a picture of no width or height gives 0.
int CountPixels(const PngPixels& picture, auto&& predicate) {
  int count = 0;
  for (int y = 0; y < picture.Height; ++y)
    for (int x = 0; x < picture.Width; ++x) count += predicate(picture.At(x, y)) ? 1 : 0;
  return count;
}

// err describes only the latest run, so a test has to look at it before it calls Render or
// RenderPng again.
class RenderCliTest : public ::testing::Test {
 protected:
  static std::string Example(const char* name) { return std::string(BRISEL_EXAMPLES) + "/" + name; }

  // Runs brisel-cli render with no display at all; its standard error is kept in err.
  int Render(const std::string& arguments) {
    const std::string errPath = folder.File("stderr.txt");
    // The env -u switches drop the display variables for the child alone, not for this test
    // process. The line goes through the shell, which splits it at spaces, so the paths passed in
    // must hold none.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(kLeakSuppressions) +
                                BRISEL_CLI + " render " + arguments + " 2>" + errPath;
    const int status = std::system(command.c_str());
    err = testing::ReadFile(errPath);
    // -1 stands for a command that did not exit normally. No test expects that status, so it can't
    // pass for a result.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  PngPixels RenderPng(const std::string& model, const std::string& options) {
    const std::string picture = folder.File("picture.png");
    // Calls within one test share this path. Without the removal, a run that wrote nothing would
    // be judged by the picture of the call before it.
    std::filesystem::remove(picture);
    // ASSERT macros need a function that returns void, so a failed run is recorded here and the
    // reading still goes ahead.
    EXPECT_EQ(Render(model + " -o " + picture + " " + options), 0) << options << "\n" << err;
    return ReadPng(picture);
  }

  // Loads the model inside the test process, to learn the objects' colours that the child should
  // have drawn. LoadModelFile also fills a document state, which is dropped.
  static Scene LoadedScene(const std::string& model) {
    Scene scene;
    DocumentState document;
    EXPECT_EQ(LoadModelFile(model, scene, document), std::nullopt);
    return scene;
  }

  testing::TempFolder folder;
  std::string err;
};

TEST_F(RenderCliTest, PictureHasTheAskedSizeEveryObjectsColourAndAWhiteBackground) {
  const std::string model = Example("two_objects.skt");
  const PngPixels picture = RenderPng(model, "--size 320 200");
  ASSERT_EQ(picture.Width, 320);
  ASSERT_EQ(picture.Height, 200);
  // The four corner pixels, which the drawn objects must leave free; 319 and 199 are the last
  // column and row of a 320 by 200 picture.
  for (const auto& [x, y] : {std::array{0, 0}, {319, 0}, {0, 199}, {319, 199}})
    EXPECT_EQ(picture.At(x, y), kWhite) << x << ", " << y;
  const Scene scene = LoadedScene(model);
  // An empty object list would let the loop below pass without testing a colour.
  ASSERT_EQ(scene.ObjectList.size(), 2u);
  for (const ModelObject& object : scene.ObjectList) {
    // Each object covers a good patch of the picture, not a stray pixel.
    EXPECT_GT(CountPixels(picture, [&](const auto& pixel) { return IsShadeOf(pixel, object.Color); }), 500);
  }
}

TEST_F(RenderCliTest, DefaultSizeIsEightHundredBySixHundred) {
  const PngPixels picture = RenderPng(Example("capsule.skt"), "");
  EXPECT_EQ(picture.Width, 800);
  EXPECT_EQ(picture.Height, 600);
}

// What tells the styles apart: how much of the picture the objects cover,
// how much of it is a lit shade of their own colours, how much is near black.
struct PictureFigures {
  // Pixels that differ from pure white, if only slightly.
  int Covered = 0;
  // Summed over the objects, so a pixel that passes for a shade of two objects' colours counts
  // twice.
  int Shaded = 0;
  int Dark = 0;
};

PictureFigures FiguresOf(const PngPixels& picture, const Scene& scene) {
  PictureFigures figures;
  figures.Covered = CountPixels(picture, [](const auto& pixel) { return pixel != kWhite; });
  for (const ModelObject& object : scene.ObjectList)
    figures.Shaded += CountPixels(picture, [&](const auto& pixel) { return IsShadeOf(pixel, object.Color); });
  figures.Dark = CountPixels(picture, [](const auto& pixel) {
    // Looks at the brightest channel, so a saturated (200, 0, 0) is not dark although two of its
    // channels are zero.
    return std::max({pixel[0], pixel[1], pixel[2]}) < 60;
  });
  return figures;
}

// Each style is measured against the solid picture of the same model and size, so most limits are
// ratios that move with the solid figures.
TEST_F(RenderCliTest, EveryStyleDrawsItsOwnPicture) {
  const std::string model = Example("two_objects.skt");
  const Scene scene = LoadedScene(model);
  const PngPixels solid = RenderPng(model, "--size 400 300");
  const PictureFigures lit = FiguresOf(solid, scene);
  // The solid picture is the yardstick: unless most of what it covers is shaded, a fall in Shaded
  // would say little about a style.
  ASSERT_GT(lit.Shaded, lit.Covered / 2);
  EXPECT_EQ(RenderPng(model, "--size 400 300 --style solid").Rgba, solid.Rgba);

  const struct {
    const char* Style;
    // Takes the figures of the style first and those of the solid picture second. The lambdas
    // capture nothing, which lets them convert to this plain function pointer.
    bool (*Holds)(const PictureFigures& figures, const PictureFigures& lit);
  } cases[] = {
      // Lines blend with the background between them.
      {"wireframe", [](const PictureFigures& f, const PictureFigures& l) { return f.Shaded < l.Shaded / 2; }},
      // A dark silhouette line around a flat fill.
      {"cartoon", [](const PictureFigures& f, const PictureFigures& l) { return f.Dark > l.Dark + 100; }},
      // The same place, washed with the white behind.
      {"transparent",
       [](const PictureFigures& f, const PictureFigures& l) {
         // With a solid picture of 20000 covered and 18000 shaded pixels, this asks for more than
         // 10000 covered and fewer than 1800 shaded.
         return f.Covered > l.Covered / 2 && f.Shaded < l.Shaded / 10;
       }},
  };
  for (const auto& c : cases) {
    const PngPixels picture = RenderPng(model, std::string("--size 400 300 --style ") + c.Style);
    // Being different is not enough, since a wrong style would differ too; the figures below tell
    // whether it is the style asked for.
    EXPECT_NE(picture.Rgba, solid.Rgba) << c.Style;
    const PictureFigures figures = FiguresOf(picture, scene);
    EXPECT_TRUE(c.Holds(figures, lit)) << c.Style << ": covered " << figures.Covered << ", shaded "
                                       << figures.Shaded << ", dark " << figures.Dark;
  }
}

TEST_F(RenderCliTest, ViewsAreTheViewsPresetCameras) {
  const std::string model = Example("capsule.skt");
  const PngPixels opening = RenderPng(model, "--size 240 180");
  // Key x looks along the axis a new window opens with.
  EXPECT_EQ(RenderPng(model, "--size 240 180 --view x").Rgba, opening.Rgba);
  // These views are compared with the opening one, not with each other.
  for (const char* key : {"y", "z", "a"}) {
    const PngPixels turned = RenderPng(model, std::string("--size 240 180 --view ") + key);
    EXPECT_NE(turned.Rgba, opening.Rgba) << key;
    // A blank picture would also differ from the opening one, so something must have been drawn.
    EXPECT_GT(CountPixels(turned, [](const auto& pixel) { return pixel != kWhite; }), 0) << key;
  }
}

TEST_F(RenderCliTest, TheNamesEndingChoosesTheFormat) {
  const struct {
    const char* Name;
    // The bytes the file has to begin with; what follows them is not looked at. The two BMP rows
    // show that the case of the ending does not matter.
    std::vector<std::uint8_t> Start;
  } cases[] = {
      {"p.bmp", {'B', 'M'}},         {"p.BMP", {'B', 'M'}},
      {"p.jpg", {0xFF, 0xD8, 0xFF}}, {"p.png", {0x89, 'P', 'N', 'G'}},
      {"p.tga", {0, 0, 2}},  // no id, no colour map, true-colour
  };
  for (const auto& c : cases) {
    const std::string path = folder.File(c.Name);
    ASSERT_EQ(Render(Example("capsule.skt") + " --size 16 12 -o " + path), 0) << c.Name << "\n" << err;
    const std::vector<std::uint8_t> bytes = testing::ReadBytes(path);
    // std::equal reads as many bytes as Start holds, so a shorter file has to stop the test here.
    ASSERT_GE(bytes.size(), c.Start.size()) << c.Name;
    EXPECT_TRUE(std::equal(c.Start.begin(), c.Start.end(), bytes.begin())) << c.Name;
  }
}

TEST_F(RenderCliTest, BadArgumentsAreUsageErrorsAndWriteNothing) {
  const std::string model = Example("capsule.skt");
  // Begins with a space so that it can follow the model's path or stand alone, as in the case
  // without a model.
  const std::string out = " -o " + folder.File("p.png");
  // Each row breaks one rule of an otherwise good command line. A file named just "png" has no
  // ending, so it is refused like "p.gif".
  const struct {
    std::string Arguments;
    std::string Told;
  } cases[] = {
      {model + " -o " + folder.File("p.gif"), ".png, .jpg, .bmp or .tga"},
      {model + " -o " + folder.File("png"), ".png, .jpg, .bmp or .tga"},
      {model, "missing -o"},
      {out, "expected one model file"},
      {model + out + " --size 800", "--size takes a width and a height"},
      {model + out + " --size 0 600", "--size takes a width and a height"},
      {model + out + " --size 800 8193", "--size takes a width and a height"},
      {model + out + " --size 800 six", "--size takes a width and a height"},
      {model + out + " --style glossy", "--style needs"},
      {model + out + " --view q", "--view needs"},
      {model + out + " --view xy", "--view needs"},
      {model + out + " --cube-size 0", "--cube-size needs"},
      {model + out + " --frobnicate", "unknown option"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Render(c.Arguments), 2) << c.Arguments;
    EXPECT_THAT(err, HasSubstr(c.Told)) << c.Arguments;
    EXPECT_THAT(err, HasSubstr("usage: brisel-cli render")) << c.Arguments;
  }
  // Render's own stderr file is the only entry left after all the cases, so none of them made a
  // picture, not even a partial one under another name.
  EXPECT_THAT(folder.Entries(), ::testing::ElementsAre("stderr.txt"));
}

TEST_F(RenderCliTest, AnUnreadableModelOrAnUnwritablePictureFailsWithTheReason) {
  const std::string missingModel = folder.File("missing.skt");
  const std::string missingFolder = folder.File("no/dir/p.png");
  const std::string aFolder = folder.File("folder.png");
  // A folder whose name ends in .png gets past the check of the ending, so the failure comes from
  // the writing itself.
  std::filesystem::create_directory(aFolder);
  const struct {
    std::string Arguments;
    std::string Told;
  } cases[] = {
      {missingModel + " -o " + folder.File("p.png"), "Failed to load file! (" + missingModel},
      {Example("capsule.skt") + " -o " + missingFolder,
       "Failed to save file! (" + missingFolder + ": No such file or directory)\n"},
      {Example("capsule.skt") + " -o " + aFolder, "Failed to save file! (" + aFolder + ": Is a directory)\n"},
  };
  // Status 1 sets these failures apart from the usage errors, which end with 2.
  for (const auto& c : cases) {
    EXPECT_EQ(Render(c.Arguments), 1) << c.Arguments;
    EXPECT_THAT(err, HasSubstr(c.Told)) << c.Arguments;
  }
  EXPECT_FALSE(std::filesystem::exists(folder.File("p.png")));
}

TEST_F(RenderCliTest, AModelWithoutASurfaceWritesNothing) {
  // Only a subtracting segment: the field is positive everywhere.
  Scene hollow;
  testing::AppendObjectWith(hollow, {testing::UnitCapsule()}).Segments[0].Sign = -1.0;
  const std::string model = folder.File("hollow.skt");
  ASSERT_EQ(WriteSkeletonText(model, hollow, SkeletonTextDetail::WholeScene), 0);
  const std::string picture = folder.File("p.png");
  // A status of its own, distinct from the 1 of a failed load or save and the 2 of a usage error.
  EXPECT_EQ(Render(model + " -o " + picture), 4);
  EXPECT_THAT(err, HasSubstr("no object has a surface"));
  EXPECT_FALSE(std::filesystem::exists(picture));
}

}  // namespace
}  // namespace brisel
