#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/document_window.h"
#include "core/document_state.h"
#include "core/framework.h"
#include "core/scene.h"
#include "document/interaction_session.h"

namespace brisel {

class DocumentManager;

// The document of one or more windows: owns the window's interaction state,
// works on the program-wide scene, and does what the sessions of its
// windows leave to the shell (closing, saving under the framework,
// repainting its windows). Whether the scene is modified is the undo
// history's to say (see DocumentManager).
class CFolvenrixDoc {
 public:
  CFolvenrixDoc(Scene& scene, Framework& framework, DocumentManager& manager);

  DocumentState& State() { return state_; }
  const DocumentState& State() const { return state_; }

  const std::string& Title() const { return title_; }
  void SetTitle(std::string title) { title_ = std::move(title); }
  // The file the document was read from or saved to; empty while untitled.
  const std::string& PathName() const { return pathName_; }
  void SetPathName(std::string path) { pathName_ = std::move(path); }

  const std::vector<DocumentWindow*>& Windows() const { return windows_; }
  // Also lets the window's view retitle the main window after an attachment pick.
  void AddWindow(DocumentWindow& window);
  void RemoveWindow(DocumentWindow& window);

  // Set once the document is being closed; its windows are on their way out.
  bool Closing() const { return closing_; }
  void MarkClosing() { closing_ = true; }

  // Repaints every window of the document.
  void UpdateAllViews();

  // Reads a model file into the scene and polygonizes it; a failure is told
  // to the user, and the document stays open either way. False when the
  // file could not be read (the scene is then as it was).
  bool OnOpenDocument(const std::string& path);
  // Writes the document archive; false (told to the user) when it fails.
  bool OnSaveDocument(const std::string& path);

  // What a command of one of its windows' sessions asked of the shell.
  void CarryOut(const SessionCommandResult& result);

  // Tells the document manager when the settings kept in the profile for
  // every document (the reference picture and its opacity) changed in this
  // document since it last told, so another document's never overwrite them.
  void NoteKeptSettings();

 private:
  Scene& scene_;
  Framework& framework_;
  DocumentManager& manager_;
  DocumentState state_;
  std::string title_;
  std::string pathName_;
  std::vector<DocumentWindow*> windows_;
  bool closing_ = false;
  std::string keptReferencePath_;
  int keptReferenceOpacity_ = -1;
};

}  // namespace brisel
