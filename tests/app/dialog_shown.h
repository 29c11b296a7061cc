#pragma once

#include <wx/dialog.h>
#include <wx/event.h>

#include <functional>
#include <utility>

#include "app_harness.h"

namespace brisel::testing {

// Hands each dialog of type D to `work` once it is on the screen, from
// within its modal loop, while this lives; a dialog `work` leaves open is
// cancelled.
template <class D>
class DialogShown : public wxEventFilter {
 public:
  explicit DialogShown(std::function<void(D&)> work) : work_(std::move(work)) {
    wxEvtHandler::AddFilter(this);
  }
  ~DialogShown() override { wxEvtHandler::RemoveFilter(this); }
  DialogShown(const DialogShown&) = delete;
  DialogShown& operator=(const DialogShown&) = delete;

  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() == wxEVT_INIT_DIALOG)
      if (auto* dialog = dynamic_cast<D*>(event.GetEventObject()))
        dialog->CallAfter([this, dialog] {
          WaitFor([dialog] { return dialog->IsShownOnScreen(); });
          ++shown;
          work_(*dialog);
          if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
        });
    return Event_Skip;
  }

  int shown = 0;

 private:
  std::function<void(D&)> work_;
};

}  // namespace brisel::testing
