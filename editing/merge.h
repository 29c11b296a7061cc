#pragma once

#include "core/document_state.h"
#include "core/interrupter.h"
#include "core/notices.h"
#include "core/scene.h"

namespace brisel {

struct MergeResult {
  bool Merged = false;
  int RemovedObjectIndex = -1;  // the merged object's number; its display list is ObjectIndex + 1
};

// "&Merge Object" (32795): folds the current object M into the first object
// T of the scene and removes M. Nothing happens when M is T or there is no
// current object. Afterwards T is current and polygonized, the surface is
// shown with its display lists stale, the stroke segments and bend strokes
// are empty; the view then switches to rotate-and-zoom, deletes M's display
// list and redraws; the notices are the polygonization's.
//
// - M's own transform is baked into its joints, and its segments, outline
//   edges and frames are carried the same way; when T has a transform of
//   its own, all of M is then expressed in T's frame. So the merged surface
//   is where both objects were shown, and T's transform, unchanged, applies
//   to everything it holds.
// - A joint of M mostly inside a joint of T, or mostly containing one, is
//   dropped; segment ends that named it name that joint of T instead. Every
//   segment of M is kept.
// - M's other joints keep their ids shifted past every id T uses (by T's
//   JointIdCounter unless T's ids run higher), the segment end ids are
//   shifted with them, T's JointIdCounter moves past all of them and
//   PointIdMap is rebuilt, so the joint-following edits work on the result.
// - M's groups are appended whole (edges, frame, profile); their segment
//   indices are the appended segments' true positions and the segments'
//   GroupIndex moves with their groups, whatever T's groups hold.
// - T's SkeletonGraph and GraphBaseId are left as they are: the graph still
//   describes T's last outline and its node ids.
MergeResult MergeIntoFirstObject(Scene& scene, DocumentState& document, Notices& notices,
                                 ProgressSource& progress);

}  // namespace brisel
