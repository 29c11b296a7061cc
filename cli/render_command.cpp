#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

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

// What the arguments ask for; the cube size goes to the scene itself.
struct RenderRequest {
  std::string Model;
  std::string Picture;
  int Width = kDefaultWidth;
  int Height = kDefaultHeight;
  const RenderStyle* Style = &kStyles[0];
  std::optional<char> ViewKey;  // none: the camera a new window opens with
};

// The usage error's message, or none when the request and the scene's cube
// size are set.
std::optional<std::string> ParseRequest(std::vector<std::string> args, RenderRequest& request, Scene& scene) {
  if (std::optional<std::string> wrong = TakeSize(args, request.Width, request.Height)) return wrong;
  std::string error;
  const std::optional<Arguments> parsed =
      ParseArguments(args, {{"-o", "--style", "--view", "--cube-size"}, {}}, error);
  if (!parsed) return error;
  if (parsed->Positional.size() != 1) return "expected one model file";
  request.Model = parsed->Positional[0];
  if (parsed->Values.count("-o") == 0) return "missing -o PICTURE";
  request.Picture = parsed->Values.at("-o");
  if (!KnownFormat(request.Picture)) return "the picture's name must end in .png, .jpg, .bmp or .tga";
  if (auto name = parsed->Values.find("--style"); name != parsed->Values.end()) {
    request.Style = std::find_if(std::begin(kStyles), std::end(kStyles),
                                 [&name](const RenderStyle& style) { return name->second == style.Name; });
    if (request.Style == std::end(kStyles)) return "--style needs solid, wireframe, cartoon or transparent";
  }
  if (auto key = parsed->Values.find("--view"); key != parsed->Values.end()) {
    if (key->second.size() != 1 || std::string(kViewKeys).find(key->second[0]) == std::string::npos)
      return "--view needs x, y, z or a";
    request.ViewKey = key->second[0];
  }
  if (auto size = parsed->Values.find("--cube-size");
      size != parsed->Values.end() && !ApplyCubeSizeOption(size->second, scene)) {
    return "--cube-size needs a positive number";
  }
  return std::nullopt;
}

// The picture a new view on the document captures, as a window of its size
// draws it after the style's command and the view's key, the way Window
// Saver captures; none, with the reason on standard error, when there was
// no context or no read-back.
std::optional<CaptureImage> DrawPicture(Scene& scene, DocumentState& document, ProgressSource& progress,
                                        const RenderRequest& request) {
  OsMesaSurface surface(request.Width, request.Height);
  if (!surface.Ready()) {
    std::fprintf(stderr, "brisel-cli render: no off-screen OpenGL context\n");
    return std::nullopt;
  }
  CFolvenrixView view(scene, document, progress, surface);
  view.OnCreate();
  view.OnSize(request.Width, request.Height);
  if (request.ViewKey) view.OnChar(*request.ViewKey);
  view.OnCommand(request.Style->Command);
  if (request.Style->Switch != nullptr) document.Display.*request.Style->Switch = true;
  std::optional<CaptureImage> picture;
  view.DrawForCapture([&picture] { picture = ReadViewportImage(); });
  view.DestroyDisplayLists();
  if (!picture) std::fprintf(stderr, "brisel-cli render: the picture could not be read back\n");
  return picture;
}

}  // namespace

int RunRender(const std::vector<std::string>& args) {
  RenderRequest request;
  Scene scene;
  if (const std::optional<std::string> wrong = ParseRequest(args, request, scene))
    return UsageError(FindSubcommand("render"), *wrong);
  const std::string& out = request.Picture;
  // A folder that takes no file is told before the model is polygonized.
  if (const AtomicFileWriter probe(out); !probe.IsOpen()) {
    std::fprintf(stderr, "%s\n", SaveOutcomeText(SaveOutcome::WriteFailed, out, probe.Error()).c_str());
    return kExitFileError;
  }

  DocumentState document;
  if (!LoadModelOrReport(request.Model, scene, document)) return kExitFileError;
  ConsoleFramework framework;
  Notices notices;
  PolygonizeFigures figures;
  RunPostLoadStep(scene, document, notices, framework, kDefaultPolygonizeOptions, &figures);
  framework.Tell(notices);
  if (TriangleCount(scene) == 0) {
    std::fprintf(stderr, "no object has a surface: %s not written\n", out.c_str());
    return kExitNoSurface;
  }

  std::optional<CaptureImage> picture = DrawPicture(scene, document, framework, request);
  if (!picture) return kExitFailure;
  if (SaveCaptureImage(*picture, out) != ImageWriteStatus::Written) {
    std::fprintf(stderr, "Failed to save file! (%s)\n", out.c_str());
    return kExitFileError;
  }
  std::fprintf(stderr, "wrote %s (%d x %d)\n", out.c_str(), request.Width, request.Height);
  return figures.CutAtBounds ? kExitSurfaceCut : kExitOk;
}

}  // namespace brisel::cli
