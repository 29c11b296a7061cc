#pragma once

#include <optional>
#include <span>

#include "core/command_rows.h"

namespace brisel {

// The state of the first target along the route with a handler; a command
// nobody handles is greyed and unchecked. Null links are skipped.
CommandUiState RouteUpdate(std::span<CommandTarget* const> route, int id);

// Runs the first handler along the route, unless the command is greyed (an
// accelerator of a greyed item does nothing). True when a handler ran.
bool RouteCommand(std::span<CommandTarget* const> route, int id);

}  // namespace brisel
