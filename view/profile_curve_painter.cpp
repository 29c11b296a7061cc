/*
 * Draws a profile curve, its value points and axes through fixed-function OpenGL, and maps cursor
 * pixels back to values and curve coordinates. SetUpProfileGl sets the lasting state and
 * SetProfileProjection the viewport and projection; painting, picking and unprojecting then rely
 * on a current context and on GL_MODELVIEW being the matrix mode. All three apply the same zoom
 * and pan, so a picked or unprojected point agrees with the picture. Everything lies at z = 0, so
 * under OpenGL's default depth function what is drawn first stays on top.
 */
#include "view/profile_curve_painter.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include "editing/profile_curve.h"

namespace brisel {
namespace {

using Rgb = std::array<double, 3>;

constexpr Rgb kBlack{0.0, 0.0, 0.0};
constexpr Rgb kCurveColor{1.0, 0.9, 0.0};
constexpr Rgb kSelectedValueColor = kCurveColor;
constexpr Rgb kPieceStartColor{1.0, 0.0, 0.0};
constexpr Rgb kInnerValueColor{0.0, 1.0, 0.0};
constexpr Rgb kSpokeColor{0.0, 0.1, 0.2};
constexpr Rgb kPolylineColor{1.0, 0.1, 0.2};

constexpr double kAxisLength = 2.0;
constexpr double kSpokeLength = 3.0;
constexpr float kValuePointSize = 5.0f;
// A hit with one name takes four entries, so 64 hold 16 hits.
constexpr GLsizei kPickBufferEntries = 64;
constexpr double kPickRegionPixels = 5.0;

void SetColor(const Rgb& color) { glColor3d(color[0], color[1], color[2]); }

void Vertex(const Point2D& p) { glVertex2d(p.x, p.y); }

// The translation acts on points before the scaling, so Pan is in curve units: with Zoom 2 and
// Pan.x 0.5, x = 0.5 lands at 2 * (0.5 + 0.5) = 2.
void ApplyZoomAndPan(const ProfileCurveDisplay& display) {
  glScaled(display.Zoom, display.Zoom, display.Zoom);
  glTranslated(display.Pan.x, display.Pan.y, 0.0);
}

void DrawAxes() {
  SetColor(kBlack);
  glBegin(GL_LINES);
  Vertex({-kAxisLength, 0.0});
  Vertex({kAxisLength, 0.0});
  Vertex({0.0, -kAxisLength});
  Vertex({0.0, kAxisLength});
  glEnd();
  glBegin(GL_TRIANGLES);
  Vertex({kAxisLength, 0.0});
  Vertex({1.9, 0.05});
  Vertex({1.9, -0.05});
  Vertex({0.0, kAxisLength});
  Vertex({0.03, 1.9});
  Vertex({-0.03, 1.9});
  glEnd();
}

// Each value is a point of its own named by its 1-based index, so that the
// selection buffer tells which one lies under the cursor. The name stack is
// ignored outside selection mode.
void DrawValues(const ProfileCurveValues& curve, int selectedValue) {
  glInitNames();
  // glLoadName replaces the top of the name stack and fails on an empty one, so a placeholder is
  // pushed first.
  glPushName(0);
  glPointSize(kValuePointSize);
  const std::vector<ValuePoint> points = ValuePoints(curve);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const int name = static_cast<int>(i) + 1;
    // A name cannot change between glBegin and glEnd, so each point gets its own pair.
    glLoadName(static_cast<GLuint>(name));
    if (name == selectedValue) {
      SetColor(kSelectedValueColor);
    } else {
      SetColor(points[i].PieceStart ? kPieceStartColor : kInnerValueColor);
    }
    glBegin(GL_POINTS);
    Vertex(points[i].Position);
    glEnd();
  }
  glPointSize(1.0f);
  glPopName();
}

// While values are edited, spokes at the piece starts show the sectors.
void DrawSpokes(int pieceCount) {
  SetColor(kSpokeColor);
  glBegin(GL_LINES);
  for (int k = 0; k < pieceCount; ++k) {
    const double theta = 2.0 * std::numbers::pi * k / pieceCount;
    Vertex({0.0, 0.0});
    Vertex({kSpokeLength * std::cos(theta), kSpokeLength * std::sin(theta)});
  }
  glEnd();
}

void DrawCurve(const ProfileCurveValues& curve, bool editingValues) {
  SetColor(kCurveColor);
  glBegin(GL_LINE_LOOP);
  for (const Point2D& p : CurveLoopPoints(curve)) Vertex(p);
  glEnd();
  if (editingValues) DrawSpokes(curve.PieceCount);
}

void DrawStrip(const std::vector<Point2D>& points, const Rgb& color) {
  SetColor(color);
  glBegin(GL_LINE_STRIP);
  for (const Point2D& p : points) Vertex(p);
  glEnd();
}

// Clears, draws the axes and then `items` with lighting off, under the
// display's zoom and pan.
template <typename DrawItems>
void PaintPicture(const ProfileCurveDisplay& display, const DrawItems& items) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glPushMatrix();
  ApplyZoomAndPan(display);
  // With lighting on, glColor would not set the drawn colours, so it is off for the picture and
  // back on afterwards.
  glDisable(GL_LIGHTING);
  DrawAxes();
  items();
  glEnable(GL_LIGHTING);
  glPopMatrix();
}

}  // namespace

void SetUpProfileGl() {
  glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
  glLineWidth(1.0f);
  glPointSize(3.0f);
  glShadeModel(GL_SMOOTH);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  const std::array<GLfloat, 4> ambient{0.7f, 0.7f, 0.7f, 1.0f};
  const std::array<GLfloat, 4> diffuse{0.8f, 0.8f, 0.8f, 1.0f};
  const std::array<GLfloat, 4> specular{1.0f, 1.0f, 1.0f, 1.0f};
  glLightfv(GL_LIGHT0, GL_AMBIENT, ambient.data());
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse.data());
  glLightfv(GL_LIGHT0, GL_SPECULAR, specular.data());
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
}

void SetProfileProjection(int width, int height, bool preview) {
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Halving maps -2 to 2 in both directions onto the whole viewport, whatever its aspect ratio, so
  // the axes just reach the edges at Zoom 1 without pan.
  glScaled(0.5, 0.5, 1.0);
  // The preview sees x from -1.5 to 2.5 instead.
  if (preview) glTranslated(-0.5, 0.0, 0.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void PaintProfileCurve(const ProfileCurveValues& curve, const ProfileCurveDisplay& display) {
  PaintPicture(display, [&] {
    // Values come before the curve, so their points win the depth test where both cover a pixel.
    if (display.ShowValues) DrawValues(curve, display.SelectedValue);
    if (display.ShowCurve) DrawCurve(curve, display.EditingValues);
    if (display.ShowPolyline) DrawStrip(curve.Polyline, kPolylineColor);
  });
}

void PaintSuperellipsePreview(double alpha, double beta, const ProfileCurveDisplay& display) {
  PaintPicture(display, [&] {
    if (display.ShowCurve) DrawStrip(SuperellipsePoints(alpha, beta), kCurveColor);
  });
}

int PickProfileValue(const ProfileCurveValues& curve, const ProfileCurveDisplay& display, int x, int y) {
  std::array<GLuint, kPickBufferEntries> hits{};
  // The buffer must be set before selection mode is entered, or glRenderMode reports an error.
  glSelectBuffer(kPickBufferEntries, hits.data());
  glRenderMode(GL_SELECT);

  std::array<GLint, 4> viewport{};
  glGetIntegerv(GL_VIEWPORT, viewport.data());
  std::array<GLdouble, 16> projection{};
  glGetDoublev(GL_PROJECTION_MATRIX, projection.data());
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // The pick region has to act after the projection, so it is loaded first and the saved
  // projection multiplied onto it. OpenGL's window y grows upward, hence the flip: in a viewport
  // 400 high, y = 100 becomes 300.
  gluPickMatrix(x, viewport[3] - y, kPickRegionPixels, kPickRegionPixels, viewport.data());
  glMultMatrixd(projection.data());
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  ApplyZoomAndPan(display);
  DrawValues(curve, display.SelectedValue);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);

  // An overflowing buffer (−1) still holds its first records whole. A
  // record: name count, minimum and maximum depth, then the names.
  if (glRenderMode(GL_RENDER) == 0) return 0;
  // Entry 3 is the name in the first record, so where points overlap the lowest index wins. Zero
  // can mean no hit because names start at 1.
  return static_cast<int>(hits[3]);
}

Point2D UnprojectProfilePoint(const ProfileCurveDisplay& display, int x, int y) {
  std::array<GLdouble, 16> modelview{};
  glPushMatrix();
  ApplyZoomAndPan(display);
  glGetDoublev(GL_MODELVIEW_MATRIX, modelview.data());
  glPopMatrix();
  std::array<GLdouble, 16> projection{};
  glGetDoublev(GL_PROJECTION_MATRIX, projection.data());
  std::array<GLint, 4> viewport{};
  glGetIntegerv(GL_VIEWPORT, viewport.data());
  Point2D point;
  GLdouble z = 0.0;
  // The window depth of 0 is arbitrary: the matrices only scale and shift, so x and y do not
  // depend on it.
  gluUnProject(x, viewport[3] - y, 0.0, modelview.data(), projection.data(), viewport.data(), &point.x,
               &point.y, &z);
  return point;
}

}  // namespace brisel
