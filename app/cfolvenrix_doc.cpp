/*
 * Passes requests between a document's windows, the document manager and the file commands. A
 * session's command result enters through CarryOut, which reports changed picture settings, hands
 * closing and saving to the manager, and repaints last. Windows are held as plain pointers, so
 * each must be removed before it is gone.
 */
#include "app/cfolvenrix_doc.h"

#include <wx/app.h>
#include <wx/toplevel.h>

#include "app/document_manager.h"
#include "document/file_commands.h"
#include "view/cfolvenrix_view.h"

namespace brisel {

CFolvenrixDoc::CFolvenrixDoc(Scene& scene, Framework& framework, DocumentManager& manager)
    : scene_(scene), framework_(framework), manager_(manager) {}

void CFolvenrixDoc::AddWindow(DocumentWindow& window) {
  windows_.push_back(&window);
  // Looks up the main window at each call, so no pointer to it is kept; without one the title is
  // dropped.
  window.View().SetMainTitleListener([](const std::string& title) {
    if (auto* main = dynamic_cast<wxTopLevelWindow*>(wxTheApp->GetTopWindow()))
      main->SetTitle(wxString::FromUTF8(title));
  });
}

void CFolvenrixDoc::RemoveWindow(DocumentWindow& window) { std::erase(windows_, &window); }

void CFolvenrixDoc::UpdateAllViews() {
  for (DocumentWindow* window : windows_) window->Redraw();
}

bool CFolvenrixDoc::OnOpenDocument(const std::string& path) {
  return OpenDocument(path, scene_, state_, framework_) == OpenOutcome::Opened;
}

bool CFolvenrixDoc::OnSaveDocument(const std::string& path) {
  return SaveDocument(path, scene_, framework_) == SaveOutcome::Saved;
}

void CFolvenrixDoc::NoteKeptSettings() {
  const ReferenceImageState& image = state_.Display.ReferenceImage;
  // The remembered opacity starts at -1, so a new document's first call with, say, 50 percent gets
  // past this test.
  if (image.Path == keptReferencePath_ && image.OpacityPercent == keptReferenceOpacity_) return;
  keptReferencePath_ = image.Path;
  keptReferenceOpacity_ = image.OpacityPercent;
  manager_.KeptSettingsChanged(*this);
}

void CFolvenrixDoc::CarryOut(const SessionCommandResult& result) {
  NoteKeptSettings();
  switch (result.Request) {
    case DocumentRequest::Close:
      // The windows go soon after, the document with the last; unless the
      // user keeps the scene when asked.
      manager_.CloseDocument(*this);
      break;
    case DocumentRequest::Save:
      manager_.SaveDocument(*this, false);
      break;
    case DocumentRequest::SaveAs:
      manager_.SaveDocument(*this, true);
      break;
    case DocumentRequest::None:
      break;
  }
  // Works after a Close too: child frames put off their destruction, so windows_ still holds live
  // windows.
  if (result.RedrawAllViews) UpdateAllViews();
}

}  // namespace brisel
