#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/document_state.h"
#include "core/scene.h"
#include "editing/picking.h"

namespace brisel {

// Picking the attachment point of a new component on the current object's
// surface. The attachment depth the next outline is placed at is
// AttachmentDepth (sketch/stroke_capture.h): the picked point's depth along
// the viewing direction while attachment is on.

// The main window's title after a pick: "Hit point : (x, y, z)".
std::string HitPointTitle(const Point3D& hit);

// Left press in Sketch mode while AttachComponents is on: on a hit, HitPoint
// becomes the picked point and the result is the title text for the main
// window; on a miss (or without a current object) attachment is switched
// off silently and there is no title. Does nothing while attachment is off.
std::optional<std::string> PickAttachmentOnPress(const Scene& scene, DocumentState& document,
                                                 const PickMatrices& matrices, int x, int y);

// How a Ctrl + left release went.
enum class ReleasePick { Attached, NoHit };

// What the user is told after the release: "No Hit, :(" on a miss, nothing
// (empty) when attached.
std::string_view ReleasePickText(ReleasePick pick);

// Ctrl + left release, in any mode: on a hit, attachment goes on, the
// document side of "&Sketch" (32790) runs and HitPoint becomes the picked
// point; the view then switches itself to Sketch mode. On a miss, including
// no current object, nothing changes.
ReleasePick PickAttachmentOnRelease(const Scene& scene, DocumentState& document, const PickMatrices& matrices,
                                    int x, int y);

}  // namespace brisel
