/*
 * Exports the Terminal (ear) and Sleeve triangles of a triangulation as text, either a plain
 * listing or a HyperFun program, chosen by the path's extension. The listing is written straight
 * from the triangles. The program is made from two lists gathered beforehand, ear circles and
 * sleeve lines, because its arrays are declared with their sizes ahead of their values. The two
 * formats differ in their sleeves: the listing has all of them, the program leaves out those with
 * an ear as neighbour.
 */
#include "export/hyperfun_export.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/atomic_file.h"

namespace brisel {
namespace {

// An ear circle: centre and radius.
struct ConvolutionPoint {
  double X = 0.0;
  double Y = 0.0;
  double Radius = 0.0;
};

// A sleeve's two inner edge points and its mean half width.
struct ConvolutionLine {
  Vec2 Begin;
  Vec2 End;
  double Width = 0.0;
};

// Edge `edge` is the one opposite the corner of the same number; a flag of zero makes it an inner
// edge.
bool IsInnerEdge(const TriangleRecord& triangle, std::size_t edge) {
  return triangle.BoundaryFlags[edge] == 0;
}

// The edge points of the first two inner edges, in edge order; (0, 0) for a
// missing one.
std::array<Vec2, 2> InnerEdgePoints(const TriangleRecord& triangle) {
  std::array<Vec2, 2> points{};
  std::size_t found = 0;
  // Stopping at two keeps a triangle with three inner edges from writing past the array. With
  // boundary flags 1, 0, 0 the result is the edge points 1 and 2.
  for (std::size_t j = 0; j < 3 && found < 2; ++j) {
    if (IsInnerEdge(triangle, j)) points[found++] = triangle.EdgePoints[j];
  }
  return points;
}

// Neighbours are looked up by their position in `triangles`, so this has to be the list they were
// numbered for, whole and in its order.
bool TouchesEar(const std::vector<TriangleRecord>& triangles, const TriangleRecord& triangle) {
  for (const int neighbour : triangle.Neighbours) {
    // An index outside the list counts as no neighbour.
    if (neighbour < 0 || static_cast<std::size_t>(neighbour) >= triangles.size()) continue;
    if (triangles[static_cast<std::size_t>(neighbour)].Kind == Terminal) return true;
  }
  return false;
}

std::vector<ConvolutionPoint> EarPoints(const std::vector<TriangleRecord>& triangles) {
  std::vector<ConvolutionPoint> points;
  for (const TriangleRecord& triangle : triangles) {
    if (triangle.Kind == Terminal) {
      points.push_back({triangle.CircleCentre.x, triangle.CircleCentre.y, triangle.CircleRadius});
    }
  }
  return points;
}

// Each inner edge's half length: the distance of its edge point (the
// midpoint of the edge opposite corner j) from corner j + 1.
std::vector<ConvolutionLine> SleeveLines(const std::vector<TriangleRecord>& triangles) {
  std::vector<ConvolutionLine> lines;
  for (const TriangleRecord& triangle : triangles) {
    if (triangle.Kind != Sleeve || TouchesEar(triangles, triangle)) continue;
    std::array<Vec2, 2> m{};
    std::array<double, 2> h{};
    std::size_t found = 0;
    for (std::size_t j = 0; j < 3 && found < 2; ++j) {
      if (!IsInnerEdge(triangle, j)) continue;
      const Vec2& point = triangle.EdgePoints[j];
      // Corner j + 1, wrapping after 2, is one end of the edge opposite corner j. For corners (0,
      // 0), (4, 0), (0, 3) and j = 0 the edge point is (2, 1.5) and the distance to (4, 0) is 2.5,
      // half the edge's length of 5.
      const Vec2& corner = triangle.Vertices[(j + 1) % 3];
      m[found] = point;
      h[found] = std::hypot(point.x - corner.x, point.y - corner.y);
      ++found;
    }
    // Half lengths of 2.5 and 1.5 give a width of 2.
    lines.push_back({m[0], m[1], (h[1] + h[0]) * 0.5});
  }
  return lines;
}

// Writes one entry per element, the separator between entries.
template <typename T, typename WriteEntry>
void WriteList(std::ostream& out, const std::vector<T>& items, const char* separator, WriteEntry writeEntry) {
  // The separator goes before each entry but the first, so none trails at the end, and an empty
  // list writes nothing.
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (k > 0) out << separator;
    writeEntry(items[k]);
  }
}

std::string Lowercase(std::string text) {
  // tolower is undefined for negative values other than EOF, which a plain char beyond ASCII can
  // be; hence the cast to unsigned char.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

SkeletonExportFormat SkeletonExportFormatFor(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.find_last_of('.');
  // A dot before the name belongs to a directory: in "/a.hf/shape" the name starts at 6 and the
  // dot is at 2, so there is no extension. A name that is just ".hf" does count as having one.
  if (dot == std::string::npos || dot < nameStart) return SkeletonExportFormat::kNothing;
  const std::string extension = Lowercase(path.substr(dot + 1));
  if (extension == "txt") return SkeletonExportFormat::kListing;
  if (extension == "hf") return SkeletonExportFormat::kHyperFun;
  return SkeletonExportFormat::kNothing;
}

// Numbers go out with the stream's default six significant digits, so 123.456789 is written as
// 123.457; the HyperFun program does the same.
std::string FormatSkeletonListing(const std::vector<TriangleRecord>& triangles) {
  std::ostringstream out;
  out << "Ear Circle(s)" << std::endl;
  for (const TriangleRecord& triangle : triangles) {
    if (triangle.Kind != Terminal) continue;
    out << triangle.CircleCentre.x << " " << triangle.CircleCentre.y << " " << triangle.CircleRadius
        << std::endl;
  }
  out << std::endl;
  out << "Inner skeleton(s)" << std::endl;
  for (const TriangleRecord& triangle : triangles) {
    if (triangle.Kind != Sleeve) continue;
    // A sleeve with the edge points (1, 2) and (3, 4) gives the line "1, 2 3, 4".
    const std::array<Vec2, 2> m = InnerEdgePoints(triangle);
    out << m[0].x << ", " << m[0].y << " " << m[1].x << ", " << m[1].y << std::endl;
  }
  return out.str();
}

std::string FormatHyperFunProgram(const std::vector<TriangleRecord>& triangles) {
  const std::vector<ConvolutionPoint> points = EarPoints(triangles);
  const std::vector<ConvolutionLine> lines = SleeveLines(triangles);
  const std::size_t np = points.size();
  const std::size_t nl = lines.size();
  std::ostringstream out;
  out << "my_model(x[3], a[1])" << std::endl;
  out << "{" << std::endl;
  // Points take three numbers each and strengths one: four ears declare vect[12] and S[4].
  // Likewise each sleeve line takes three numbers in begin, three in end and one in T.
  out << "array vect[" << 3 * np << "];" << std::endl;
  out << "array S[" << np << "];" << std::endl;
  out << "array begin[" << 3 * nl << "];" << std::endl;
  out << "array end[" << 3 * nl << "];" << std::endl;
  out << "array T[" << nl << "];" << std::endl;
  out << std::endl;

  const char* const newEntryLine = ",\n";
  // vect and S are written from the same list in the same order, so entry k of S belongs to point
  // k; begin, end and T are matched in the same way. The third coordinate is 0 throughout, as the
  // skeleton is flat.
  out << "vect = [";
  WriteList(out, points, newEntryLine,
            [&](const ConvolutionPoint& p) { out << p.X << ", " << p.Y << ", 0"; });
  out << "];" << std::endl << std::endl;
  out << "S = [";
  // The strength falls with the square of the radius: a radius of 2 gives 0.25.
  WriteList(out, points, ", ", [&](const ConvolutionPoint& p) { out << 1.0 / (p.Radius * p.Radius); });
  out << "];" << std::endl << std::endl;
  out << "mypoint = hfConvPoint(x,vect,S,0.5);" << std::endl << std::endl;

  out << "begin = [";
  WriteList(out, lines, newEntryLine,
            [&](const ConvolutionLine& l) { out << l.Begin.x << ", " << l.Begin.y << ", 0"; });
  out << "];" << std::endl << std::endl;
  out << "end = [";
  WriteList(out, lines, newEntryLine,
            [&](const ConvolutionLine& l) { out << l.End.x << ", " << l.End.y << ", 0"; });
  out << "];" << std::endl << std::endl;
  out << "T = [";
  // Wider sleeves get smaller values: a width of 2 gives 1.75.
  WriteList(out, lines, ", ", [&](const ConvolutionLine& l) { out << 3.5 / l.Width; });
  out << "];" << std::endl << std::endl;
  out << "myline = hfConvLine(x,begin,end,T,0.3);" << std::endl << std::endl;
  out << "my_model = hfBlendInt(mypoint,myline,0.45,1,1);" << std::endl;
  out << "}";
  return out.str();
}

// The file is opened before the extension is looked at, so a failure to open is returned for every
// path, even one whose extension selects no format.
int WriteSkeletonExport(const std::string& path, const std::vector<TriangleRecord>& triangles) {
  AtomicFileWriter writer(path);
  if (!writer.IsOpen()) return writer.Error();
  std::string text;
  switch (SkeletonExportFormatFor(path)) {
    case SkeletonExportFormat::kListing:
      text = FormatSkeletonListing(triangles);
      break;
    case SkeletonExportFormat::kHyperFun:
      text = FormatHyperFunProgram(triangles);
      break;
    case SkeletonExportFormat::kNothing:
      break;
  }
  std::fwrite(text.data(), 1, text.size(), writer.Stream());
  return writer.Commit();
}

}  // namespace brisel
