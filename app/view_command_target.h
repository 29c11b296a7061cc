#pragma once

#include "app/command_routing.h"
#include "core/framework.h"
#include "view/cfolvenrix_view.h"

namespace brisel {

// The view as the first link of the command route; what a command had to say
// is told once it has run.
class ViewCommandTarget : public CommandTarget {
 public:
  ViewCommandTarget(CFolvenrixView& view, Framework& framework) : view_(view), framework_(framework) {}
  bool OnCommand(int id) override {
    const bool handled = view_.OnCommand(id);
    framework_.Tell(view_.PendingNotices());
    return handled;
  }
  std::optional<CommandUiState> OnUpdateCommand(int id) override { return view_.OnUpdateCommand(id); }

 private:
  CFolvenrixView& view_;
  Framework& framework_;
};

}  // namespace brisel
