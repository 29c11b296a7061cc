#pragma once

#include "core/document_state.h"
#include "core/notices.h"
#include "core/scene.h"
#include "core/scene_records.h"

namespace brisel {

// Makes one segment per skeleton edge of the object's graph and records the
// new segments in the outline's group; empties the edge list.
void BuildSkeletonSegments(ModelObject& object, DocumentState& document);

// Turns the open stroke into a chain of thin segments of the last group.
void ConvertSketchLine(ModelObject& object, DocumentState& document);

// Command "&Triangulate": triangulates the outline, then extracts the skeleton
// of the current object whatever the outcome. The caller redraws and shows
// the notices. Returns whether the triangulation succeeded.
bool TriangulateCommand(Scene& scene, DocumentState& document, Notices& notices);

// Command "Smoothing": extracts the skeleton of the current triangulation
// again. The caller refreshes the views.
void SmoothingCommand(Scene& scene, DocumentState& document);

}  // namespace brisel
