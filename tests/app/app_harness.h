#pragma once

#include <string>

namespace brisel {

class CChildFrame;
class CFolvenrixApp;
class CMainFrame;

namespace testing {

// Starts the real application once per test process (splash, main window,
// a new document, as the program does), with its profile in a fresh
// folder. Null when there is no display to start it on.
CFolvenrixApp* StartApplication();

// Runs what the event loop would: toolkit events, queued calls, idle work
// (deferred window destruction among it).
void ProcessEvents();

// The application with exactly one new, empty document window, whatever
// earlier tests left open.
CChildFrame* FreshDocumentWindow(CFolvenrixApp& app);

}  // namespace testing
}  // namespace brisel
