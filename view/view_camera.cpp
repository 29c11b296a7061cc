/*
 * Turns window sizes, mouse movement and preset keys into camera state, and that state into a
 * modelview matrix. ResizeViewport stores the client size that the drags later divide by. Drags
 * and presets change the quaternion in ViewCamera and the pan in CameraState; ApplyCamera then
 * combines them and refreshes the stored rotation. The drags measure from LastMouseX and
 * LastMouseY, which nothing here writes, so the caller must advance them after each event.
 */
#include "view/view_camera.h"

#include "view/trackball.h"

namespace brisel {
namespace {

constexpr double kZoomIn = 0.95;

Matrix4 Translation(float x, float y, float z) {
  Matrix4 m = Matrix4::Identity();
  m[12] = x;
  m[13] = y;
  m[14] = z;
  return m;
}

// Guards the drags against dividing by a zero client width or height.
bool HasArea(const ViewMetrics& metrics) { return metrics.ClientWidth > 0 && metrics.ClientHeight > 0; }

}  // namespace

ProjectionSetup ResizeViewport(ViewCamera& view, const CameraState& camera, int width, int height) {
  view.Metrics.ClientWidth = width;
  view.Metrics.ClientHeight = height;
  view.Metrics.PixelsPerUnitX = width / camera.ViewWidth;
  view.Metrics.PixelsPerUnitY = height / camera.ViewHeight;

  ProjectionSetup projection;
  projection.ViewportWidth = width;
  projection.ViewportHeight = height;
  projection.Perspective = view.PerspectiveProjection;
  if (view.PerspectiveProjection) {
    projection.Aspect = height == 0 ? static_cast<double>(width) : static_cast<double>(width) / height;
    // A perspective projection needs a positive near distance; the default of -1 suits only the
    // parallel box.
    projection.Near = 1.0;
  }
  return projection;
}

Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
  Matrix4 product;
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a[4 * k + row] * b[4 * column + k];
      product[4 * column + row] = sum;
    }
  }
  return product;
}

Matrix4 ApplyCamera(const ViewCamera& view, CameraState& camera) {
  const Matrix4 rotation = QuatToMatrix(view.ViewQuat);
  camera.ViewRotation = rotation;
  camera.InverseViewRotation = Inverse(rotation);
  const float distance = view.CameraDistance;
  // The rightmost factor acts first: the scene is raised by the distance, turned, and lowered
  // again. With a distance of 12, the point (0, 0, -12) goes to the origin, is unmoved by the
  // rotation and returns. The pan is outermost, so it follows the screen axes however the view is
  // turned.
  Matrix4 m = Translation(camera.PanOffset[0], camera.PanOffset[1], camera.PanOffset[2]);
  m = Multiply(m, Translation(0.0f, 0.0f, -distance));
  m = Multiply(m, rotation);
  m = Multiply(m, Translation(0.0f, 0.0f, distance));
  return Multiply(m, view.InitialModelview);
}

void ZoomStep(CameraState& camera, int wheelDelta) {
  // The second factor is 1 / 0.95, so a step each way cancels: 1.0 to 0.95 and back to 1.0, up to
  // rounding. A delta of 0 counts as positive.
  camera.ViewScale *= wheelDelta < 0 ? kZoomIn : 1.0526315789473684;
}

void ResetCamera(ViewCamera& view, CameraState& camera) {
  camera.PanOffset = {0.0f, 0.0f, 0.0f};
  camera.ViewScale = 1.0;
  view.ViewQuat = kIdentityQuaternion;
}

bool ApplyPresetView(char key, ViewCamera& view, CameraState& camera, SelectionState& selection) {
  switch (key) {
    case 'x':
      view.ViewQuat = kIdentityQuaternion;
      selection.AxisSelector = 2;
      break;
    case 'y':
      // A drag from the centre to the right edge turns the view about the y axis by roughly 88
      // degrees.
      view.ViewQuat = TrackballDrag(0.0f, 0.0f, 1.0f, 0.0f);
      selection.AxisSelector = 0;
      break;
    case 'z':
      view.ViewQuat = TrackballDrag(0.0f, 0.0f, 0.0f, 1.0f);
      selection.AxisSelector = 1;
      break;
    case 'a':
      // Leaves AxisSelector alone, so Mirror keeps the axis of the last x, y or z view.
      view.ViewQuat = TrackballDrag(0.7f, 0.7f, 0.0f, 0.0f);
      break;
    default:
      return false;
  }
  // Unlike ResetCamera, a preset keeps the zoom.
  camera.PanOffset = {0.0f, 0.0f, 0.0f};
  return true;
}

std::array<float, 2> NormalizedMouse(const ViewMetrics& metrics, int x, int y) {
  // In an 800 by 600 client area, pixel (400, 150) gives (0, 0.5). Both sizes must be non-zero.
  return {2.0f * static_cast<float>(x) / static_cast<float>(metrics.ClientWidth) - 1.0f,
          1.0f - 2.0f * static_cast<float>(y) / static_cast<float>(metrics.ClientHeight)};
}

void RotateDrag(ViewCamera& view, const CameraState& camera, ModelObject* object, int x, int y) {
  if (!HasArea(view.Metrics)) return;
  const auto p1 = NormalizedMouse(view.Metrics, view.LastMouseX, view.LastMouseY);
  const auto p2 = NormalizedMouse(view.Metrics, x, y);
  if (camera.LocalRotate) {
    if (object == nullptr) return;
    object->LocalSpinQuat = TrackballDrag(p1[0], p1[1], p2[0], p2[1]);
    // The new turn goes first in the call, so it is applied after the turns already gathered.
    object->LocalQuat = ComposeRotations(object->LocalSpinQuat, object->LocalQuat);
    object->LocalRotation = QuatToMatrix(object->LocalQuat);
    return;
  }
  view.SpinQuat = TrackballDrag(p1[0], p1[1], p2[0], p2[1]);
  view.ViewQuat = ComposeRotations(view.SpinQuat, view.ViewQuat);
}

void TranslateDrag(const ViewCamera& view, CameraState& camera, ModelObject* object, int x, int y) {
  if (!HasArea(view.Metrics)) return;
  const float dx = static_cast<float>(x - view.LastMouseX);
  const float dy = static_cast<float>(view.LastMouseY - y);
  // With a distance of 12, dragging 80 pixels across an 800 pixel width moves 1.2 units.
  const float stepX = dx / static_cast<float>(view.Metrics.ClientWidth) * view.CameraDistance;
  const float stepY = dy / static_cast<float>(view.Metrics.ClientHeight) * view.CameraDistance;
  std::array<float, 3>* target = &camera.PanOffset;
  if (camera.LocalRotate) {
    if (object == nullptr) return;
    target = &object->LocalTranslation;
  }
  (*target)[0] += stepX;
  (*target)[1] += stepY;
}

void DepthDrag(const ViewCamera& view, CameraState& camera, int y) {
  if (!HasArea(view.Metrics)) return;
  const float dy = static_cast<float>(view.LastMouseY - y);
  // Dragging upwards makes dy positive and lowers z, which pushes the scene away.
  camera.PanOffset[2] -= dy / static_cast<float>(view.Metrics.ClientHeight) * view.CameraDistance;
}

}  // namespace brisel
