/*
 * Draws the construction overlays straight from the scene and the document, as vertices under
 * whatever modelview matrix the caller has set. What must face the viewer is laid out in screen
 * axes and turned back by ScreenPoint; model points that are to lie in that same plane go through
 * ViewRotation first and lose their depth. The order of calls matters because lighting is not
 * handed back as found: DrawAxes leaves it on for the surfaces that follow, while DrawSphereAt and
 * DrawGroupFrames leave it off for the next lines.
 */
#include "view/scene_overlays.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <cmath>
#include <numbers>

namespace brisel {
namespace {

void Vertex(const Point3D& p) { glVertex3d(p.x, p.y, p.z); }

// A screen-aligned point in model coordinates.
Point3D ScreenPoint(const DocumentState& document, double x, double y) {
  // The rotation built into the camera matrix cancels this one, so x runs right and y up on the
  // screen however the model is turned.
  return Transform(document.Camera.InverseViewRotation, {x, y, 0.0});
}

void ScreenVertex(const DocumentState& document, double x, double y) { Vertex(ScreenPoint(document, x, y)); }

// Gives null for an index outside the object's segments, which callers skip. The pointer goes into
// object.Segments, so it holds until that vector changes.
const SkeletonSegment* FindSegment(const ModelObject& object, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= object.Segments.size()) return nullptr;
  return &object.Segments[static_cast<std::size_t>(index)];
}

// A circle in the plane of the segment direction and of orientation x direction.
void DrawCircle(const Point3D& centre, double radius, const SkeletonSegment& segment) {
  const Point3D along = segment.PointB - segment.PointA;
  // Coinciding end points give no direction to normalise, so no circle is drawn.
  if (Length(along) == 0.0) return;
  const Point3D d = Normalized(along);
  const Point3D across = Cross(segment.Orientation, d);
  // An orientation along the axis leaves no plane to draw in.
  if (Length(across) == 0.0) return;
  const Point3D e = Normalized(across);
  glBegin(GL_LINE_LOOP);
  // Steps of 9 degrees. Whether rounding lets the last step reach the full turn does not matter,
  // as the line loop closes the circle either way.
  for (double theta = 0.0; theta <= 2.0 * std::numbers::pi; theta += std::numbers::pi / 20.0) {
    Vertex(centre + (radius * std::cos(theta)) * d + (radius * std::sin(theta)) * e);
  }
  glEnd();
}

}  // namespace

void SetItemColor(std::uint32_t packed) {
  // Red sits in the lowest byte: 0xFF8040 gives red 0x40 (0.25), green 0x80 (0.50) and blue 0xFF
  // (1.0). The top byte is ignored.
  const auto channel = [packed](int shift) { return static_cast<float>((packed >> shift) & 0xFFu) / 255.0f; };
  glColor4f(channel(0), channel(8), channel(16), 1.0f);
}

// Lighting is off on return, whatever it was before, so a caller that draws lit surfaces next must
// turn it on again. The radius is in model units and therefore grows with the zoom.
void DrawSphereAt(const DocumentState& document, double x, double y, double r) {
  glPushMatrix();
  glEnable(GL_LIGHTING);
  const Point3D p = ScreenPoint(document, x, y);
  glTranslated(p.x, p.y, p.z);
  // GLU's sphere needs no windowing library state of its own.
  GLUquadric* quadric = gluNewQuadric();
  // GLU returns null when it is out of memory; the sphere is then left out, but lighting and the
  // matrix are still put back.
  if (quadric != nullptr) {
    gluQuadricNormals(quadric, GLU_SMOOTH);
    gluSphere(quadric, r, 8, 8);
    gluDeleteQuadric(quadric);
  }
  glDisable(GL_LIGHTING);
  glPopMatrix();
}

void DrawAxes(const DocumentState& document) {
  glDisable(GL_LIGHTING);
  glPushAttrib(GL_LINE_BIT | GL_CURRENT_BIT);
  glLineWidth(3.0f);
  const auto& pan = document.Camera.PanOffset;
  // With a pan of (2, 0, 0) the axes start at (-2, 0, 0) and the x axis ends at (-1, 0, 0).
  const Point3D origin{-pan[0], -pan[1], -pan[2]};
  struct Axis {
    Point3D Direction;
    std::array<float, 4> Color;
  };
  const Axis axes[] = {{{1.0, 0.0, 0.0}, {0.5f, 0.1f, 0.1f, 1.0f}},
                       {{0.0, 1.0, 0.0}, {0.1f, 0.5f, 0.1f, 1.0f}},
                       {{0.0, 0.0, 1.0}, {0.1f, 0.1f, 0.5f, 1.0f}}};
  glBegin(GL_LINES);
  for (const Axis& axis : axes) {
    glColor4fv(axis.Color.data());
    Vertex(origin);
    Vertex(axis.Direction + origin);
  }
  glEnd();
  glPopAttrib();
  glEnable(GL_LIGHTING);
}

void DrawEdgeInList(const Scene& scene, const DocumentState& document) {
  glPushAttrib(GL_LINE_BIT | GL_CURRENT_BIT);
  // Colour and width are set once for the whole list, and the attribute stack returns the caller's
  // afterwards.
  SetItemColor(document.Display.ItemColors.Edge);
  glLineWidth(5.0f);
  for (const ModelObject& object : scene.ObjectList) {
    for (const SkeletonGroup& group : object.Groups) {
      glBegin(GL_LINES);
      for (const GroupEdge& edge : group.OutlineEdges) {
        Vertex(edge.From);
        Vertex(edge.To);
      }
      glEnd();
    }
  }
  glPopAttrib();
}

void DrawGroupFrames(const Scene& scene, const DocumentState& document) {
  // The corners are stored in two pairs, so the last two are swapped to walk round the frame; 0,
  // 1, 2, 3 would cross it diagonally.
  constexpr int kLoopOrder[] = {0, 1, 3, 2};
  const GLfloat frameMaterial[] = {0.95f, 0.95f, 1.0f, 0.3f};
  for (const ModelObject& object : scene.ObjectList) {
    for (std::size_t gi = 0; gi < object.Groups.size(); ++gi) {
      const SkeletonGroup& group = object.Groups[gi];
      if (!group.HasFrame) continue;
      // SelectedGroup is an index into the current object's groups, so the object is compared by
      // address first; the same index in another object is not the selection.
      const bool selected =
          &object == scene.CurrentObject && static_cast<int>(gi) == document.Selection.SelectedGroup;
      glLineWidth(2.0f);
      if (selected) {
        glColor4f(0.8f, 0.2f, 0.2f, 1.0f);
      } else {
        glColor4f(0.2f, 0.3f, 0.5f, 1.0f);
      }
      glBegin(GL_LINE_LOOP);
      for (int k : kLoopOrder) Vertex(group.FrameCorners[static_cast<std::size_t>(k)]);
      glEnd();

      glEnable(GL_LIGHTING);
      glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, frameMaterial);
      glColor4f(0.95f, 0.95f, 1.0f, 0.1f);
      glBegin(GL_TRIANGLE_FAN);
      // The fill is lit and needs a normal, taken from the group's first segment. Without a valid
      // one, the normal last set stays in force.
      if (const SkeletonSegment* first =
              group.SegmentIndices.empty() ? nullptr : FindSegment(object, group.SegmentIndices.front())) {
        glNormal3d(first->Orientation.x, first->Orientation.y, first->Orientation.z);
      }
      for (int k : kLoopOrder) Vertex(group.FrameCorners[static_cast<std::size_t>(k)]);
      glEnd();
      // The next frame's outline is drawn in its plain colour, which lighting would override.
      glDisable(GL_LIGHTING);
    }
  }
}

void DrawSkeleton(const Scene& scene, const DocumentState& document) {
  const ModelObject* object = scene.CurrentObject;
  if (object == nullptr) return;
  const SelectionState& selection = document.Selection;
  glPushAttrib(GL_LINE_BIT | GL_CURRENT_BIT);
  for (std::size_t gi = 0; gi < object->Groups.size(); ++gi) {
    // SelectedGroup counts here only while groups are being selected; with joints selected, no
    // segment turns blue.
    const bool selected = selection.GroupSelection && static_cast<int>(gi) == selection.SelectedGroup;
    for (int index : object->Groups[gi].SegmentIndices) {
      const SkeletonSegment* segment = FindSegment(*object, index);
      if (segment == nullptr) continue;
      // Set anew for each segment, since the orientation line, the circles and the end spheres
      // change the colour below.
      if (selected) {
        glColor4f(0.0f, 0.0f, 1.0f, 1.0f);
      } else {
        SetItemColor(document.Display.ItemColors.Skeleton);
      }
      glLineWidth(4.0f);
      glBegin(GL_LINES);
      Vertex(segment->PointA);
      Vertex(segment->PointB);
      glEnd();

      glLineWidth(2.0f);
      glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
      const Point3D middle = 0.5 * (segment->PointA + segment->PointB);
      glBegin(GL_LINES);
      Vertex(middle);
      // The line gets shorter as AlphaY grows: for a unit orientation, 0.5 gives length 1 and 2
      // gives 0.25. AlphaY must not be 0.
      Vertex(middle + (1.0 / (2.0 * segment->AlphaY)) * segment->Orientation);
      glEnd();

      if (document.Display.ShowCircles) {
        glLineWidth(1.0f);
        glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        DrawCircle(segment->PointA, segment->RadiusA, *segment);
        DrawCircle(segment->PointB, segment->RadiusB, *segment);
      }

      // The end spheres lie in the screen plane through the pivot.
      SetItemColor(document.Display.ItemColors.ConvPoints);
      for (const Point3D& end : {segment->PointA, segment->PointB}) {
        // Turned into screen axes, the end keeps x and y and drops its depth: (1, 2, 3) on the
        // screen axes is drawn at (1, 2, 0).
        const Point3D q = Transform(document.Camera.ViewRotation, end);
        DrawSphereAt(document, q.x, q.y, 0.075);
      }
    }
  }
  glPopAttrib();
}

void DrawSelectionHighlight(const Scene& scene, const DocumentState& document) {
  const ModelObject* object = scene.CurrentObject;
  if (object == nullptr) return;
  const SelectionState& selection = document.Selection;
  // Covers the depth function, the depth mask, the depth test and lighting as well, all changed
  // below, so the overlays that follow test depth as usual.
  glPushAttrib(GL_LINE_BIT | GL_CURRENT_BIT | GL_DEPTH_BUFFER_BIT | GL_ENABLE_BIT);
  glDisable(GL_LIGHTING);
  glColor4fv(kSelectionHighlightColor.data());
  glLineWidth(4.0f);
  if (selection.GroupSelection) {
    if (selection.SelectedGroup >= 0 &&
        static_cast<std::size_t>(selection.SelectedGroup) < object->Groups.size()) {
      // Passes just what lies behind the depth already stored, so the surfaces must be in the
      // depth buffer by now. Over empty background the cleared depth is the farthest value and
      // nothing shows. With the mask off, the overlays drawn later are still tested against the
      // surfaces and not against this mark.
      glDepthFunc(GL_GREATER);
      glDepthMask(GL_FALSE);
      glBegin(GL_LINES);
      for (int index : object->Groups[static_cast<std::size_t>(selection.SelectedGroup)].SegmentIndices) {
        if (const SkeletonSegment* segment = FindSegment(*object, index)) {
          Vertex(segment->PointA);
          Vertex(segment->PointB);
        }
      }
      glEnd();
    }
  } else if (selection.SelectedJoint >= 0 &&
             static_cast<std::size_t>(selection.SelectedJoint) < object->Joints.size()) {
    // Around where the joint's sphere is drawn: in the screen plane through the pivot.
    glDisable(GL_DEPTH_TEST);
    const Point3D q = Transform(document.Camera.ViewRotation,
                                object->Joints[static_cast<std::size_t>(selection.SelectedJoint)].Position);
    constexpr double kRingRadius = 0.25;
    glBegin(GL_LINE_LOOP);
    // 24 steps of 15 degrees; the last point is at 345 degrees and the line loop joins it to the
    // first.
    for (int step = 0; step < 24; ++step) {
      const double theta = step * std::numbers::pi / 12.0;
      ScreenVertex(document, q.x + kRingRadius * std::cos(theta), q.y + kRingRadius * std::sin(theta));
    }
    glEnd();
  }
  glPopAttrib();
}

void DrawTriangles(const DocumentState& document) {
  glPushAttrib(GL_LINE_BIT | GL_CURRENT_BIT);
  glLineWidth(1.0f);
  glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
  const bool fill = document.Display.FillTriangles;
  for (const TriangleRecord& triangle : document.Triangulation.OutlineTriangles) {
    // Just x and y of the vertices are used, so the triangulation lies flat in the screen plane
    // and does not turn with the model.
    std::array<Point3D, 3> v;
    for (std::size_t i = 0; i < 3; ++i)
      v[i] = ScreenPoint(document, triangle.Vertices[i].x, triangle.Vertices[i].y);
    const auto& flags = triangle.BoundaryFlags;
    if (fill) {
      // With flags of 0 or 1 the sum counts the triangle's boundary edges: none is red, one is
      // green, two or three are yellow. Flags 1, 0, 1 give 2 and so yellow.
      switch (flags[0] + flags[1] + flags[2]) {
        case 0:
          glColor4f(1.0f, 0.5f, 0.5f, 0.5f);
          break;
        case 1:
          glColor4f(0.5f, 1.0f, 0.5f, 0.5f);
          break;
        case 2:
        case 3:
          glColor4f(1.0f, 1.0f, 0.5f, 0.5f);
          break;
        default:
          break;  // keeps the previous colour
      }
      glBegin(GL_TRIANGLES);
      for (const Point3D& p : v) Vertex(p);
      glEnd();
      continue;
    }
    // Edge V0-V1 is opposite corner 2, V1-V2 opposite 0, V2-V0 opposite 1.
    constexpr std::size_t kEdges[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};
    glBegin(GL_LINES);
    for (const auto& edge : kEdges) {
      // The flag belongs to the corner facing the edge: flags 0, 0, 1 draw V0-V1 in green and the
      // other two edges in black.
      if (flags[edge[2]] != 0) {
        glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
      } else {
        glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
      }
      Vertex(v[edge[0]]);
      Vertex(v[edge[1]]);
    }
    glEnd();
  }
  glPopAttrib();
}

// Each point is flattened into the screen plane like the skeleton's ends. Colour and line width
// are not saved here, so both stay changed for whatever is drawn next.
void DrawVoronoiPoints(const DocumentState& document) {
  glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
  glLineWidth(2.0f);
  for (const Point3D& p : document.Triangulation.VoronoiPoints) {
    const Point3D q = Transform(document.Camera.ViewRotation, p);
    DrawSphereAt(document, q.x, q.y, 0.05);
  }
}

void DrawDepthGauge(const DocumentState& document, LabelFont& font) {
  glPushAttrib(GL_LINE_BIT | GL_CURRENT_BIT);
  glLineWidth(1.0f);
  glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
  // The corners run round the bar from the top right, with the two upper ones first; the colouring
  // below relies on that order.
  constexpr double kBar[4][2] = {{4.0, 4.0}, {3.7, 4.0}, {3.7, -4.0}, {4.0, -4.0}};
  glBegin(GL_LINE_LOOP);
  for (const auto& corner : kBar) ScreenVertex(document, corner[0], corner[1]);
  glEnd();

  const double v = document.Display.DepthOffset;
  // The first line crosses the bar at height v; the other four form arrowheads whose tips touch
  // its left edge at 3.7 and its right edge at 4.0. The offset is not clamped, so beyond -4 to 4
  // the marker leaves the bar.
  const double marker[5][4] = {{3.5, v, 4.2, v},
                               {3.7, v, 3.5, v + 0.1},
                               {3.7, v, 3.5, v - 0.1},
                               {4.0, v, 4.2, v + 0.1},
                               {4.0, v, 4.2, v - 0.1}};
  glBegin(GL_LINES);
  for (const auto& line : marker) {
    ScreenVertex(document, line[0], line[1]);
    ScreenVertex(document, line[2], line[3]);
  }
  glEnd();

  glBegin(GL_QUADS);
  for (std::size_t k = 0; k < 4; ++k) {
    // The first two corners are the upper ones, so the bar runs from red beside "Near" to blue
    // beside "Far", with GL blending between the corners.
    if (k < 2) {
      glColor3f(1.0f, 0.0f, 0.0f);
    } else {
      glColor3f(0.0f, 0.0f, 1.0f);
    }
    ScreenVertex(document, kBar[k][0], kBar[k][1]);
  }
  glEnd();

  if (!font.LoadTried) {
    // Set before loading, so a font that cannot be loaded is not searched for again in every
    // frame.
    font.LoadTried = true;
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    LoadTextureFont(font.Font, FindTextureFontFile(), kLabelFontTexture);
    glDisable(GL_TEXTURE_2D);
  }
  // The labels are placed in eye coordinates.
  glPushMatrix();
  // Drops camera, pivot translation and zoom for the text, so the labels do not move or scale with
  // the scene.
  glLoadIdentity();
  glEnable(GL_TEXTURE_2D);
  BindTextureFont(font.Font);
  DrawTextureText(font.Font, "Near", 4.0f, 4.0f);
  DrawTextureText(font.Font, "Far", 4.0f, -3.7f);
  // The attributes pushed above do not include texturing, so it is turned off by hand; otherwise
  // later shapes would be drawn with the font's texture.
  glDisable(GL_TEXTURE_2D);
  glPopMatrix();
  glPopAttrib();
}

}  // namespace brisel
