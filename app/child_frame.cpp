#include "app/child_frame.h"

#include <wx/menu.h>
#include <wx/sizer.h>

#include "app/document_manager.h"
#include "app/menu_builder.h"
#include "app/view_canvas.h"
#include "core/command_table.h"

namespace brisel {

CChildFrame::CChildFrame(wxMDIParentFrame& mainFrame, CFolvenrixDoc& document, DocumentManager& manager,
                         Scene& scene, Framework& framework, wxPageSetupDialogData& pageSetup,
                         const FrameRect& rect)
    : wxMDIChildFrame(&mainFrame, wxID_ANY, wxString::FromUTF8(document.Title()), wxPoint(rect.X, rect.Y),
                      wxSize(rect.Width, rect.Height), wxDEFAULT_FRAME_STYLE | wxMAXIMIZE),
      document_(document),
      manager_(manager),
      canvas_(new ViewCanvas(this, scene, document.State(), manager.History(), framework)),
      sessionTarget_(canvas_->Session(), document),
      dialogTarget_(*this, canvas_->Session(), document, framework),
      lodTarget_(*this, canvas_->Session(), document),
      printTarget_(*this, canvas_->View(), document, pageSetup) {
  canvas_->Session().SetHistoryRestoredListener([&manager] { manager.ShowRestoredScene(); });
  SetMenuBar(BuildMenuBar(DocumentMenus()));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(canvas_, 1, wxEXPAND);
  SetSizer(sizer);
  canvas_->SetStatusListener(
      [&mainFrame](const std::string& text) { mainFrame.SetStatusText(wxString::FromUTF8(text), 1); });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    if (!manager_.CloseWindow(document_, *this, event.CanVeto())) event.Veto();
  });
  // Keys go to the view of the window brought forward. Not at once: the
  // toolkit may be switching pages because another window is being removed.
  Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
    if (event.GetActive()) CallAfter([this] { canvas_->SetFocus(); });
    event.Skip();
  });
}

CChildFrame::~CChildFrame() {
  // The view refers to the document's state: it goes before the document can.
  canvas_->Destroy();
  manager_.WindowDestroyed(document_, *this);
}

CFolvenrixView& CChildFrame::View() { return canvas_->View(); }

void CChildFrame::Redraw() { canvas_->Refresh(false); }

void CChildFrame::SetWindowTitle(const std::string& title) { SetTitle(wxString::FromUTF8(title)); }

void CChildFrame::ActivateWindow() { Activate(); }

void CChildFrame::CloseWindow() {
  // Deferred: the request may come from this window's own menu or view.
  CallAfter([this] { Destroy(); });
}

}  // namespace brisel
