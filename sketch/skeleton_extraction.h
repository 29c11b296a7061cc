#pragma once

#include "core/document_state.h"
#include "core/scene_records.h"

namespace brisel {

// Turns the document's classified triangulation into joints and skeleton
// edges of the object (circles, pruning, graph contraction, tree walk,
// sleeve simplification), then builds the segments of the edges.
void ExtractSkeleton(ModelObject& object, DocumentState& document);

// The simplification step of the extraction, on the object's edge list: a
// sleeve joint in the middle of two consecutive edges that follows the
// straight line and the radius trend of its neighbours is skipped, and the
// same place is looked at again; otherwise the window moves on two edges.
void SimplifyTreeEdges(ModelObject& object);

}  // namespace brisel
