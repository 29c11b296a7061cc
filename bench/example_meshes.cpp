#include "bench/example_meshes.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/skeleton_text.h"
#include "implicit/polygonization_driver.h"

namespace brisel {
namespace {

// Counts and timing only; the benchmark shows no dialogs.
class QuietFramework : public Framework {
 public:
  void ShowMessage(std::string_view) override {}
  std::optional<std::string> ChooseFile(const FileDialogRequest&) override { return std::nullopt; }
  void Diagnostic(std::string_view) override {}
};

constexpr int kRepeats = 5;

}  // namespace

void PrintExampleMeshTable() {
  std::printf("\nexample meshes (every object, default engine; ms: median of %d runs)\n", kRepeats);
  std::printf("%-17s %5s %-4s %9s %9s %11s %9s\n", "model", "size", "fld", "triangles", "vertices",
              "evaluations", "ms");
  for (const char* model : {"capsule.skt", "stick_figure.skt", "two_objects.skt"}) {
    for (const double size : {0.5, 0.25, 0.1}) {
      for (const bool fast : {true, false}) {
        Scene scene;
        DocumentState document;
        if (ReadSkeletonText(std::string(BRISEL_EXAMPLES) + "/" + model, scene, document) != 0) {
          std::fprintf(stderr, "cannot read %s\n", model);
          return;
        }
        scene.CubeSize = static_cast<float>(size);
        scene.CubeBounds = static_cast<int>(15.0 / size);  // the settings dialog's rule
        document.FastEvaluation = fast;
        QuietFramework framework;
        std::vector<double> times;
        PolygonizeFigures figures;
        for (int r = 0; r < kRepeats; ++r) {
          figures = {};
          RunPostLoadStep(scene, document, framework, kDefaultPolygonizeOptions, &figures);
          times.push_back(figures.Milliseconds);
        }
        std::sort(times.begin(), times.end());
        std::printf("%-17s %5.2f %-4s %9lld %9lld %11lld %9.2f\n", model, size, fast ? "fast" : "full",
                    figures.Triangles, figures.Vertices, figures.Evaluations, times[kRepeats / 2]);
      }
    }
  }
}

}  // namespace brisel
