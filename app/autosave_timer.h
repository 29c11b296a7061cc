#pragma once

#include <wx/timer.h>

#include <chrono>
#include <filesystem>

#include "core/framework.h"
#include "core/scene.h"
#include "document/autosave.h"
#include "document/scene_history.h"

class wxIdleEvent;

namespace brisel {

// The setting (in the profile) and the variable that overrides it for tests.
inline constexpr const char* kAutosaveMinutesKey = "AutosaveMinutes";
inline constexpr const char* kAutosaveSecondsVariable = "BRISEL_AUTOSAVE_SECONDS";

// Keeps the program's autosave current while it runs: at every interval of
// the timer (not while a step is under way: the write before the long work
// it runs has that), whenever long work begins, and at idle time once the
// scene holds no unsaved work, so that saving, opening or closing the last
// document takes the file at once. A failed write is told as a diagnostic.
class AutosaveTimer : public wxTimer {
 public:
  // `idleSource` delivers the idle events (the application).
  AutosaveTimer(const std::filesystem::path& folder, const Scene& scene, const SceneHistory& history,
                Framework& framework, wxEvtHandler& idleSource);
  ~AutosaveTimer() override;
  AutosaveTimer(const AutosaveTimer&) = delete;
  AutosaveTimer& operator=(const AutosaveTimer&) = delete;

  Autosave& File() { return autosave_; }
  // A zero interval leaves autosave off: nothing is written.
  void StartEvery(std::chrono::seconds interval);

  // Long work begins: the scene is written now when it has changed.
  void SaveNow();
  // A clean exit: the files go.
  void Finish() { autosave_.Finish(); }

  void Notify() override;

 private:
  bool Running() const { return interval_.count() > 0; }
  void OnIdle(wxIdleEvent& event);

  const Scene& scene_;
  const SceneHistory& history_;
  Framework& framework_;
  wxEvtHandler& idleSource_;
  Autosave autosave_;
  std::chrono::seconds interval_{0};
};

}  // namespace brisel
