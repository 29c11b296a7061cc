#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/cfolvenrix_doc.h"
#include "app/document_template.h"
#include "app/document_window.h"
#include "app/recent_file_list.h"
#include "core/framework.h"
#include "core/scene.h"
#include "document/scene_history.h"

namespace brisel {

// Makes the window of a document (a child frame with its view).
class WindowFactory {
 public:
  virtual ~WindowFactory() = default;
  virtual DocumentWindow* CreateDocumentWindow(CFolvenrixDoc& document) = 0;
};

// The documents of the one document type: New, Open, Save, Save As, Close,
// extra windows on a document, titles and the recent-file list.
class DocumentManager {
 public:
  DocumentManager(Scene& scene, Framework& framework, DocumentTemplate documentTemplate,
                  RecentFileList& recentFiles);

  void SetWindowFactory(WindowFactory* factory) { factory_ = factory; }
  // Told whenever the recent-file list changed (menus, profile).
  void SetRecentFilesListener(std::function<void()> listener) { recentFilesChanged_ = std::move(listener); }
  // Told when the scene was read from a document's file or written to one.
  void SetSceneKeptListener(std::function<void()> listener) { sceneKept_ = std::move(listener); }

  const DocumentTemplate& Template() const { return template_; }
  const std::vector<std::unique_ptr<CFolvenrixDoc>>& Documents() const { return documents_; }
  // The scene's undo history, held by every window on it. It starts afresh
  // once the last document is gone.
  SceneHistory& History() { return history_; }
  // An undo or redo restored the scene: every window shows it anew.
  void ShowRestoredScene();

  // A new untitled document in a new window ("Brisel1", "Brisel2", ...);
  // null when no window could be made.
  CFolvenrixDoc* NewDocument();
  // The open dialog, then OpenDocumentFile.
  void OpenWithDialog();
  // Activates the document already showing that file, or opens it in a new
  // window (the window opens even when the file cannot be read).
  CFolvenrixDoc* OpenDocumentFile(const std::string& path);
  // Entry index of the recent-file list.
  void OpenRecentFile(std::size_t index);

  // Save (asking for a name only while untitled) and Save As (always asking).
  bool SaveDocument(CFolvenrixDoc& document, bool askName);

  // Deletes the display lists through the document's views, clears the scene
  // and closes every window of the document; the document goes with its last window.
  void CloseDocument(CFolvenrixDoc& document);
  void CloseAllDocuments();
  // A window asked to close: the document's last window closes the document.
  void CloseWindow(CFolvenrixDoc& document, DocumentWindow& window);

  // Another window on the document.
  DocumentWindow* NewWindow(CFolvenrixDoc& document);
  // A window is gone; a document left without windows is deleted.
  void WindowDestroyed(CFolvenrixDoc& document, DocumentWindow& window);

 private:
  CFolvenrixDoc& CreateDocument();
  DocumentWindow* AttachWindow(CFolvenrixDoc& document);
  void DeleteDocument(CFolvenrixDoc& document);
  void UpdateTitles(CFolvenrixDoc& document);
  void AddRecentFile(const std::string& path);

  Scene& scene_;
  Framework& framework_;
  DocumentTemplate template_;
  RecentFileList& recentFiles_;
  WindowFactory* factory_ = nullptr;
  std::function<void()> recentFilesChanged_;
  std::function<void()> sceneKept_;
  std::vector<std::unique_ptr<CFolvenrixDoc>> documents_;
  SceneHistory history_;
  int untitledCount_ = 0;
};

// A path as documents and the recent-file list keep it: absolute, normalised.
std::string FullPathName(const std::string& path);

}  // namespace brisel
