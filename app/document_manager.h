#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/cfolvenrix_doc.h"
#include "app/document_template.h"
#include "app/document_window.h"
#include "app/recent_file_list.h"
#include "app/wx_framework.h"
#include "core/scene.h"
#include "document/scene_history.h"

namespace brisel {

// Makes the window of a document (a child frame with its view) and knows
// which window is in front.
class WindowFactory {
 public:
  virtual ~WindowFactory() = default;
  virtual DocumentWindow* CreateDocumentWindow(CFolvenrixDoc& document) = 0;
  // The document of the window in front; null when there is none.
  virtual CFolvenrixDoc* ActiveDocument() = 0;
};

// The documents of the one document type: New, Open, Save, Save As, Close,
// extra windows on a document, titles and the recent-file list.
//
// Every document shows the one program-wide scene, so the scene is what is
// saved or lost: it goes only with the last open document, and whatever
// would drop or replace it unsaved (closing the last document, Open, Exit)
// first asks "Save changes to NAME?". Every window's title carries a
// leading "*" while the scene is modified.
class DocumentManager {
 public:
  DocumentManager(Scene& scene, WxFramework& framework, DocumentTemplate documentTemplate,
                  RecentFileList& recentFiles);

  void SetWindowFactory(WindowFactory* factory) { factory_ = factory; }
  // Told whenever the recent-file list changed (menus, profile).
  void SetRecentFilesListener(std::function<void()> listener) { recentFilesChanged_ = std::move(listener); }
  // The settings the profile keeps for every document: `restore` is given
  // each new document before its window opens, `keep` a document whose
  // kept settings changed.
  void SetKeptSettingsListeners(std::function<void(CFolvenrixDoc&)> restore,
                                std::function<void(const CFolvenrixDoc&)> keep) {
    restoreSettings_ = std::move(restore);
    keepSettings_ = std::move(keep);
  }
  void KeptSettingsChanged(const CFolvenrixDoc& document) {
    if (keepSettings_) keepSettings_(document);
  }

  const DocumentTemplate& Template() const { return template_; }
  const std::vector<std::unique_ptr<CFolvenrixDoc>>& Documents() const { return documents_; }
  // The scene's undo history, held by every window on it. It starts afresh
  // once the last document is gone.
  SceneHistory& History() { return history_; }
  // An undo or redo restored the scene: every window shows it anew.
  void ShowRestoredScene();
  // The document's title as its windows show it: "*Brisel1" while the
  // scene is modified.
  std::string ShownTitle(const CFolvenrixDoc& document) const;

  // A new untitled document in a new window ("Brisel1", "Brisel2", ...);
  // null when no window could be made.
  CFolvenrixDoc* NewDocument();
  // The open dialog, then OpenDocumentFile.
  void OpenWithDialog();
  // Activates the document already showing that file, or opens it in a new
  // window (the window opens even when the file cannot be read). Reading
  // replaces the scene, so a modified one is offered for saving first; null
  // when the user kept it (or no window could be made).
  CFolvenrixDoc* OpenDocumentFile(const std::string& path);
  // Entry index of the recent-file list.
  void OpenRecentFile(std::size_t index);

  // Save (asking for a name only while untitled) and Save As (always asking).
  bool SaveDocument(CFolvenrixDoc& document, bool askName);

  // Asks "Save changes to NAME?" (the document's title) when the scene
  // changed since it was last saved or opened, and saves through the
  // document on Save. True when the scene may go: unchanged, saved, or not
  // to be saved; false on Cancel and when the save did not happen.
  bool SaveModified(CFolvenrixDoc& document);
  // The same before the scene is replaced or the program ends, in the name
  // of the document in front (else the first open one).
  bool SaveModifiedScene();

  // Closes every window of the document; the document goes with its last
  // window. The last open document takes the scene with it (its display
  // lists first), so it asks as SaveModified does before; false when the
  // user kept it open.
  bool CloseDocument(CFolvenrixDoc& document);
  // Every document, without asking (the program is ending, the question was put).
  void CloseAllDocuments();
  // A window asked to close: the document's last window closes the document,
  // asking first when the window may stay (`mayStay`); false when it stays.
  bool CloseWindow(CFolvenrixDoc& document, DocumentWindow& window, bool mayStay);

  // Another window on the document.
  DocumentWindow* NewWindow(CFolvenrixDoc& document);
  // A window is gone; a document left without windows is deleted.
  void WindowDestroyed(CFolvenrixDoc& document, DocumentWindow& window);

 private:
  CFolvenrixDoc& CreateDocument();
  DocumentWindow* AttachWindow(CFolvenrixDoc& document);
  void DeleteDocument(CFolvenrixDoc& document);
  // No other document is open; those on their way out do not count.
  bool OnlyOpenDocument(const CFolvenrixDoc& document) const;
  void CloseUnasked(CFolvenrixDoc& document);
  void UpdateTitles(CFolvenrixDoc& document);
  void UpdateAllTitles();
  void AddRecentFile(const std::string& path);

  Scene& scene_;
  WxFramework& framework_;
  DocumentTemplate template_;
  RecentFileList& recentFiles_;
  WindowFactory* factory_ = nullptr;
  std::function<void()> recentFilesChanged_;
  std::function<void(CFolvenrixDoc&)> restoreSettings_;
  std::function<void(const CFolvenrixDoc&)> keepSettings_;
  std::vector<std::unique_ptr<CFolvenrixDoc>> documents_;
  SceneHistory history_;
  int untitledCount_ = 0;
};

// A path as documents and the recent-file list keep it: absolute, normalised.
std::string FullPathName(const std::string& path);

}  // namespace brisel
