#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/matrix.h"
#include "core/point3d.h"
#include "core/rgba_picture.h"
#include "core/scene_records.h"
#include "core/triangulation_state.h"

namespace brisel {

// Which joint or group the selection and drag operations act on.
struct SelectionState {
  int SelectedJoint = 0;
  int SelectedGroup = 0;  // new segments take it as GroupIndex
  int AxisSelector = 0;
  bool GroupSelection = true;
};

// Strokes and flags of the sketch road.
struct SketchState {
  bool AttachComponents = false;
  bool SketchLine = false;
  bool SketchInnerPart = false;
  bool NegativeSketch = false;
  bool NewObjectPending = true;
  bool OutlineDone = false;
  bool RedrawEnabled = false;
  Point3D HitPoint;
  std::vector<GroupEdge> StrokeSegments;  // the text reader appends every loaded edge
  std::vector<Point3D> StrokePoints;
};

// The camera values the drawing and editing code reads.
struct CameraState {
  double ViewScale = 1.0;
  double ViewWidth = 10.0;
  double ViewHeight = 10.0;
  Matrix4 ViewRotation = Matrix4::Identity();
  Matrix4 InverseViewRotation = Matrix4::Identity();
  std::array<float, 3> PanOffset{0.0f, 0.0f, 0.0f};
  bool LocalRotate = false;
};

inline constexpr int kPolygonModeFill = 6914;
inline constexpr int kPolygonModeLine = 6913;

// The colours of the drawing items the settings dialog offers, packed RGB
// (red in bits 0-7, green 8-15, blue 16-23) as the dialog edits them.
struct DrawingItemColors {
  std::uint32_t Edge = 0x00668080;        // the Edge-In-List outline edges
  std::uint32_t EdgePoints = 0x000000FF;  // the outline being sketched through its stroke points
  std::uint32_t Skeleton = 0x0000FF00;    // segments of groups that are not selected
  std::uint32_t ConvPoints = 0x00000000;  // the joint spheres at the segment ends
};

// A picture to trace, drawn behind the scene in the view plane. The picture
// is shared, so the windows of a document draw one texture of it.
struct ReferenceImageState {
  std::string Path;
  std::shared_ptr<const RgbaPicture> Picture;  // none until one is loaded
  int OpacityPercent = 50;
  bool Shown = false;
};

// What the view shows and whether its display lists are stale.
struct DisplayState {
  int PolygonMode = kPolygonModeFill;
  bool SurfaceShown = false;
  bool RebuildDisplayLists = false;
  bool ShowObjects = true;
  bool ShowCircles = false;
  bool ClipPlane = false;  // clips at the model plane x = 0
  bool ShowEdgeInList = false;
  bool ShowAxes = false;
  bool ShowSkeleton = true;
  bool ShowConvPoints = false;  // kept for the settings dialog; nothing draws it
  bool ShowTriangles = false;
  bool FillTriangles = false;
  bool Transparent = false;
  bool ShowGroupFrames = false;
  bool ShowVoronoiPoints = false;
  bool CartoonOutline = false;
  bool CartoonShading = false;
  bool DepthGaugeShown = false;
  // Skeleton drags and spins polygonize the current object as they go.
  bool LiveSurface = true;
  double DepthOffset = 0.0;  // accumulated depth drag, shown by the gauge
  double TransparencyAlpha = 0.5;
  DrawingItemColors ItemColors;
  ReferenceImageState ReferenceImage;
};

// Strokes of the bend and cut operations.
struct EditStrokeState {
  std::vector<Point3D> CutStroke;
  std::vector<Point3D> BendSourceStroke;
  std::vector<Point3D> BendTargetStroke;
  std::vector<Point3D> BendTargetSamples;
  bool FirstBendStroke = true;
  bool BendScaling = false;

  void ClearBendStrokes() {
    BendSourceStroke.clear();
    BendTargetSamples.clear();
    BendTargetStroke.clear();
  }
};

// The interaction state of one document window, free of any GUI type.
struct DocumentState {
  bool FastEvaluation = true;
  SelectionState Selection;
  SketchState Sketch;
  CameraState Camera;
  DisplayState Display;
  EditStrokeState Edit;
  TriangulationState Triangulation;
};

}  // namespace brisel
