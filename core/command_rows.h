#pragma once

#include <optional>
#include <span>

#include "core/command_ids.h"

namespace brisel {

// A command as its target declares it, once: what it does and whether it is
// enabled and checked. State functions may update the target (a mode that
// ends when its condition does), as the toolkit asks for states whenever
// the program is idle.
template <class Target>
struct CommandRow {
  int Id;
  void (*Run)(Target&);
  CommandUiState (*State)(Target&);
};

// The state of a command that is always enabled and never checked.
template <class Target>
CommandUiState AlwaysEnabled(Target&) {
  return {};
}

template <class Target>
const CommandRow<Target>* FindCommandRow(std::span<const CommandRow<Target>> rows, int id) {
  for (const CommandRow<Target>& row : rows)
    if (row.Id == id) return &row;
  return nullptr;
}

// Runs the row of id; false when the target has none.
template <class Target>
bool RunCommandRow(std::span<const CommandRow<Target>> rows, Target& target, int id) {
  const CommandRow<Target>* row = FindCommandRow(rows, id);
  if (row == nullptr) return false;
  row->Run(target);
  return true;
}

// The state of the row of id; none when the target has no row for it.
template <class Target>
std::optional<CommandUiState> CommandRowState(std::span<const CommandRow<Target>> rows, Target& target,
                                              int id) {
  const CommandRow<Target>* row = FindCommandRow(rows, id);
  if (row == nullptr) return std::nullopt;
  return row->State(target);
}

// One link of a command route: the session (its view, then its document),
// then the shell's frame and application.
class CommandTarget {
 public:
  virtual ~CommandTarget() = default;
  // True when the target ran a handler for id.
  virtual bool OnCommand(int id) = 0;
  // None when the target has no handler for id (the command is routed on).
  virtual std::optional<CommandUiState> OnUpdateCommand(int id) = 0;
};

}  // namespace brisel
