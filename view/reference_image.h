#pragma once

#include <cstdint>
#include <vector>

#include "core/document_state.h"
#include "core/rgba_picture.h"
#include "view/shared_gl_objects.h"
#include "view/view_camera.h"

namespace brisel {

// The reference picture as texture texels: halved until both sides fit
// maxSide, then, where the context takes only power-of-two sides, padded
// with copies of its last column and row so filtering at its edge stays
// inside it. Texels run top row first, RGBA.
struct ReferenceTexture {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Texels;
  double UsedS = 1.0;  // the picture's share of the texture across
  double UsedT = 1.0;  // and down
};
ReferenceTexture BuildReferenceTexture(const RgbaPicture& picture, int maxSide, bool anySide);

// Half the size of the picture in the view plane through the pivot, at
// zoom 1: as wide as the view shows there, as high as its proportions say.
struct ReferenceQuad {
  double HalfWidth = 0.0;
  double HalfHeight = 0.0;
};
ReferenceQuad ReferenceImageQuad(const RgbaPicture& picture, const ProjectionSetup& projection,
                                 double pivotDepth);

// Draws the shown reference picture over the whole frame's background,
// centred on the pivot, panned and zoomed as the scene but never turned,
// at its opacity, writing no depth so everything drawn afterwards lies in
// front. The texture is the share group's, one per picture; those of
// pictures no document holds any more are deleted here. Needs the view's
// context current.
void DrawReferenceImage(const ReferenceImageState& image, const ViewCamera& view, const CameraState& camera,
                        const ProjectionSetup& projection, double pivotDepth, SharedGlObjects& shared);

}  // namespace brisel
