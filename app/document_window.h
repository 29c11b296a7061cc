#pragma once

#include <string>

namespace brisel {

class CFolvenrixView;

// What a document and the document manager need of a window showing the
// document: its view, a repaint, its title, activation and closing.
class DocumentWindow {
 public:
  virtual ~DocumentWindow() = default;
  virtual CFolvenrixView& View() = 0;
  // Invalidates the view; it repaints soon.
  virtual void Redraw() = 0;
  virtual void SetWindowTitle(const std::string& title) = 0;
  virtual void ActivateWindow() = 0;
  // Destroys the window soon (not during the call); the manager then hears
  // of it through DocumentManager::WindowDestroyed.
  virtual void CloseWindow() = 0;
};

}  // namespace brisel
