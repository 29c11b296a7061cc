#pragma once

#include <wx/mdi.h>

#include <string>

#include "app/cfolvenrix_doc.h"
#include "app/dialog_commands.h"
#include "app/document_window.h"
#include "app/frame_geometry.h"
#include "app/lod_command_target.h"
#include "app/print_commands.h"
#include "app/session_command_target.h"

namespace brisel {

class DocumentManager;
class ViewCanvas;

// The frame of one document window: menu 129 and the OpenGL view filling it.
// The toolkit shows document windows as tabs, each filling the main client
// area, so the square the frame asks for is a request only.
class CChildFrame : public wxMDIChildFrame, public DocumentWindow {
 public:
  CChildFrame(wxMDIParentFrame& mainFrame, CFolvenrixDoc& document, DocumentManager& manager, Scene& scene,
              Framework& framework, wxPageSetupDialogData& pageSetup, const FrameRect& rect);
  ~CChildFrame() override;

  CFolvenrixDoc& Document() { return document_; }
  ViewCanvas& Canvas() { return *canvas_; }
  // The window's links of the command route: its session, its dialogs, its printing.
  CommandTarget& SessionTarget() { return sessionTarget_; }
  LodCommandTarget& LodTarget() { return lodTarget_; }
  CommandTarget& DialogTarget() { return dialogTarget_; }
  CommandTarget& PrintTarget() { return printTarget_; }

  CFolvenrixView& View() override;
  void Redraw() override;
  void SetWindowTitle(const std::string& title) override;
  void ActivateWindow() override;
  void CloseWindow() override;

 private:
  CFolvenrixDoc& document_;
  DocumentManager& manager_;
  ViewCanvas* canvas_;
  SessionCommandTarget sessionTarget_;
  DialogCommandTarget dialogTarget_;
  LodCommandTarget lodTarget_;
  PrintCommandTarget printTarget_;
};

}  // namespace brisel
