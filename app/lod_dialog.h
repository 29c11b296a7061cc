#pragma once

#include <wx/dialog.h>

#include <optional>

class wxSlider;

namespace brisel {

// The "Level of Details" dialog: a trackbar over 0 ... 100 between the
// texts "0.0" and "1.0", and OK and Cancel. While the trackbar moves, the
// title shows the cube size its position stands for. A view keeps one and
// shows it again and again.
class LodDialog : public wxDialog {
 public:
  explicit LodDialog(wxWindow* parent);

  // Shows it modally with the trackbar at `position`: the position OK was
  // pressed at, none after Cancel.
  std::optional<int> ShowAt(int position);

 private:
  wxSlider* trackbar_;
};

}  // namespace brisel
