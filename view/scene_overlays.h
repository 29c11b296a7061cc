#pragma once

#include <array>
#include <cstdint>

#include "core/document_state.h"
#include "core/scene.h"
#include "view/texture_font.h"

namespace brisel {

// The construction overlays, drawn in immediate mode every frame under the
// scene transform (camera, pivot translation, zoom). Points given in
// screen-aligned coordinates are turned back by InverseViewRotation so they
// show unrotated.

inline constexpr int kLabelFontTexture = 1;

// The current colour from a packed RGB of the settings dialog, opaque.
void SetItemColor(std::uint32_t packed);

// Unit axes from the origin, offset against the pan.
void DrawAxes(const DocumentState& document);
// The outline edges of every group of every object.
void DrawEdgeInList(const Scene& scene, const DocumentState& document);
// The frames of groups that have one; the selected group's in red.
void DrawGroupFrames(const Scene& scene, const DocumentState& document);
// Segments, orientations, optional radius circles and end spheres of the
// current object.
void DrawSkeleton(const Scene& scene, const DocumentState& document);
// Skeleton mode's mark of the selection on the current object, drawn after
// the surfaces and before the other overlays: the selected group's segments
// in the highlight colour wherever a surface hides them (where they show,
// DrawSkeleton's colours stay), or a ring around the selected joint.
void DrawSelectionHighlight(const Scene& scene, const DocumentState& document);
inline constexpr std::array<float, 4> kSelectionHighlightColor{1.0f, 0.55f, 0.0f, 1.0f};
// The last outline's triangulation, as edges or as translucent triangles.
void DrawTriangles(const DocumentState& document);
void DrawVoronoiPoints(const DocumentState& document);
// The near/far bar with the depth offset marker and its labels.
void DrawDepthGauge(const DocumentState& document, LabelFont& font);

// A lit sphere of radius r at the screen-plane point (x, y).
void DrawSphereAt(const DocumentState& document, double x, double y, double r);

}  // namespace brisel
