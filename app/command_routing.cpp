/*
 * Asks a chain of command targets in order, stopping at the first that answers.
 */
#include "app/command_routing.h"

namespace brisel {

CommandUiState RouteUpdate(std::span<CommandTarget* const> route, int id) {
  for (CommandTarget* target : route) {
    if (target == nullptr) continue;
    if (const std::optional<CommandUiState> state = target->OnUpdateCommand(id)) return *state;
  }
  return {false, false};
}

bool RouteCommand(std::span<CommandTarget* const> route, int id) {
  // The state is checked first, so neither a greyed command nor an unknown id reaches OnCommand.
  if (!RouteUpdate(route, id).Enabled) return false;
  for (CommandTarget* target : route) {
    if (target != nullptr && target->OnCommand(id)) return true;
  }
  return false;
}

}  // namespace brisel
