/*
 * Feeds one Autosave object from two sources, the timer and the application's idle events. Timed
 * and long-work saves pass through SaveNow, which does nothing until StartEvery has set an
 * interval above zero. Idle events skip that check and update the file only when nothing is
 * unsaved.
 */
#include "app/autosave_timer.h"

#include <unistd.h>
#include <wx/event.h>

#include <string>

namespace brisel {

AutosaveTimer::AutosaveTimer(const std::filesystem::path& folder, const Scene& scene,
                             const SceneHistory& history, Framework& framework, wxEvtHandler& idleSource)
    : scene_(scene),
      history_(history),
      framework_(framework),
      idleSource_(idleSource),
      autosave_(folder, static_cast<long>(getpid())) {
  if (!autosave_.Active())
    framework_.Diagnostic("Autosave is off: cannot keep files in '" + folder.string() + "'\n");
  idleSource_.Bind(wxEVT_IDLE, &AutosaveTimer::OnIdle, this);
}

// Idle events stop before the members the handler uses are destroyed.
AutosaveTimer::~AutosaveTimer() { idleSource_.Unbind(wxEVT_IDLE, &AutosaveTimer::OnIdle, this); }

void AutosaveTimer::StartEvery(std::chrono::seconds interval) {
  interval_ = interval;
  // Zero seconds ends here; 300 seconds start the timer at 300000 ms.
  if (!Running()) return;
  // At most a day: well within the timer's range.
  Start(static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(interval).count()));
}

void AutosaveTimer::SaveNow() {
  if (!Running()) return;
  if (autosave_.Update(scene_, history_) == AutosaveOutcome::WriteFailed)
    framework_.Diagnostic("Autosave failed: '" + autosave_.ScenePath().string() + "'\n");
}

void AutosaveTimer::Notify() {
  if (!history_.StepOpen()) SaveNow();
}

void AutosaveTimer::OnIdle(wxIdleEvent& event) {
  // Only what needs no writing: writes wait for the timer.
  if (!HoldsUnsavedWork(scene_, history_)) autosave_.Update(scene_, history_);
  // Lets the application's other idle handlers see the event.
  event.Skip();
}

}  // namespace brisel
