#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <string>

#include "cli/arguments.h"
#include "cli/console_framework.h"
#include "cli/cube_size_option.h"
#include "cli/model_loading.h"
#include "cli/subcommands.h"
#include "core/atomic_file.h"
#include "core/command_ids.h"
#include "document/file_commands.h"
#include "export/capture_image.h"
#include "implicit/polygonization_driver.h"
#include "view/cfolvenrix_view.h"
#include "view/offscreen/osmesa_surface.h"

namespace brisel::cli {
namespace {

constexpr int kDefaultWidth = 800;
constexpr int kDefaultHeight = 600;
// Beyond this the buffers of one picture run to gigabytes.
constexpr int kMaxPictureSide = 8192;

// A style is the Solid or Wireframe command, with a style switch over Solid.
struct RenderStyle {
  const char* Name;
  int Command;
  bool DisplayState::*Switch;
};

constexpr RenderStyle kStyles[] = {
    {"solid", kCmdSolid, nullptr},
    {"wireframe", kCmdWireframe, nullptr},
    {"cartoon", kCmdSolid, &DisplayState::CartoonOutline},
    {"transparent", kCmdSolid, &DisplayState::Transparent},
};

// The keys of the view's preset cameras.
constexpr const char* kViewKeys = "xyza";

// The picture formats the writer knows, as the name's extension.
constexpr const char* kFormats[] = {".bmp", ".jpg", ".png", ".tga"};

bool KnownFormat(const std::string& path) {
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  std::transform(tail.begin(), tail.end(), tail.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return std::find(std::begin(kFormats), std::end(kFormats), tail) != std::end(kFormats);
}

// The off-screen surface, reading every frame back before its swap.
class CapturingSurface : public OsMesaSurface {
 public:
  using OsMesaSurface::OsMesaSurface;
  void SwapBuffers() override {
    OsMesaSurface::SwapBuffers();
    frame_ = ReadViewportImage();
  }
  std::optional<CaptureImage>& LastFrame() { return frame_; }

 private:
  std::optional<CaptureImage> frame_;
};

// Takes "--size W H" out of the arguments: its two values are no options.
std::optional<std::string> TakeSize(std::vector<std::string>& args, int& width, int& height) {
  const auto at = std::find(args.begin(), args.end(), "--size");
  if (at == args.end()) return std::nullopt;
  const std::string wrong =
      "--size takes a width and a height in pixels, from 1 to " + std::to_string(kMaxPictureSide);
  if (args.end() - at < 3) return wrong;
  const std::optional<int> w = ParseInt(at[1]);
  const std::optional<int> h = ParseInt(at[2]);
  const auto fits = [](const std::optional<int>& side) {
    return side && *side >= 1 && *side <= kMaxPictureSide;
  };
  if (!fits(w) || !fits(h)) return wrong;
  width = *w;
  height = *h;
  args.erase(at, at + 3);
  return std::nullopt;
}

}  // namespace

int RunRender(const std::vector<std::string>& allArgs) {
  const Subcommand& command = FindSubcommand("render");
  std::vector<std::string> args = allArgs;
  int width = kDefaultWidth;
  int height = kDefaultHeight;
  if (const std::optional<std::string> wrong = TakeSize(args, width, height))
    return UsageError(command, *wrong);
  std::string error;
  const std::optional<Arguments> parsed =
      ParseArguments(args, {{"-o", "--style", "--view", "--cube-size"}, {}}, error);
  if (!parsed) return UsageError(command, error);
  if (parsed->Positional.size() != 1) return UsageError(command, "expected one model file");
  if (parsed->Values.count("-o") == 0) return UsageError(command, "missing -o PICTURE");
  const std::string& out = parsed->Values.at("-o");
  if (!KnownFormat(out))
    return UsageError(command, "the picture's name must end in .png, .jpg, .bmp or .tga");

  const RenderStyle* style = &kStyles[0];
  if (auto name = parsed->Values.find("--style"); name != parsed->Values.end()) {
    style = std::find_if(std::begin(kStyles), std::end(kStyles),
                         [&name](const RenderStyle& s) { return name->second == s.Name; });
    if (style == std::end(kStyles))
      return UsageError(command, "--style needs solid, wireframe, cartoon or transparent");
  }
  std::optional<char> viewKey;
  if (auto key = parsed->Values.find("--view"); key != parsed->Values.end()) {
    if (key->second.size() != 1 || std::string(kViewKeys).find(key->second[0]) == std::string::npos)
      return UsageError(command, "--view needs x, y, z or a");
    viewKey = key->second[0];
  }
  Scene scene;
  if (auto size = parsed->Values.find("--cube-size");
      size != parsed->Values.end() && !ApplyCubeSizeOption(size->second, scene)) {
    return UsageError(command, "--cube-size needs a positive number");
  }

  // A folder that takes no file is told before the model is polygonized.
  if (const AtomicFileWriter probe(out); !probe.IsOpen()) {
    std::fprintf(stderr, "%s\n", SaveOutcomeText(SaveOutcome::WriteFailed, out, probe.Error()).c_str());
    return kExitFileError;
  }

  DocumentState document;
  if (!LoadModelOrReport(parsed->Positional[0], scene, document)) return kExitFileError;
  ConsoleFramework framework;
  Notices notices;
  PolygonizeFigures figures;
  RunPostLoadStep(scene, document, notices, framework, kDefaultPolygonizeOptions, &figures);
  framework.Tell(notices);
  if (TriangleCount(scene) == 0) {
    std::fprintf(stderr, "no object has a surface: %s not written\n", out.c_str());
    return kExitNoSurface;
  }

  CapturingSurface surface(width, height);
  if (!surface.Ready()) {
    std::fprintf(stderr, "brisel-cli render: no off-screen OpenGL context\n");
    return kExitFailure;
  }
  CFolvenrixView view(scene, document, framework, surface);
  view.OnCreate();
  view.OnSize(width, height);
  if (viewKey) view.OnChar(*viewKey);
  view.OnCommand(style->Command);
  if (style->Switch != nullptr) document.Display.*style->Switch = true;
  view.OnPaint();
  view.DestroyDisplayLists();

  std::optional<CaptureImage>& picture = surface.LastFrame();
  if (!picture) {
    std::fprintf(stderr, "brisel-cli render: the picture could not be read back\n");
    return kExitFailure;
  }
  if (SaveCaptureImage(*picture, out) != ImageWriteStatus::Written) {
    std::fprintf(stderr, "Failed to save file! (%s)\n", out.c_str());
    return kExitFileError;
  }
  std::fprintf(stderr, "wrote %s (%d x %d)\n", out.c_str(), width, height);
  return figures.CutAtBounds ? kExitSurfaceCut : kExitOk;
}

}  // namespace brisel::cli
