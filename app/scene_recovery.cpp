/*
 * Goes through the scenes found in the current autosave's folder and stops at the first one
 * accepted, which replaces the first document's content inside one history step.
 */
#include "app/scene_recovery.h"

#include "document/autosave_recovery.h"

namespace brisel {

void OfferSceneRecovery(Autosave& autosave, Scene& scene, DocumentManager& documents,
                        WxFramework& framework) {
  if (!autosave.Active() || documents.Documents().empty()) return;
  for (RecoverableScene& recoverable : FindRecoverableScenes(autosave.ScenePath().parent_path())) {
    if (!framework.AskYesNo(RecoveryQuestion(recoverable.Modified))) {
      DiscardRecoverableScene(recoverable);
      continue;
    }
    CFolvenrixDoc& first = *documents.Documents().front();
    SceneHistory& history = documents.History();
    history.BeginStep(scene, first.State());
    const bool read = first.OnOpenDocument(recoverable.Path.string());
    // The step is closed and the views are updated even after a failed read; only adopting the
    // file depends on success.
    history.EndStep(scene, first.State());
    if (read) autosave.Adopt(recoverable, history);
    first.UpdateAllViews();
    return;
  }
}

}  // namespace brisel
