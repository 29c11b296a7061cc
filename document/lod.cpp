/*
 * Converts between the scene's cube size and a trackbar position, and applies a chosen position as
 * one step of the history, storing the cube settings before the view polygonizes with them.
 */
#include "document/lod.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace brisel {
namespace {

constexpr float kLodBoundsSpan = 10.0f;
constexpr double kLodStep = 0.01;

}  // namespace

int LodDialogPosition(const Scene& scene) {
  const double position = std::trunc(static_cast<double>(scene.CubeSize) * 100.0);
  // Written as a negated comparison so that a NaN size also takes the minimum and does not reach
  // the integer cast.
  if (!(position > kLodPositionMin)) return kLodPositionMin;
  return static_cast<int>(std::min(position, static_cast<double>(kLodPositionMax)));
}

double LodValue(int position) {
  return std::clamp(position, kLodPositionMin + 1, kLodPositionMax) * kLodStep;
}

std::string LodDialogTitle(int position) {
  char title[64];
  std::snprintf(title, sizeof title, "LOD Value: %f", LodValue(position));
  return title;
}

void ApplyLevelOfDetail(int position, Scene& scene) {
  scene.CubeSize = static_cast<float>(LodValue(position));
  // LodValue's clamp keeps the divisor above zero; position 50 gives size 0.5 and bounds 20.
  scene.CubeBounds = static_cast<int>(kLodBoundsSpan / scene.CubeSize);
}

void RunLevelOfDetail(int position, InteractionSession& session) {
  session.RunAsStep([&] {
    ApplyLevelOfDetail(position, session.GetScene());
    session.View().OnCommand(kCmdPolygonize);
  });
}

}  // namespace brisel
