/*
 * Hands the first dropped file's path, as UTF-8, to the stored callback.
 */
#include "app/model_drop_target.h"

namespace brisel {

bool ModelDropTarget::OnDropFiles(wxCoord /*x*/, wxCoord /*y*/, const wxArrayString& files) {
  if (files.empty()) return false;
  open_(files.front().utf8_string());
  return true;
}

}  // namespace brisel
