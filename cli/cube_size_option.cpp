/*
 * Turns the cube size text into the scene's CubeSize and the CubeBounds that go with it, and
 * counts triangles so that a command can tell an empty result.
 */
#include "cli/cube_size_option.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "cli/arguments.h"

namespace brisel::cli {
namespace {

// The span the settings dialog's bounds cover, in model units.
constexpr double kBoundsSpan = 15.0;

int BoundsForSize(float size) {
  // Size 0.5 gives 30, 2 gives 7.5 and so 8, 40 gives 0.375 and so 0.
  const double bounds = std::round(kBoundsSpan / static_cast<double>(size));
  // Clamped while still a double, since converting one beyond int's range is undefined: size 1e-9
  // would give 1.5e10.
  return static_cast<int>(std::min(bounds, static_cast<double>(std::numeric_limits<int>::max())));
}

}  // namespace

bool ApplyCubeSizeOption(const std::string& text, Scene& scene) {
  const std::optional<double> value = ParseDouble(text);
  if (!value || *value <= 0.0) return false;
  scene.CubeSize = static_cast<float>(*value);
  scene.CubeBounds = BoundsForSize(scene.CubeSize);
  return true;
}

std::size_t TriangleCount(const Scene& scene) {
  std::size_t indices = 0;
  for (const ModelObject& object : scene.ObjectList) indices += object.Mesh.Indices.size();
  return indices / 3;
}

}  // namespace brisel::cli
