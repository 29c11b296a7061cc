#pragma once

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "core/scene.h"

// Shared by the tests and the model text fuzzer, which has no test framework:
// plain C++ on the scene records, no GoogleTest.
namespace brisel::testing {

// What a model must never hold, whatever file it came from: a number that
// is not finite, or a group index that names no segment. Each defect by
// where it is ("segment 2 NormA"); none when the object is sound.
inline std::vector<std::string> ModelDefects(const ModelObject& object) {
  std::vector<std::string> defects;
  const auto number = [&defects](double value, const std::string& where) {
    if (!std::isfinite(value)) defects.push_back(where + " is " + std::to_string(value));
  };
  const auto point = [&number](const Point3D& p, const std::string& where) {
    number(p.x, where + ".x");
    number(p.y, where + ".y");
    number(p.z, where + ".z");
  };
  for (std::size_t c = 0; c < object.Color.size(); ++c)
    number(object.Color[c], "colour " + std::to_string(c));
  for (std::size_t i = 0; i < object.Segments.size(); ++i) {
    const SkeletonSegment& s = object.Segments[i];
    const std::string at = "segment " + std::to_string(i) + " ";
    point(s.PointA, at + "PointA");
    point(s.PointB, at + "PointB");
    point(s.Orientation, at + "Orientation");
    point(s.Axis, at + "Axis");
    point(s.CrossAxis, at + "CrossAxis");
    number(s.SegmentLength, at + "SegmentLength");
    number(s.RadiusA, at + "RadiusA");
    number(s.RadiusB, at + "RadiusB");
    number(s.AlphaY, at + "AlphaY");
    number(s.Beta, at + "Beta");
    number(s.Sign, at + "Sign");
    number(s.NormA, at + "NormA");
    number(s.NormB, at + "NormB");
    number(s.NormMid, at + "NormMid");
  }
  for (std::size_t g = 0; g < object.Groups.size(); ++g) {
    const SkeletonGroup& group = object.Groups[g];
    const std::string at = "group " + std::to_string(g) + " ";
    for (std::size_t c = 0; c < group.FrameCorners.size(); ++c)
      point(group.FrameCorners[c], at + "corner " + std::to_string(c));
    for (std::size_t e = 0; e < group.OutlineEdges.size(); ++e) {
      point(group.OutlineEdges[e].From, at + "edge " + std::to_string(e) + " From");
      point(group.OutlineEdges[e].To, at + "edge " + std::to_string(e) + " To");
    }
    for (const int index : group.SegmentIndices) {
      if (index < 0 || index >= static_cast<int>(object.Segments.size()))
        defects.push_back(at + "names segment " + std::to_string(index));
    }
  }
  for (std::size_t j = 0; j < object.Joints.size(); ++j) {
    point(object.Joints[j].Position, "joint " + std::to_string(j) + " Position");
    number(object.Joints[j].Radius, "joint " + std::to_string(j) + " Radius");
  }
  return defects;
}

// The defects of every object, each after its object's number.
inline std::vector<std::string> ModelDefects(const Scene& scene) {
  std::vector<std::string> defects;
  std::size_t k = 0;
  for (const ModelObject& object : scene.ObjectList) {
    for (const std::string& defect : ModelDefects(object))
      defects.push_back("object " + std::to_string(k) + " " + defect);
    ++k;
  }
  return defects;
}

}  // namespace brisel::testing
