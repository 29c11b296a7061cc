#pragma once

#include <array>

#include "core/document_state.h"
#include "editing/picking.h"
#include "view/view_camera.h"

namespace brisel {

// The projection matrix of a resize's choice, column-major, exactly as the
// renderer loads it: glOrtho's or gluPerspective's matrix.
std::array<double, 16> ProjectionMatrix(const ProjectionSetup& projection);

// What a surface pick unprojects through: the renderer's projection and
// viewport and the pick modelview of the view's camera (PickSurface adds
// the pan and the object's own placement).
PickMatrices ViewPickMatrices(const ProjectionSetup& projection, const CameraState& camera);

}  // namespace brisel
