#pragma once

#include "app/command_routing.h"
#include "view/cfolvenrix_view.h"

namespace brisel {

// The view as the first link of the command route.
class ViewCommandTarget : public CommandTarget {
 public:
  explicit ViewCommandTarget(CFolvenrixView& view) : view_(view) {}
  bool OnCommand(int id) override { return view_.OnCommand(id); }
  std::optional<CommandUiState> OnUpdateCommand(int id) override { return view_.OnUpdateCommand(id); }

 private:
  CFolvenrixView& view_;
};

}  // namespace brisel
