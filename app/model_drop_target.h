#pragma once

#include <wx/dnd.h>

#include <functional>
#include <string>

namespace brisel {

// Files dropped on the main window. The scene is one, so only the first
// file counts; it is handed on for opening as File > Open opens a chosen
// file, with the same questions and messages.
class ModelDropTarget : public wxFileDropTarget {
 public:
  explicit ModelDropTarget(std::function<void(const std::string& path)> open) : open_(std::move(open)) {}

  bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

 private:
  std::function<void(const std::string&)> open_;
};

}  // namespace brisel
