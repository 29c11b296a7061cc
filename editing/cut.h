#pragma once

#include "core/document_state.h"
#include "core/point3d.h"
#include "core/scene.h"

namespace brisel {

// Cuts the current object along CutStroke (view units, less PanOffset) and
// empties the stroke. Only joints whose x in view space lies between the
// stroke's first and last x take part. A joint inside the x-span of a stroke
// segment goes when it lies on the segment's larger-x side (segment drawn
// towards larger x) or smaller-x side (drawn towards smaller x). A joint kept
// whose circle holds an end of a stroke segment is shrunk to run from its foot
// on the stroke line (the nearest foot within a segment, by signed distance)
// to the far side of its old circle; in the viewing plane only.
//
// Open cases, decided so that no cut scrambles the model:
// - stroke segments of zero length are left out (they have no line);
// - a joint straight above or below a segment's first point (the side test
//   divides by zero there) is judged as the joints beside it in the span;
// - a crossed joint with no foot within a segment keeps its circle;
// - a crossed joint centred on the stroke line keeps the half of its circle
//   on the side the cut keeps;
// - segments are rebuilt from the object's SkeletonGraph only where they came
//   from the graph's outline (both end ids are graph node ids): the graph's
//   depth-first tree gives the new ones, which keep the shape parameters
//   (model, alphas, beta, sign, S, GroupIndex, orientation, rotation) of the
//   former segment over the same joint pair, else of the first former one
//   sharing a joint, and take their end kinds from their joints' Kind. Every
//   other segment stays while none of its joints was removed, its ends
//   refreshed from the (shrunk) joints; an end naming no joint keeps its
//   point. For one freshly sketched component this is the plain rebuild from
//   the graph. Tree edges to a joint that is gone (its node could not be
//   contracted) give no segment. The walk starts with every node unvisited,
//   also those past NodeCount, so a second cut lists the whole tree again.
// - the rebuilt segments take the place of the first former graph segment in
//   Segments, and the groups' SegmentIndices are renumbered to match: a
//   rebuilt segment joins the group of the segment it took its parameters
//   from (else the group of the former graph segments, else the last group);
//   an index that named no segment is dropped.
// Nothing but emptying the stroke happens without a current object.
void CutCurrentObject(Scene& scene, EditStrokeState& strokes, const CameraState& camera);

// Left button released in Cut mode at `releasePoint` (view units, no zoom):
// the stroke takes the point, the current object's transform is baked, and
// the object is cut. The view polygonizes afterwards.
void CompleteCutStroke(Scene& scene, EditStrokeState& strokes, const CameraState& camera,
                       const Point3D& releasePoint);

}  // namespace brisel
