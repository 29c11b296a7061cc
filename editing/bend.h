#pragma once

#include "core/document_state.h"
#include "core/point3d.h"
#include "core/scene.h"

namespace brisel {

// What a finished stroke in Bend mode did.
enum class BendStrokeResult {
  SourceStored,   // the source stroke was kept (thinned); the view redraws
  SourceDropped,  // no direction in it: emptied, the next stroke is a source stroke again
  Bent,           // the current object was bent; the view polygonizes and redraws
  TargetDropped,  // no current object, or too short to follow the source: the target
                  // lists are emptied, the source stays and the next stroke is a target again
};

// Left button released in Bend mode at `releasePoint` (view units, no zoom).
// The source stroke takes the point and is thinned: a position counter walks
// the shrinking list and removes the point at every position not divisible by
// five (about every second point goes; the first and last points stay).
// A source stroke with fewer than two points, or whose points all coincide,
// is dropped. The target stroke takes the point, is resampled to one sample
// per source point, the current object's transform is baked and the object
// is bent. A target whose samples are fewer than the source's points (a
// target of one point), or whose sample pairs all coincide where the source
// has a direction, is dropped.
BendStrokeResult CompleteBendStroke(Scene& scene, EditStrokeState& strokes, const CameraState& camera,
                                    const Point3D& releasePoint);

// The radius factor of a bend: 1 unless BendScaling is on, then the length of
// the first target sample pair over that of the first source pair. When one
// of the two has length zero, the first pair where both have a length is used
// instead (1 when there is none).
double BendScaleFactor(const EditStrokeState& strokes);

// Carries every joint of the current object from the source stroke to the
// target samples in the viewing plane (depth along the view is kept) and
// scales its radius by BendScaleFactor; the segment ends follow their joints.
// Each source segment i with target segment i maps the plane by a similarity;
// a joint takes the blend of these maps weighted by 1 / (d³ + 0.00001), d its
// distance to the source segment's midpoint. A source or target segment of
// zero length has no direction and is left out of the blend, and so are
// source segments without a target segment. Nothing changes without a
// current object or when no segment pair is left.
void BendCurrentObject(Scene& scene, const EditStrokeState& strokes, const CameraState& camera);

}  // namespace brisel
