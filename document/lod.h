#pragma once

#include <string>

#include "core/scene.h"
#include "document/interaction_session.h"

namespace brisel {

// The level-of-detail dialog's trackbar runs over the control's default
// range; a position is a cube size in hundredths.
inline constexpr int kLodPositionMin = 0;
inline constexpr int kLodPositionMax = 100;

// The position the dialog opens with: CubeSize × 100, truncated, and held
// to the trackbar's range (the settings dialog takes sizes past 1).
int LodDialogPosition(const Scene& scene);

// The cube size a position stands for. Position 0 would be a cube of no
// size, which the polygonizer cannot step with and which leaves no bounds:
// it stands for the smallest usable size, that of position 1.
double LodValue(int position);

// The dialog's title while the trackbar moves: "LOD Value: %f" with the
// position's value.
std::string LodDialogTitle(int position);

// OK's cube settings: CubeSize = the position's value, CubeBounds =
// 10 / CubeSize truncated. Nothing is polygonized here.
void ApplyLevelOfDetail(int position, Scene& scene);

// OK of the dialog in a window, one step: the cube settings, then the
// view's Polygonize (of the current object, with its progress and cancel).
void RunLevelOfDetail(int position, InteractionSession& session);

}  // namespace brisel
