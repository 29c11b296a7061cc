#include "view/scene_renderer.h"

#include <GL/gl.h>

#include <algorithm>

#include "view/reference_image.h"
#include "view/scene_overlays.h"
#include "view/toon_texture.h"
#include "view/view_picking.h"

namespace brisel {
namespace {

// The model origin sits this far in front of the eye.
constexpr float kPivotDepth = 12.0f;
// GL rejects a larger specular exponent.
constexpr float kShininess = 128.0f;

void Vertex(const Point3D& p) { glVertex3d(p.x, p.y, p.z); }
void Normal(const Point3D& n) { glNormal3d(n.x, n.y, n.z); }

void ApplyProjection(const ProjectionSetup& projection) {
  glViewport(0, 0, projection.ViewportWidth, projection.ViewportHeight);
  glMatrixMode(GL_PROJECTION);
  // glOrtho's or gluPerspective's matrix, built where the surface pick builds it.
  glLoadMatrixd(ProjectionMatrix(projection).data());
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

// The pivot translation and the zoom, under which meshes and overlays are drawn.
void ApplySceneTransform(const DocumentState& document) {
  glTranslatef(0.0f, 0.0f, -kPivotDepth);
  const double scale = document.Camera.ViewScale;
  glScaled(scale, scale, scale);
}

void SetPolygonMode(const DocumentState& document) {
  glPolygonMode(GL_FRONT_AND_BACK, static_cast<GLenum>(document.Display.PolygonMode));
}

void SetClipPlane(GLenum plane, double a) {
  const GLdouble equation[4] = {a, 0.0, 0.0, 0.0};
  glClipPlane(plane, equation);
}

// Calls visitor(corner) for each triangle's corners in drawing order (first,
// third, second), skipping unused triples and indices off the mesh.
template <class Visitor>
void ForEachDrawnCorner(const TriangleMesh& mesh, Visitor&& visitor) {
  const auto count = static_cast<int>(std::min(mesh.Vertices.size(), mesh.Normals.size()));
  for (std::size_t t = 0; t + 2 < mesh.Indices.size(); t += 3) {
    const int corners[3] = {mesh.Indices[t], mesh.Indices[t + 2], mesh.Indices[t + 1]};
    if (mesh.Indices[t] == -1) continue;
    if (std::any_of(std::begin(corners), std::end(corners), [count](int i) { return i < 0 || i >= count; })) {
      continue;
    }
    for (int i : corners) visitor(static_cast<std::size_t>(i));
  }
}

// Every mesh through its display list, with the object's own placement:
// translation in screen-aligned axes, rotation about its own origin.
void DrawObjects(const Scene& scene, const DocumentState& document, bool withColor) {
  for (const ModelObject& object : scene.ObjectList) {
    if (object.ObjectIndex == -1) continue;
    glPushMatrix();
    glMultMatrixf(document.Camera.InverseViewRotation.data());
    glTranslatef(object.LocalTranslation[0], object.LocalTranslation[1], object.LocalTranslation[2]);
    glMultMatrixf(document.Camera.ViewRotation.data());
    glMultMatrixf(object.LocalRotation.data());
    if (withColor) glColor4fv(object.Color.data());
    glCallList(static_cast<GLuint>(object.ObjectIndex + 1));
    glPopMatrix();
  }
}

bool HasMeshes(const Scene& scene) {
  return std::any_of(scene.ObjectList.begin(), scene.ObjectList.end(), [](const ModelObject& object) {
    return object.ObjectIndex >= 0 && !object.Mesh.Empty();
  });
}

}  // namespace

void SceneRenderer::Initialize(ViewCamera& view) {
  glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
  glGetFloatv(GL_MODELVIEW_MATRIX, view.InitialModelview.m.data());
  view.ViewQuat = kIdentityQuaternion;
}

void SceneRenderer::RenderFrame(const Scene& scene, DocumentState& document, const ViewCamera& view,
                                const ProjectionSetup& projection, bool hasAccumulationBuffer,
                                bool markSelection) {
  // Set again every frame, so views sharing one context keep their own.
  ApplyProjection(projection);

  glEnable(GL_LINE_SMOOTH);
  glHint(GL_LINE_SMOOTH_HINT, GL_DONT_CARE);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glEnable(GL_AUTO_NORMAL);
  const GLfloat ambient[] = {0.1f, 0.1f, 0.1f, 1.0f};
  const GLfloat diffuse[] = {0.9f, 0.9f, 0.9f, 1.0f};
  const GLfloat specular[] = {0.0f, 0.0f, 0.0f, 1.0f};
  const GLfloat position[] = {5.0f, 5.0f, 5.0f, 0.0f};
  glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
  glLightfv(GL_LIGHT0, GL_POSITION, position);  // in eye coordinates

  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(ApplyCamera(view, document.Camera).data());

  // The share group's lists can go while this view still shows their meshes
  // (a document on the same scene was closed); it compiles them again.
  const bool listsGone = shared_.HighestList == 0 && HasMeshes(scene);
  if (document.Display.RebuildDisplayLists || listsGone) {
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glPushMatrix();
    ApplySceneTransform(document);
    SetPolygonMode(document);
    SetUpContext();
    // For this frame light 0 is positional in model space.
    const GLfloat light0[] = {-7.0f, -7.0f, 15.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, light0);
    CompileDisplayLists(scene);
    document.Display.RebuildDisplayLists = false;
    glPopMatrix();
  } else if (!contextSetUp_ && shared_.HighestList > 0) {
    // Another view compiled the lists this one draws: its context got the
    // state they are drawn with, this one has not yet.
    glPushMatrix();
    ApplySceneTransform(document);
    SetUpContext();
    glPopMatrix();
  }

  // What one frame leaves behind must not change the next: the overlays and
  // the transparent style turn lighting off, the cartoon style turns
  // culling on, the overlays widen the lines a wireframe mesh is drawn with.
  if (contextSetUp_) glEnable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  glLineWidth(1.0f);

  // Whatever clears the frame puts the reference picture back behind what follows.
  const auto clear = [&] {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawReferenceImage(document.Display.ReferenceImage, view, document.Camera, projection, kPivotDepth,
                       shared_);
  };
  DrawScene(scene, document, hasAccumulationBuffer, markSelection, clear);
  glPopMatrix();
}

void SceneRenderer::SetUpContext() {
  glDrawBuffer(GL_BACK);
  glEnable(GL_DEPTH_TEST);
  glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
  glEnable(GL_NORMALIZE);
  const GLfloat light1[] = {0.0f, 10.0f, 10.0f, 1.0f};
  glLightfv(GL_LIGHT1, GL_POSITION, light1);
  glEnable(GL_LIGHTING);
  contextSetUp_ = true;
}

void SceneRenderer::CompileDisplayLists(const Scene& scene) {
  const GLfloat back[] = {0.4f, 0.3f, 0.3f, 1.0f};
  const GLfloat white[] = {1.0f, 1.0f, 1.0f, 1.0f};
  for (const ModelObject& object : scene.ObjectList) {
    if (object.ObjectIndex < 0) continue;
    const int list = object.ObjectIndex + 1;
    shared_.HighestList = std::max(shared_.HighestList, list);
    glNewList(static_cast<GLuint>(list), GL_COMPILE);
    glMaterialfv(GL_BACK, GL_AMBIENT, back);
    glMaterialfv(GL_BACK, GL_DIFFUSE, back);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    glMaterialfv(GL_FRONT, GL_AMBIENT, object.Color.data());
    glMaterialfv(GL_FRONT, GL_DIFFUSE, object.Color.data());
    glMaterialfv(GL_FRONT, GL_SPECULAR, white);
    glMaterialf(GL_FRONT, GL_SHININESS, kShininess);
    const TriangleMesh& mesh = object.Mesh;
    glBegin(GL_TRIANGLES);
    ForEachDrawnCorner(mesh, [&mesh](std::size_t i) {
      Normal(mesh.Normals[i]);
      Vertex(mesh.Vertices[i]);
    });
    glEnd();
    glEndList();
  }
  shared_.ToonBuilt = false;
}

void SceneRenderer::DeleteDisplayList(int list) {
  if (list > 0) glDeleteLists(static_cast<GLuint>(list), 1);
}

void SceneRenderer::DestroyDisplayLists() {
  if (shared_.HighestList > 0) glDeleteLists(1, shared_.HighestList);
  shared_.HighestList = 0;
}

void SceneRenderer::DrawScene(const Scene& scene, const DocumentState& document, bool hasAccumulationBuffer,
                              bool markSelection, FunctionRef<void()> clear) {
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  clear();

  if (!scene.ObjectList.empty()) {
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glPushMatrix();
    ApplySceneTransform(document);
    SetPolygonMode(document);
    // Without accumulation channels the transparent style cannot be drawn.
    if (document.Display.Transparent && hasAccumulationBuffer) {
      DrawTransparentPass(scene, document, clear);
    } else {
      DrawOpaquePass(scene, document, markSelection);
    }
    glPopMatrix();
  }

  // The outline being sketched, in the screen plane through the pivot.
  glPushMatrix();
  if (!document.Sketch.OutlineDone) {
    glPushMatrix();
    ApplySceneTransform(document);
    glPushAttrib(GL_LINE_BIT | GL_CURRENT_BIT);
    glLineWidth(3.0f);
    glDisable(GL_LIGHTING);
    SetItemColor(document.Display.ItemColors.EdgePoints);
    const auto& pan = document.Camera.PanOffset;
    glBegin(GL_LINES);
    for (const GroupEdge& segment : document.Sketch.StrokeSegments) {
      for (Point3D p : {segment.From, segment.To}) {
        p.z += kPivotDepth;
        p.x -= pan[0];
        p.y -= pan[1];
        Vertex(Transform(document.Camera.InverseViewRotation, p));
      }
    }
    glEnd();
    glPopAttrib();
    glPopMatrix();
  }
  glPopMatrix();
  glFlush();
}

void SceneRenderer::DrawOpaquePass(const Scene& scene, const DocumentState& document, bool markSelection) {
  const DisplayState& display = document.Display;
  if (display.ClipPlane) {
    SetClipPlane(GL_CLIP_PLANE0, 1.0);  // keeps x >= 0 of the model, overlays included
    glEnable(GL_CLIP_PLANE0);
  }
  if (display.ShowAxes) DrawAxes(document);
  if (display.ShowObjects) {
    if (display.CartoonOutline) {
      DrawCartoonObjects(scene, document);
    } else {
      DrawObjects(scene, document, true);
    }
  }
  glDisable(GL_LIGHTING);
  // Before the overlays, so only the surfaces can hide what it marks.
  if (markSelection) DrawSelectionHighlight(scene, document);
  if (display.ShowEdgeInList) DrawEdgeInList(scene, document);
  if (display.ShowGroupFrames) DrawGroupFrames(scene, document);
  if (display.ShowSkeleton) DrawSkeleton(scene, document);
  if (display.ShowTriangles) DrawTriangles(document);
  if (display.ShowVoronoiPoints) DrawVoronoiPoints(document);
  if (display.DepthGaugeShown) DrawDepthGauge(document, labelFont_);
  glEnable(GL_LIGHTING);
  if (display.ClipPlane) glDisable(GL_CLIP_PLANE0);
}

// Each pass starts on the reference picture; the weights of the passes add
// up to one, so where no object lies the picture shows as in any frame.
void SceneRenderer::DrawTransparentPass(const Scene& scene, const DocumentState& document,
                                        FunctionRef<void()> clear) {
  const DisplayState& display = document.Display;
  const float a = static_cast<float>(display.TransparencyAlpha);
  const bool clip = display.ClipPlane;

  glClear(GL_ACCUM_BUFFER_BIT);
  clear();
  glEnable(GL_LIGHTING);
  if (clip) {
    SetClipPlane(GL_CLIP_PLANE0, 1.0);
    glEnable(GL_CLIP_PLANE0);
  }
  DrawObjects(scene, document, false);
  if (clip) {
    glDisable(GL_CLIP_PLANE0);
    SetClipPlane(GL_CLIP_PLANE1, -1.0);
    glEnable(GL_CLIP_PLANE1);
    SetPolygonMode(document);
    DrawObjects(scene, document, false);
    glDisable(GL_CLIP_PLANE1);
  }
  glAccum(GL_ACCUM, clip ? a * 0.5f : a);
  glFlush();

  // The kept half once more, so it weighs more than the clipped one.
  if (clip) {
    clear();
    glEnable(GL_LIGHTING);
    SetClipPlane(GL_CLIP_PLANE0, 1.0);
    glEnable(GL_CLIP_PLANE0);
    SetPolygonMode(document);
    DrawObjects(scene, document, false);
    glDisable(GL_CLIP_PLANE0);
    glAccum(GL_ACCUM, 1.0f - a);
    glFlush();
  }

  glDisable(GL_LIGHTING);
  clear();
  if (display.ShowEdgeInList) DrawEdgeInList(scene, document);
  if (display.ShowSkeleton) DrawSkeleton(scene, document);
  if (display.ShowTriangles) DrawTriangles(document);
  if (display.ShowGroupFrames) DrawGroupFrames(scene, document);
  glAccum(GL_ACCUM, clip ? a * 0.5f : 1.0f - a);
  glFlush();
  glAccum(GL_RETURN, 1.0f);
  glFlush();
}

void SceneRenderer::DrawCartoonObjects(const Scene& scene, const DocumentState& document) {
  glDisable(GL_LIGHTING);
  glCullFace(GL_BACK);
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glColor3f(0.7f, 0.7f, 1.0f);
  if (document.Display.CartoonShading) {
    DrawCartoonShaded(scene, document);
  } else {
    DrawObjects(scene, document, true);
  }

  // The silhouette: back faces as thick lines just behind the filled front.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glPolygonMode(GL_BACK, GL_LINE);
  glDepthFunc(GL_LEQUAL);
  glCullFace(GL_FRONT);
  glDepthMask(GL_FALSE);
  glColor3f(0.1f, 0.1f, 0.15f);
  glLineWidth(5.0f);
  glPushMatrix();
  DrawObjects(scene, document, false);
  glPopMatrix();
  glDepthFunc(GL_LESS);
  glCullFace(GL_BACK);
  glPolygonMode(GL_FRONT, GL_FILL);
  glDepthMask(GL_TRUE);
  glEnable(GL_LIGHTING);
}

void SceneRenderer::DrawCartoonShaded(const Scene& scene, const DocumentState& document) {
  if (!shared_.ToonBuilt) {
    BuildToonTexture(scene);
    shared_.ToonBuilt = true;
  }
  const Point3D light = Normalized(Transform(document.Camera.InverseViewRotation, {1.0, 1.0, 1.0}));
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(kToonTexture));
  glEnable(GL_TEXTURE_2D);
  const std::vector<float>& rows = shared_.ShadingRows;
  std::size_t i = 0;
  for (const ModelObject& object : scene.ObjectList) {
    // Objects added since the texture was built take the grey band.
    const double row = i < rows.size() ? rows[i] : 0.0;
    ++i;
    glColor4fv(object.Color.data());
    const TriangleMesh& mesh = object.Mesh;
    glBegin(GL_TRIANGLES);
    ForEachDrawnCorner(mesh, [&](std::size_t corner) {
      glTexCoord2d(Dot(mesh.Normals[corner], light), row);
      Vertex(mesh.Vertices[corner]);
    });
    glEnd();
  }
  glDisable(GL_TEXTURE_2D);
}

void SceneRenderer::BuildToonTexture(const Scene& scene) {
  std::vector<Color4> colors;
  for (const ModelObject& object : scene.ObjectList) colors.push_back(object.Color);
  const ToonImage image = BuildToonImage(colors);
  shared_.ShadingRows = image.ShadingRows;
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(kToonTexture));
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
  glTexImage2D(GL_TEXTURE_2D, 0, 3, kToonTextureWidth, image.Height, 0, GL_RGB, GL_UNSIGNED_BYTE,
               image.Texels.data());
}

}  // namespace brisel
