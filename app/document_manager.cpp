/*
 * Creates, opens, saves and closes documents that all show one program-wide scene. Because the
 * scene and its undo history are shared, opening a file asks about unsaved changes first, while
 * closing asks only for the last document still open. A closing document stays in documents_,
 * marked as closing, until its last window reports to WindowDestroyed, which deletes it. New and
 * opened documents get their window through AttachWindow and are dropped again when that fails.
 */
#include "app/document_manager.h"

#include <algorithm>
#include <filesystem>

#include "view/cfolvenrix_view.h"

namespace brisel {

std::string FullPathName(const std::string& path) {
  // With an error code a failure returns the path unchanged instead of throwing. Otherwise
  // "/a/b/../c.skt" becomes "/a/c.skt", which lets OpenDocumentFile match different spellings of
  // one path.
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

DocumentManager::DocumentManager(Scene& scene, WxFramework& framework, DocumentTemplate documentTemplate,
                                 RecentFileList& recentFiles)
    : scene_(scene),
      framework_(framework),
      template_(std::move(documentTemplate)),
      recentFiles_(recentFiles) {
  history_.SetModifiedListener([this] { UpdateAllTitles(); });
}

CFolvenrixDoc& DocumentManager::CreateDocument() {
  documents_.push_back(std::make_unique<CFolvenrixDoc>(scene_, framework_, *this));
  CFolvenrixDoc& document = *documents_.back();
  // Settings are restored before they are noted. The other way round, the new document's defaults
  // would be reported as a change and could replace the kept ones.
  if (restoreSettings_) restoreSettings_(document);
  document.NoteKeptSettings();
  return document;
}

DocumentWindow* DocumentManager::AttachWindow(CFolvenrixDoc& document) {
  DocumentWindow* window = factory_ != nullptr ? factory_->CreateDocumentWindow(document) : nullptr;
  if (window == nullptr) return nullptr;
  document.AddWindow(*window);
  UpdateTitles(document);
  return window;
}

void DocumentManager::DeleteDocument(CFolvenrixDoc& document) {
  std::erase_if(documents_,
                [&document](const std::unique_ptr<CFolvenrixDoc>& d) { return d.get() == &document; });
}

bool DocumentManager::OnlyOpenDocument(const CFolvenrixDoc& document) const {
  return std::ranges::none_of(documents_, [&document](const std::unique_ptr<CFolvenrixDoc>& other) {
    return other.get() != &document && !other->Closing();
  });
}

CFolvenrixDoc* DocumentManager::NewDocument() {
  // The scene is neither cleared nor saved here: the new document is one more view of what is
  // loaded.
  CFolvenrixDoc& document = CreateDocument();
  document.SetTitle(UntitledTitle(template_, ++untitledCount_));
  if (AttachWindow(document) == nullptr) {
    DeleteDocument(document);
    return nullptr;
  }
  return &document;
}

void DocumentManager::OpenWithDialog() {
  FileDialogRequest request;
  request.Filter = TemplateFilter(template_);
  if (const std::optional<std::string> path = framework_.ChooseFile(request)) OpenDocumentFile(*path);
}

CFolvenrixDoc* DocumentManager::OpenDocumentFile(const std::string& path) {
  const std::string fullPath = FullPathName(path);
  // A file that is already open is brought forward, not read again, so unsaved changes stay.
  // Closing documents do not count.
  for (const std::unique_ptr<CFolvenrixDoc>& open : documents_) {
    if (!open->Closing() && open->PathName() == fullPath && !open->Windows().empty()) {
      open->Windows().front()->ActivateWindow();
      return open.get();
    }
  }
  // Reading replaces the shared scene, so the question comes before any document is made, and
  // Cancel leaves no half-opened one behind.
  if (!SaveModifiedScene()) return nullptr;
  CFolvenrixDoc& document = CreateDocument();
  document.SetPathName(fullPath);
  document.SetTitle(TitleFromPath(fullPath));
  if (AttachWindow(document) == nullptr) {
    DeleteDocument(document);
    return nullptr;
  }
  // A file that could not be read left the scene as it was, modified or not.
  if (document.OnOpenDocument(fullPath)) history_.MarkSaved(scene_);
  AddRecentFile(fullPath);
  document.UpdateAllViews();
  return &document;
}

void DocumentManager::OpenRecentFile(std::size_t index) {
  if (index < recentFiles_.Files().size()) OpenDocumentFile(recentFiles_.Files()[index]);
}

bool DocumentManager::SaveDocument(CFolvenrixDoc& document, bool askName) {
  std::string path = document.PathName();
  if (askName || path.empty()) {
    FileDialogRequest request;
    request.Save = true;
    request.Filter = TemplateFilter(template_);
    request.InitialName = path.empty() ? document.Title() : path;
    // A title without a dot gets the filter's extension: "Model" is offered as "Model.skt", while
    // "part.old" stays as it is.
    if (path.empty() && document.Title().find('.') == std::string::npos &&
        template_.FilterExtension.size() > 1)
      request.InitialName += template_.FilterExtension.substr(1);  // "*.skt" -> ".skt"
    const std::optional<std::string> chosen = framework_.ChooseFile(request);
    if (!chosen) return false;
    path = *chosen;
  }
  // A failed write leaves path, title and modified mark alone.
  if (!document.OnSaveDocument(path)) return false;
  const std::string fullPath = FullPathName(path);
  document.SetPathName(fullPath);
  document.SetTitle(TitleFromPath(fullPath));
  history_.MarkSaved(scene_);
  UpdateTitles(document);
  AddRecentFile(fullPath);
  return true;
}

// True means the caller may go on: nothing was modified, the save worked or the user declined it.
// A dismissed file dialog or a failed write gives false, like Cancel.
bool DocumentManager::SaveModified(CFolvenrixDoc& document) {
  // A change made outside any step counts too; a gesture under way is left alone.
  if (!history_.StepOpen()) history_.Validate(scene_);
  if (!history_.Modified()) return true;
  switch (framework_.AskSaveChanges(document.Title())) {
    case SaveAnswer::Save:
      return SaveDocument(document, false);
    case SaveAnswer::DontSave:
      return true;
    case SaveAnswer::Cancel:
      return false;
  }
  // An answer outside the three cases counts as Cancel.
  return false;
}

bool DocumentManager::SaveModifiedScene() {
  // The active document is preferred, so the question bears its title. Otherwise the first one not
  // closing stands in, since any document can save the shared scene.
  CFolvenrixDoc* document = factory_ != nullptr ? factory_->ActiveDocument() : nullptr;
  if (document == nullptr || document->Closing()) {
    const auto open = std::ranges::find_if(
        documents_, [](const std::unique_ptr<CFolvenrixDoc>& candidate) { return !candidate->Closing(); });
    document = open == documents_.end() ? nullptr : open->get();
  }
  // Without an open document the scene went with the last one.
  return document == nullptr || SaveModified(*document);
}

bool DocumentManager::CloseDocument(CFolvenrixDoc& document) {
  if (document.Closing()) return true;
  // While another document is open the scene survives, so nothing is asked.
  if (OnlyOpenDocument(document) && !SaveModified(document)) return false;
  CloseUnasked(document);
  return true;
}

void DocumentManager::CloseUnasked(CFolvenrixDoc& document) {
  if (document.Closing()) return;
  // The other documents' windows go on showing the scene, from display
  // lists they may share with this document's views: both stay.
  const bool takesScene = OnlyOpenDocument(document);
  // Marked before the windows are told to go, so a further close request for this document returns
  // at once.
  document.MarkClosing();
  if (takesScene) {
    for (DocumentWindow* window : document.Windows()) window->View().DestroyDisplayLists();
    scene_.Clear();
  }
  // A copy, because a window that goes is taken out of the document's own list.
  const std::vector<DocumentWindow*> windows = document.Windows();
  for (DocumentWindow* window : windows) window->CloseWindow();
}

void DocumentManager::CloseAllDocuments() {
  std::vector<CFolvenrixDoc*> open;
  for (const std::unique_ptr<CFolvenrixDoc>& document : documents_) open.push_back(document.get());
  // The pointers are gathered first because documents_ may shrink. With three open documents the
  // first two just close; the third, by then the only one not closing, clears the scene.
  for (CFolvenrixDoc* document : open) CloseUnasked(*document);
}

bool DocumentManager::CloseWindow(CFolvenrixDoc& document, DocumentWindow& window, bool mayStay) {
  if (document.Windows().size() > 1) {
    window.CloseWindow();
    return true;
  }
  if (mayStay) return CloseDocument(document);
  CloseUnasked(document);
  return true;
}

DocumentWindow* DocumentManager::NewWindow(CFolvenrixDoc& document) {
  if (document.Closing()) return nullptr;
  DocumentWindow* window = AttachWindow(document);
  if (window != nullptr) window->Redraw();
  return window;
}

// Runs from the child frame's destructor. ForgetDocument needs the document's state, so it must
// precede DeleteDocument, and after the last window the caller must not use the document again.
void DocumentManager::WindowDestroyed(CFolvenrixDoc& document, DocumentWindow& window) {
  document.RemoveWindow(window);
  if (!document.Windows().empty()) {
    UpdateTitles(document);
    return;
  }
  // Windows can also go without a Close (the main window went first): the
  // last document's scene is cleared all the same, the display lists went
  // with the views.
  if (!document.Closing() && OnlyOpenDocument(document)) scene_.Clear();
  // The document's steps restore the scene alone from now on; when the scene
  // was cleared, they lead nowhere unless it is empty again.
  history_.ForgetDocument(document.State());
  history_.Validate(scene_);
  DeleteDocument(document);
  if (documents_.empty()) history_.Clear();
}

void DocumentManager::ShowRestoredScene() {
  for (const std::unique_ptr<CFolvenrixDoc>& document : documents_) {
    // Every document shows the same scene, so a step undone in one window makes the display lists
    // of all of them stale.
    document->State().Display.RebuildDisplayLists = true;
    document->UpdateAllViews();
  }
}

std::string DocumentManager::ShownTitle(const CFolvenrixDoc& document) const {
  return (history_.Modified() ? "*" : "") + document.Title();
}

void DocumentManager::UpdateTitles(CFolvenrixDoc& document) {
  const std::vector<DocumentWindow*>& windows = document.Windows();
  for (std::size_t i = 0; i < windows.size(); ++i) {
    std::string title = ShownTitle(document);
    // Two windows read "*Model:1" and "*Model:2" while modified; back at one window the number
    // goes.
    if (windows.size() > 1) title.append(":").append(std::to_string(i + 1));
    windows[i]->SetWindowTitle(title);
  }
}

void DocumentManager::UpdateAllTitles() {
  for (const std::unique_ptr<CFolvenrixDoc>& document : documents_) UpdateTitles(*document);
}

void DocumentManager::AddRecentFile(const std::string& path) {
  recentFiles_.Add(path);
  // The list is updated first, as the listener saves and shows what it holds.
  if (recentFilesChanged_) recentFilesChanged_();
}

}  // namespace brisel
