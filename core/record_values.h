#pragma once

#include <array>
#include <optional>
#include <string>

#include "core/scene_records.h"

namespace brisel {

// What makes a record read from a model file one that cannot be modelled.
enum class ValueFault {
  NotFinite,              // a number that is NaN or infinite
  OutsideModellingRange,  // a coordinate beyond kModellingRange
};

struct ValueProblem {
  ValueFault Fault = ValueFault::NotFinite;
  std::string Text;  // the reason, for the reader to put after where it was
};

// The checks every reader of model files makes on the records it read, so
// that a model text and a document archive are held to the same: every
// number finite (the normals carried along included), then every coordinate
// (segment ends, joint positions, edge points, frame corners) within the
// modelling range. None when the record is sound.
std::optional<ValueProblem> CheckValues(const SkeletonSegment& segment);
std::optional<ValueProblem> CheckValues(const ConvPoint& joint);
std::optional<ValueProblem> CheckValues(const GroupEdge& edge);
std::optional<ValueProblem> CheckValues(const std::array<Point3D, 4>& frameCorners);

// Recomputes what a segment's ends, radii, orientation, kinds and S decide
// (UpdateSegmentFrame, then UpdateNormalization), for a reader that must not
// trust stored values.
void RecomputeDerivedValues(SkeletonSegment& segment);

}  // namespace brisel
