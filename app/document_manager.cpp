#include "app/document_manager.h"

#include <filesystem>

#include "view/cfolvenrix_view.h"

namespace brisel {

std::string FullPathName(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

DocumentManager::DocumentManager(Scene& scene, Framework& framework, DocumentTemplate documentTemplate,
                                 RecentFileList& recentFiles)
    : scene_(scene),
      framework_(framework),
      template_(std::move(documentTemplate)),
      recentFiles_(recentFiles) {}

CFolvenrixDoc& DocumentManager::CreateDocument() {
  documents_.push_back(std::make_unique<CFolvenrixDoc>(scene_, framework_, *this));
  return *documents_.back();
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

CFolvenrixDoc* DocumentManager::NewDocument() {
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
  for (const std::unique_ptr<CFolvenrixDoc>& open : documents_) {
    if (!open->Closing() && open->PathName() == fullPath && !open->Windows().empty()) {
      open->Windows().front()->ActivateWindow();
      return open.get();
    }
  }
  CFolvenrixDoc& document = CreateDocument();
  document.SetPathName(fullPath);
  document.SetTitle(TitleFromPath(fullPath));
  if (AttachWindow(document) == nullptr) {
    DeleteDocument(document);
    return nullptr;
  }
  if (document.OnOpenDocument(fullPath) && sceneKept_) sceneKept_();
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
    if (path.empty() && document.Title().find('.') == std::string::npos &&
        template_.FilterExtension.size() > 1)
      request.InitialName += template_.FilterExtension.substr(1);  // "*.skt" -> ".skt"
    const std::optional<std::string> chosen = framework_.ChooseFile(request);
    if (!chosen) return false;
    path = *chosen;
  }
  if (!document.OnSaveDocument(path)) return false;
  if (sceneKept_) sceneKept_();
  const std::string fullPath = FullPathName(path);
  document.SetPathName(fullPath);
  document.SetTitle(TitleFromPath(fullPath));
  UpdateTitles(document);
  AddRecentFile(fullPath);
  return true;
}

void DocumentManager::CloseDocument(CFolvenrixDoc& document) {
  if (document.Closing()) return;
  document.MarkClosing();
  for (DocumentWindow* window : document.Windows()) window->View().DestroyDisplayLists();
  scene_.Clear();
  const std::vector<DocumentWindow*> windows = document.Windows();
  for (DocumentWindow* window : windows) window->CloseWindow();
}

void DocumentManager::CloseAllDocuments() {
  std::vector<CFolvenrixDoc*> open;
  for (const std::unique_ptr<CFolvenrixDoc>& document : documents_) open.push_back(document.get());
  for (CFolvenrixDoc* document : open) CloseDocument(*document);
}

void DocumentManager::CloseWindow(CFolvenrixDoc& document, DocumentWindow& window) {
  if (document.Windows().size() <= 1) {
    CloseDocument(document);
  } else {
    window.CloseWindow();
  }
}

DocumentWindow* DocumentManager::NewWindow(CFolvenrixDoc& document) {
  if (document.Closing()) return nullptr;
  DocumentWindow* window = AttachWindow(document);
  if (window != nullptr) window->Redraw();
  return window;
}

void DocumentManager::WindowDestroyed(CFolvenrixDoc& document, DocumentWindow& window) {
  document.RemoveWindow(window);
  if (!document.Windows().empty()) {
    UpdateTitles(document);
    return;
  }
  // Windows can also go without a Close (the main window went first): the
  // scene is cleared all the same, the display lists went with the views.
  if (!document.Closing()) scene_.Clear();
  // The document's steps restore the scene alone from now on; the scene was
  // cleared, so they lead nowhere unless it is empty again.
  history_.ForgetDocument(document.State());
  history_.Validate(scene_);
  DeleteDocument(document);
  if (documents_.empty()) history_.Clear();
}

void DocumentManager::ShowRestoredScene() {
  for (const std::unique_ptr<CFolvenrixDoc>& document : documents_) {
    document->State().Display.RebuildDisplayLists = true;
    document->UpdateAllViews();
  }
}

void DocumentManager::UpdateTitles(CFolvenrixDoc& document) {
  const std::vector<DocumentWindow*>& windows = document.Windows();
  for (std::size_t i = 0; i < windows.size(); ++i) {
    std::string title = document.Title();
    if (windows.size() > 1) title.append(":").append(std::to_string(i + 1));
    windows[i]->SetWindowTitle(title);
  }
}

void DocumentManager::AddRecentFile(const std::string& path) {
  recentFiles_.Add(path);
  if (recentFilesChanged_) recentFilesChanged_();
}

}  // namespace brisel
