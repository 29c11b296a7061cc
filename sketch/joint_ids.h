#pragma once

#include "core/interrupter.h"
#include "core/scene_records.h"

namespace brisel {

// PointIdMap over the object's joints (id -> index), sized as the skeleton
// extraction sizes it; a later joint with the same id replaces an earlier one.
void RebuildPointIdMap(ModelObject& object);

// Gives a model whose segments carry no joint ids (one read from a model
// file) the ids that Bend, Cut and the joint drags follow:
// - joints sharing an id keep it only for the first of them, the others get
//   fresh ids, so that every id names one joint;
// - every segment end is matched to the nearest joint within
//   kJointMatchTolerance of its point (the first in Joints on a tie) and
//   takes that joint's id;
// - an end with no joint that close gets a new joint of its own (the end's
//   point, radius and kind, a fresh id), which later ends at the same point
//   share, so every segment keeps moving with the skeleton;
// - JointIdCounter moves past every id in use and PointIdMap is rebuilt.
// Segment points, radii and kinds are not changed; the graph stays as it is.
// Takes time in proportion to the number of segments and joints.
void RebuildJointIds(ModelObject& object);

// The same, reporting progress to and polled by the interrupter every few
// thousand segments; false when cancelled, with the object's ids half done.
bool RebuildJointIds(ModelObject& object, Interrupter& interrupter);

// Model files print six decimals, so a segment end and its joint may differ
// by rounding in the last printed digit of each coordinate.
inline constexpr double kJointMatchTolerance = 1e-5;

}  // namespace brisel
