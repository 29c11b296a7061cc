/*
 * Shows the four parameter dialogs of a document window and applies their results. Each command
 * takes the same path: read the current values into a local copy, let the dialog edit the copy, on
 * OK write it back inside RunAsStep, then repaint the document's windows. Cancelling returns
 * before the step, so nothing is applied.
 */
#include "app/dialog_commands.h"

#include "app/drawing_items_dialog.h"
#include "app/group_parameters_dialog.h"
#include "app/profile_dialog.h"
#include "app/xy_profile_dialog.h"
#include "document/drawing_items.h"
#include "editing/group_parameters.h"
#include "editing/group_segments.h"
#include "editing/profile_editing.h"

namespace brisel {

std::span<const CommandRow<DialogCommandTarget>> DialogCommandTarget::CommandRows() {
  using Target = DialogCommandTarget;
  // The rows hold no state and get the target as an argument, so one static table serves the
  // windows of all documents.
  static const CommandRow<Target> kRows[] = {
      {kCmdUserInterface, [](Target& t) { t.EditDrawingItems(); }, AlwaysEnabled<Target>},
      {kCmdGroupParameters, [](Target& t) { t.EditGroupParameters(); },
       [](Target& t) {
         // A group that does not exist or has no segment has nothing to show.
         return CommandUiState{
             GroupParameterDialogValues(t.session_.GetScene(), t.session_.Document().Selection).has_value(),
             false};
       }},
      {kCmdProfileEditing, [](Target& t) { t.EditGroupProfile(); },
       [](Target& t) { return t.ProfileCommandState(); }},
      {kCmdXYProfileEditing, [](Target& t) { t.EditXYProfile(); },
       [](Target& t) { return t.ProfileCommandState(); }},
  };
  return kRows;
}

bool DialogCommandTarget::OnCommand(int id) { return RunCommandRow(CommandRows(), *this, id); }

std::optional<CommandUiState> DialogCommandTarget::OnUpdateCommand(int id) {
  return CommandRowState(CommandRows(), *this, id);
}

void DialogCommandTarget::EditDrawingItems() {
  Scene& scene = session_.GetScene();
  DocumentState& state = session_.Document();
  DrawingItemsValues values = DrawingItemsDialogValues(scene, state);
  if (!ShowDrawingItemsDialog(&parent_, framework_, values)) return;
  session_.RunAsStep([&] { ApplyDrawingItems(values, scene, state); });
  // This is the one dialog here whose step may write to the DocumentState, where the reference
  // picture is kept; a change of it has to reach the manager.
  document_.NoteKeptSettings();
  document_.UpdateAllViews();
}

void DialogCommandTarget::EditGroupParameters() {
  Scene& scene = session_.GetScene();
  const SelectionState& selection = session_.Document().Selection;
  std::optional<GroupParameterValues> values = GroupParameterDialogValues(scene, selection);
  // The values are tested before the dialog is shown, so they are dereferenced only when the
  // selection gave some.
  if (!values || !ShowGroupParametersDialog(&parent_, framework_, *values)) return;
  session_.RunAsStep([&] { ApplyGroupParameters(scene, selection, *values); });
  document_.UpdateAllViews();
}

CommandUiState DialogCommandTarget::ProfileCommandState() {
  const Scene& scene = session_.GetScene();
  const std::optional<std::size_t> group = SelectedGroupIndex(scene, session_.Document().Selection);
  // The test of group comes first: CurrentObject and Groups are read only with an index in hand. A
  // group without segments greys both profile commands.
  const bool enabled =
      group && !GroupSegmentIndices(*scene.CurrentObject, scene.CurrentObject->Groups[*group]).empty();
  return CommandUiState{enabled, false};
}

// The new section shows once the user polygonizes again.
void DialogCommandTarget::EditGroupProfile() {
  Scene& scene = session_.GetScene();
  const SelectionState& selection = session_.Document().Selection;
  std::optional<ProfileCurveValues> curve = ProfileDialogValues(scene, selection);
  if (!curve || !ShowProfileDialog(&parent_, framework_, *curve)) return;
  session_.RunAsStep([&] { ApplyGroupProfile(scene, selection, *curve); });
  document_.UpdateAllViews();
}

void DialogCommandTarget::EditXYProfile() {
  Scene& scene = session_.GetScene();
  const SelectionState& selection = session_.Document().Selection;
  // Read anew at each call, so the dialog starts from the scene and selection of this moment.
  std::optional<XYProfileValues> values = XYProfileDialogValues(scene, selection);
  if (!values || !ShowXYProfileDialog(&parent_, framework_, *values)) return;
  session_.RunAsStep([&] { ApplyXYProfile(scene, selection, *values); });
  document_.UpdateAllViews();
}

}  // namespace brisel
