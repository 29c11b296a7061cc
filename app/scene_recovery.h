#pragma once

#include "app/document_manager.h"
#include "app/wx_framework.h"
#include "core/scene.h"
#include "document/autosave.h"

namespace brisel {

// At start: offers the scenes autosaved by programs that are gone, the
// newest first, until one is taken: "Recover the unsaved scene from DATE?".
// Yes reads it into the first document as File Open does, as one undo step
// (the scene is unsaved work, not a file of the user's), and makes it this
// program's autosave; No removes it. What was not offered stays for a later
// start; a file that cannot be read stays where it is.
void OfferSceneRecovery(Autosave& autosave, Scene& scene, DocumentManager& documents, WxFramework& framework);

}  // namespace brisel
