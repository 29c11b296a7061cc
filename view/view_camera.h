#pragma once

#include <array>

#include "core/document_state.h"
#include "core/matrix.h"
#include "core/scene_records.h"
#include "core/view_metrics.h"

namespace brisel {

// The camera state each view keeps for itself; the values the document's
// drawing and editing code reads live in CameraState.
struct ViewCamera {
  ViewMetrics Metrics;
  bool PerspectiveProjection = false;  // takes effect at the next resize
  Matrix4 InitialModelview = Matrix4::Identity();
  float CameraDistance = 12.0f;  // pivot distance and drag-translation gain
  Quaternion SpinQuat = kIdentityQuaternion;
  Quaternion ViewQuat = kIdentityQuaternion;
  int LastMouseX = 0;
  int LastMouseY = 0;
};

// The projection and viewport chosen at a resize.
struct ProjectionSetup {
  int ViewportWidth = 0;
  int ViewportHeight = 0;
  bool Perspective = false;
  double FieldOfViewY = 40.0;  // degrees
  double Aspect = 1.0;
  double Near = -1.0;
  double Far = 50.0;
  double Left = -5.0;
  double Right = 5.0;
  double Bottom = -5.0;
  double Top = 5.0;
};

// Stores the client size and pixel factors and picks the projection; a zero
// height keeps the perspective aspect finite (it is then the width).
ProjectionSetup ResizeViewport(ViewCamera& view, const CameraState& camera, int width, int height);

// The modelview of a frame: pan, then the view rotation about the pivot
// CameraDistance in front of the eye. Refreshes ViewRotation and its inverse.
Matrix4 ApplyCamera(const ViewCamera& view, CameraState& camera);

// Column-major product a * b, as glMultMatrix composes.
Matrix4 Multiply(const Matrix4& a, const Matrix4& b);

// One wheel message: 5 % closer or farther, whatever the delta's size.
void ZoomStep(CameraState& camera, int wheelDelta);

// Pan, zoom and view rotation back to the start; objects keep their own.
void ResetCamera(ViewCamera& view, CameraState& camera);

// The views of keys x, y, z and a; false for any other key.
bool ApplyPresetView(char key, ViewCamera& view, CameraState& camera, SelectionState& selection);

// A window pixel in trackball coordinates (-1..1, y up).
std::array<float, 2> NormalizedMouse(const ViewMetrics& metrics, int x, int y);

// Left drag in rotate mode: turns the view, or the object under LocalRotate.
void RotateDrag(ViewCamera& view, const CameraState& camera, ModelObject* object, int x, int y);
// Left drag in translate mode: pans the view, or moves the object under LocalRotate.
void TranslateDrag(const ViewCamera& view, CameraState& camera, ModelObject* object, int x, int y);
// Right drag in translate mode: always moves the scene in depth.
void DepthDrag(const ViewCamera& view, CameraState& camera, int y);

}  // namespace brisel
