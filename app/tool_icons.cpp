/*
 * Draws toolbar pictures from code instead of loading them. ToolIcon prepares a transparent image,
 * opens a graphics context on it and hands an IconPainter to DrawIcon, which picks the shapes by
 * command id. Coordinates and line widths are given in units of a 16 by 16 grid, and the painter
 * scales them to pixels just before they reach the context. Shapes are painted in the order
 * written, so a later one covers an earlier one.
 */
#include "app/tool_icons.h"

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <numbers>

#include "core/command_ids.h"

namespace brisel {
namespace {

// The palette the icons share. The kCmdChangeDrawingState icon writes the blue and the gold out
// again with an alpha, so a change to either here has to be repeated there to keep them alike.
const wxColour kInk(40, 40, 48);
const wxColour kPaper(250, 250, 245);
const wxColour kGold(255, 215, 0);
const wxColour kBlue(52, 101, 164);
const wxColour kRed(204, 40, 40);
const wxColour kGreen(60, 150, 60);
const wxColour kGrey(140, 140, 150);
const wxColour kSky(140, 190, 240);

// A position in grid units, with x to the right and y downwards from the upper left corner.
struct Pt {
  double X;
  double Y;
};

// Draws on a 16-unit grid whatever the icon's size.
class IconPainter {
 public:
  // Dividing by 16.0 keeps the fraction: a size of 24 gives 1.5, where an integer division would
  // give 1 and leave the icon too small.
  IconPainter(wxGraphicsContext& gc, int size) : gc_(gc), scale_(size / 16.0) {}

  // The path stays open. To draw a closed outline with it, repeat the first point at the end, as
  // the kCmdTriangulate icon does.
  void Line(std::initializer_list<Pt> points, const wxColour& colour, double width = 1.2) {
    wxGraphicsPath path = PathThrough(points);
    Stroke(path, colour, width);
  }
  // The last point is joined to the first here, so callers list each corner once. The outline
  // takes the default width of 1.0.
  void Polygon(std::initializer_list<Pt> points, const wxColour& fill, const wxColour& outline) {
    wxGraphicsPath path = PathThrough(points);
    path.CloseSubpath();
    FillAndStroke(path, fill, outline);
  }
  void Rect(double x, double y, double w, double h, const wxColour& fill, const wxColour& outline) {
    wxGraphicsPath path = gc_.CreatePath();
    path.AddRectangle(S(x), S(y), S(w), S(h));
    FillAndStroke(path, fill, outline);
  }
  // Takes a centre and radii, while the path wants the enclosing box: centre (8, 8) with radii 3
  // and 6.5 becomes a box at (5, 1.5), 6 wide and 13 high.
  void Ellipse(double cx, double cy, double rx, double ry, const wxColour& fill, const wxColour& outline,
               double width = 1.2) {
    wxGraphicsPath path = gc_.CreatePath();
    path.AddEllipse(S(cx - rx), S(cy - ry), S(2 * rx), S(2 * ry));
    FillAndStroke(path, fill, outline, width);
  }
  void Circle(double cx, double cy, double r, const wxColour& fill, const wxColour& outline,
              double width = 1.2) {
    Ellipse(cx, cy, r, r, fill, outline, width);
  }
  // A lit sphere: highlight toward the upper left.
  void Sphere(double cx, double cy, double r, const wxColour& colour) {
    wxGraphicsPath path = gc_.CreatePath();
    path.AddCircle(S(cx), S(cy), S(r));
    gc_.SetPen(wxNullPen);
    // The gradient starts white at a point a third of the radius up and left of the centre and
    // ends in the darkened colour at the rim. For a sphere at (8, 8) with radius 7 the white point
    // is near (5.67, 5.67). A lightness of 100 would leave the colour unchanged, so 60 darkens it.
    gc_.SetBrush(gc_.CreateRadialGradientBrush(S(cx - r / 3), S(cy - r / 3), S(cx), S(cy), S(r), *wxWHITE,
                                               colour.ChangeLightness(60)));
    gc_.FillPath(path);
  }
  void Curve(Pt from, Pt c1, Pt c2, Pt to, const wxColour& colour, double width = 1.4) {
    wxGraphicsPath path = gc_.CreatePath();
    path.MoveToPoint(S(from.X), S(from.Y));
    path.AddCurveToPoint(S(c1.X), S(c1.Y), S(c2.X), S(c2.Y), S(to.X), S(to.Y));
    Stroke(path, colour, width);
  }
  // Angles are in degrees, 0 pointing right and growing clockwise on the screen, since y runs
  // downwards. The sweep is clockwise too, so an end angle below the start passes through 360:
  // from 300 to 240 covers 300 degrees, not 60.
  void Arc(double cx, double cy, double r, double fromDeg, double toDeg, const wxColour& colour,
           double width) {
    wxGraphicsPath path = gc_.CreatePath();
    path.AddArc(S(cx), S(cy), S(r), fromDeg * std::numbers::pi / 180.0, toDeg * std::numbers::pi / 180.0,
                true);
    Stroke(path, colour, width);
  }
  // A fixed rounded shape made of three curves, from (3, 9) by (11, 4) and (8, 14) back to its
  // start. Several icons build on it, so moving a point changes them all.
  void Blob(const wxColour& fill, const wxColour& outline, double width = 1.2) {
    wxGraphicsPath path = gc_.CreatePath();
    path.MoveToPoint(S(3), S(9));
    path.AddCurveToPoint(S(2), S(3), S(8), S(1), S(11), S(4));
    path.AddCurveToPoint(S(15), S(7), S(14), S(14), S(8), S(14));
    path.AddCurveToPoint(S(5), S(14), S(3.5), S(12), S(3), S(9));
    path.CloseSubpath();
    FillAndStroke(path, fill, outline, width);
  }

 private:
  // Converts grid units to pixels; every coordinate, length and pen width goes through it once. At
  // size 24, 16 units become 24 pixels.
  double S(double v) const { return v * scale_; }
  wxGraphicsPath PathThrough(std::initializer_list<Pt> points) {
    wxGraphicsPath path = gc_.CreatePath();
    for (const Pt& p : points) {
      // The first point is recognised by its address, which works only because the loop variable
      // is a reference into the list; a copy would never match and the path would lack its
      // starting point.
      if (&p == points.begin()) {
        path.MoveToPoint(S(p.X), S(p.Y));
      } else {
        path.AddLineToPoint(S(p.X), S(p.Y));
      }
    }
    return path;
  }
  // The width is scaled like the coordinates, so lines keep their weight relative to the icon: 1.2
  // units are 1.2 pixels at size 16 and 1.8 at size 24.
  void Stroke(wxGraphicsPath& path, const wxColour& colour, double width) {
    gc_.SetPen(gc_.CreatePen(wxGraphicsPenInfo(colour).Width(S(width))));
    gc_.StrokePath(path);
  }
  // An invalid colour means that part is left out: no fill, no outline, or neither.
  void FillAndStroke(wxGraphicsPath& path, const wxColour& fill, const wxColour& outline,
                     double width = 1.0) {
    gc_.SetBrush(fill.IsOk() ? wxBrush(fill) : *wxTRANSPARENT_BRUSH);
    if (outline.IsOk()) {
      gc_.SetPen(gc_.CreatePen(wxGraphicsPenInfo(outline).Width(S(width))));
    } else {
      // The context keeps its pen between shapes, so it has to be cleared here or the previous
      // shape's outline would be drawn around this one.
      gc_.SetPen(wxNullPen);
    }
    gc_.DrawPath(path);
  }

  // Borrowed, so the context must outlive the painter.
  wxGraphicsContext& gc_;
  double scale_;
};

void ArrowHead(IconPainter& p, Pt tip, Pt back1, Pt back2, const wxColour& colour) {
  p.Polygon({tip, back1, back2}, colour, colour);
}

void DrawIcon(IconPainter& p, int id) {
  // A default-constructed wxColour is not valid, which FillAndStroke takes as the sign to skip the
  // fill or the outline.
  const wxColour none;
  switch (id) {
    case kCmdFileNew:
      p.Polygon({{3, 1}, {10, 1}, {13, 4}, {13, 15}, {3, 15}}, kPaper, kInk);
      p.Line({{10, 1}, {10, 4}, {13, 4}}, kInk, 1.0);
      break;
    case kCmdFileOpen:
      p.Polygon({{1, 3}, {6, 3}, {7, 5}, {13, 5}, {13, 14}, {1, 14}}, kGold.ChangeLightness(80), kInk);
      p.Polygon({{3, 8}, {15, 8}, {13, 14}, {1, 14}}, kGold, kInk);
      break;
    case kCmdFileSave:
      p.Rect(2, 2, 12, 12, kBlue, kInk);
      p.Rect(4, 2, 8, 5, kPaper, none);
      p.Rect(5, 10, 6, 4, kGrey, none);
      break;
    case kCmdPrint:
      // The order gives the depth: the grey body hides the lower edge of this sheet, and the
      // second sheet is laid over the body.
      p.Rect(4, 1, 8, 6, kPaper, kInk);
      p.Rect(1, 6, 14, 6, kGrey, kInk);
      p.Rect(4, 10, 8, 5, kPaper, kInk);
      break;
    case kCmdAbout:
      p.Circle(8, 8, 6.5, kBlue, none);
      // Three quarters of a circle, from the left over the top and the right to the bottom. It
      // ends at (8, 8.5), exactly where the next line starts.
      p.Arc(8, 6, 2.5, 180, 90, *wxWHITE, 1.8);
      p.Line({{8, 8.5}, {8, 10}}, *wxWHITE, 1.8);
      p.Circle(8, 12.5, 1, *wxWHITE, none);
      break;
    case kCmdWindowSaver:
      p.Rect(4, 3, 4, 2, kInk, none);
      p.Rect(1, 5, 14, 9, kGrey, kInk);
      p.Circle(8, 9.5, 3, kSky, kInk);
      break;
    case kCmdNewObjects:
      p.Blob(kGold, kInk);
      p.Line({{12, 1}, {12, 7}}, kGreen, 2);
      p.Line({{9, 4}, {15, 4}}, kGreen, 2);
      break;
    case kCmdSketch:
      p.Blob(none, kInk, 1.4);
      p.Polygon({{11, 1}, {14, 4}, {8, 10}, {5, 11}, {6, 8}}, kGold, kInk);
      break;
    case kCmdSketchInnerPart:
      p.Blob(none, kInk, 1.4);
      p.Circle(8.5, 8.5, 2.5, none, kRed, 1.4);
      break;
    case kCmdSketchLine:
      // The dots below repeat these four points, so a moved corner must be changed in both lists.
      p.Line({{2, 13}, {6, 6}, {10, 9}, {14, 3}}, kInk, 1.4);
      for (const Pt& joint : {Pt{2, 13}, Pt{6, 6}, Pt{10, 9}, Pt{14, 3}})
        p.Circle(joint.X, joint.Y, 1.3, kRed, none);
      break;
    case kCmdNegativeSketch:
      p.Blob(none, kInk, 1.4);
      p.Line({{5, 9}, {12, 9}}, kRed, 2.2);
      break;
    case kCmdFitOutline:
      p.Blob(kGold, kInk);
      p.Line({{8, 0.5}, {8, 15.5}}, kRed, 1.0);
      p.Line({{0.5, 8}, {15.5, 8}}, kRed, 1.0);
      break;
    case kCmdGroupSelection:
      p.Rect(1.5, 1.5, 13, 13, none, kInk);
      p.Circle(5, 6, 1.8, kRed, none);
      p.Circle(10, 5, 1.8, kRed, none);
      p.Circle(8, 11, 1.8, kRed, none);
      break;
    case kCmdMirror:
      p.Line({{8, 1}, {8, 15}}, kGrey, 1.0);
      p.Polygon({{6, 3}, {6, 13}, {1, 13}}, kBlue, kInk);
      // The first triangle reflected in the line x = 8, each x becoming 16 - x: 6 turns into 10
      // and 1 into 15.
      p.Polygon({{10, 3}, {10, 13}, {15, 13}}, none, kInk);
      break;
    case kCmdClone:
      p.Rect(1.5, 1.5, 9, 9, none, kInk);
      p.Rect(5.5, 5.5, 9, 9, kGold, kInk);
      break;
    case kCmdTriangulate:
      p.Polygon({{1, 14}, {8, 2}, {15, 14}}, kSky, kInk);
      // The corners are the midpoints of the big triangle's sides, for example (4.5, 8) between
      // (1, 14) and (8, 2), which splits it into four equal triangles.
      p.Line({{4.5, 8}, {11.5, 8}, {8, 14}, {4.5, 8}}, kInk, 1.0);
      break;
    case kCmdPolygonize:
      p.Sphere(8, 8, 7, kGold);
      break;
    case kCmdBend:
      p.Arc(8, 14, 9, 200, 340, kInk, 2.0);
      ArrowHead(p, {15.5, 11}, {11, 9}, {14.5, 6.5}, kInk);
      break;
    case kCmdFastEvaluation:
      p.Polygon({{9, 1}, {3, 9}, {7.5, 9}, {6, 15}, {13, 6}, {8.5, 6}}, kGold, kInk);
      break;
    case kCmdRotateZoom:
      // Leaves a gap of 60 degrees at the top; the arrowhead sits over the arc's end, near (5.25,
      // 3.24).
      p.Arc(8, 8, 5.5, 300, 240, kBlue, 2.0);
      ArrowHead(p, {6.5, 0.5}, {6.5, 6.5}, {2, 3.5}, kBlue);
      break;
    case kCmdTranslate:
      p.Line({{8, 2}, {8, 14}}, kInk, 1.4);
      p.Line({{2, 8}, {14, 8}}, kInk, 1.4);
      ArrowHead(p, {8, 0.5}, {5.5, 4}, {10.5, 4}, kInk);
      ArrowHead(p, {8, 15.5}, {5.5, 12}, {10.5, 12}, kInk);
      ArrowHead(p, {0.5, 8}, {4, 5.5}, {4, 10.5}, kInk);
      ArrowHead(p, {15.5, 8}, {12, 5.5}, {12, 10.5}, kInk);
      break;
    case kCmdReset:
      p.Polygon({{8, 1.5}, {15, 8}, {1, 8}}, kRed, kInk);
      p.Rect(3, 8, 10, 6.5, kPaper, kInk);
      p.Rect(7, 10, 2.5, 4.5, kInk, none);
      break;
    case kCmdLoadTexture:
      // Four squares of 3.5 units fill 14 of the 16, leaving a margin of 1 on each side. Squares
      // with an even sum of row and column are dark, so the upper left one is.
      for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
          p.Rect(1 + column * 3.5, 1 + row * 3.5, 3.5, 3.5, (row + column) % 2 == 0 ? kInk : kPaper, none);
      break;
    case kCmdSkeleton:
      p.Line({{8, 4}, {8, 10}, {4, 15}}, kInk, 1.4);
      p.Line({{8, 10}, {12, 15}}, kInk, 1.4);
      p.Line({{3, 6}, {13, 6}}, kInk, 1.4);
      for (const Pt& joint : {Pt{8, 3}, Pt{8, 10}, Pt{3, 6}, Pt{13, 6}, Pt{4, 15}, Pt{12, 15}})
        p.Circle(joint.X, joint.Y, 1.5, kRed, none);
      break;
    case kCmdWireframe:
      p.Circle(8, 8, 6.5, none, kInk, 1.0);
      p.Ellipse(8, 8, 3, 6.5, none, kInk, 1.0);
      p.Ellipse(8, 8, 6.5, 2.5, none, kInk, 1.0);
      break;
    case kCmdSolid:
      p.Circle(8, 8, 6.5, kGold, kInk, 1.0);
      break;
    case kCmdGroupParameters:
      for (const double y : {3.5, 8.0, 12.5}) p.Line({{1.5, y}, {14.5, y}}, kGrey, 1.0);
      // Each knob is 3 units high and starts 1.5 above its line, which centres it: 2 to 5 around
      // 3.5.
      p.Rect(4, 2, 2.5, 3, kBlue, kInk);
      p.Rect(10, 6.5, 2.5, 3, kBlue, kInk);
      p.Rect(6.5, 11, 2.5, 3, kBlue, kInk);
      break;
    case kCmdProfileEditing:
      p.Line({{2, 1}, {2, 14}, {15, 14}}, kInk, 1.0);
      p.Curve({2, 12}, {5, 1}, {10, 14}, {15, 3}, kRed);
      break;
    case kCmdXYProfileEditing:
      p.Line({{8, 1}, {8, 15}}, kGrey, 1.0);
      p.Line({{1, 8}, {15, 8}}, kGrey, 1.0);
      p.Ellipse(8, 8, 6, 4, none, kRed, 1.4);
      break;
    case kCmdBlockShape:
      // The three faces meet at (8, 8). A lighter top and a darker right side make the block look
      // lit from the upper left.
      p.Polygon({{2, 5}, {8, 2}, {14, 5}, {8, 8}}, kGold.ChangeLightness(130), kInk);
      p.Polygon({{2, 5}, {8, 8}, {8, 15}, {2, 12}}, kGold, kInk);
      p.Polygon({{8, 8}, {14, 5}, {14, 12}, {8, 15}}, kGold.ChangeLightness(75), kInk);
      break;
    case kCmdSmoothing:
      p.Curve({1, 8}, {4, 1}, {6, 1}, {8, 8}, kBlue, 1.6);
      // Leaves (8, 8) in the direction the first curve arrives in, (2, 7) from control point to
      // joint and from joint to control point, so the wave has no kink.
      p.Curve({8, 8}, {10, 15}, {12, 15}, {15, 8}, kBlue, 1.6);
      break;
    case kCmdLodSettings:
      p.Rect(1.5, 1.5, 13, 13, kPaper, kInk);
      for (const double v : {5.8, 10.2}) {
        p.Line({{v, 1.5}, {v, 14.5}}, kInk, 0.8);
        p.Line({{1.5, v}, {14.5, v}}, kInk, 0.8);
      }
      break;
    case kCmdPolygonizeAll:
      p.Sphere(5, 5, 3.8, kGold);
      p.Sphere(11, 6, 3.8, kSky);
      p.Sphere(8, 11.5, 3.8, kGreen);
      break;
    case kCmdChangeDrawingState:
      // An alpha of 150 out of 255 lets the first disc show through the second where they overlap.
      p.Circle(6, 8, 5, wxColour(52, 101, 164, 150), kInk, 1.0);
      p.Circle(10, 8, 5, wxColour(255, 215, 0, 150), kInk, 1.0);
      break;
    case kCmdAttachComponents:
      p.Ellipse(5.5, 8, 4.5, 3, none, kInk, 1.8);
      p.Ellipse(10.5, 8, 4.5, 3, none, kGrey, 1.8);
      break;
    case kCmdCartoonEffects:
      p.Blob(kGold, *wxBLACK, 2.2);
      p.Circle(7, 6, 1.5, *wxWHITE, none);
      break;
    case kCmdCloseWindow:
      p.Line({{3, 3}, {13, 13}}, kRed, 2.5);
      p.Line({{13, 3}, {3, 13}}, kRed, 2.5);
      break;
    default:
      // A command without a picture of its own still gets a visible tool, a plain grey square.
      p.Rect(2, 2, 12, 12, kGrey, kInk);
      break;
  }
}

}  // namespace

wxBitmap ToolIcon(int commandId, int size) {
  wxImage image(size, size);
  image.InitAlpha();
  // InitAlpha has to come first, as it creates the alpha plane, but it makes the image opaque.
  // Zeroing one byte per pixel leaves clear whatever the icon does not cover.
  std::fill_n(image.GetAlpha(), size * size, static_cast<unsigned char>(0));
  {
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
    // Without a context nothing is drawn and the caller gets a fully transparent bitmap of the
    // right size.
    if (gc) {
      gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
      IconPainter painter(*gc, size);
      DrawIcon(painter, commandId);
    }
  }  // the image takes the drawing when the context goes
  return wxBitmap(image);
}

}  // namespace brisel
