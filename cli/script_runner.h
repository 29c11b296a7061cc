#pragma once

#include "cli/script_parser.h"

namespace brisel::cli {

struct ScriptOptions {
  int Width = 600;  // the virtual view's client size in pixels
  int Height = 600;
  bool Verbose = false;  // every statement and the diagnostics to stderr
};

// Runs the script against a new document and scene shown in a virtual view,
// through the interaction session the desktop program's windows use (the
// view's input dispatch, the command route of view, document and history,
// every action one step of the undo history). Messages the user would see
// go to stderr. 0 when every statement ran and held; 1 at the first that
// failed (a false expectation, a file that could not be read or written, a
// greyed command, a message telling a failure that no `expect message` took
// before the next statement that acts), told on stderr as "name:line: what".
int RunScript(const Script& script, const ScriptOptions& options);

}  // namespace brisel::cli
