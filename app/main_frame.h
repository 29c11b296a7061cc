#pragma once

#include <wx/mdi.h>

#include "app/command_routing.h"
#include "app/document_manager.h"
#include "app/frame_geometry.h"
#include "app/recent_file_list.h"

class wxPageSetupDialogData;
class wxToolBar;

namespace brisel {

class CChildFrame;

// The main window: menu 128 while no document window is open, the main
// toolbar at the top, the shape toolbar at the left, the status bar (menu
// prompts, the view's sketch coordinates, the active view's mode and
// selection) and the document windows; a model file dropped on it opens. Every command and state update of
// its menus, toolbars and accelerators is routed here: the active view, its document, this frame, then the
// application; a command nobody handles is greyed.
class CMainFrame : public wxMDIParentFrame, public CommandTarget, public WindowFactory {
 public:
  CMainFrame(DocumentManager& documents, Scene& scene, Framework& framework, CommandTarget& application,
             const RecentFileList& recentFiles, wxPageSetupDialogData& pageSetup);

  // Creates the window, its bars and menus; false when any part fails.
  bool Create(const FrameRect& rect);

  CChildFrame* ActiveChildFrame() const;
  wxToolBar* MainToolBar() const { return mainToolBar_; }
  wxToolBar* ShapeToolBar() const { return shapeToolBar_; }

  // The command route for the active document window.
  CommandUiState CommandState(int id);
  bool RunCommand(int id);

  // Refreshes the recent-file entries of every File menu.
  void UpdateRecentFileMenus();

  bool OnCommand(int id) override;
  std::optional<CommandUiState> OnUpdateCommand(int id) override;

  DocumentWindow* CreateDocumentWindow(CFolvenrixDoc& document) override;
  CFolvenrixDoc* ActiveDocument() override;

 private:
  // The frame's commands: bars, windows.
  static std::span<const CommandRow<CMainFrame>> CommandRows();
  std::vector<CommandTarget*> Route();
  void ShowToolBars(bool show);
  void UpdateTitle();
  // The active view's mode, object, selection and mirror axis, after every event.
  void UpdateStateField();
  void OnMenu(wxCommandEvent& event);
  void OnUpdateUi(wxUpdateUIEvent& event);
  void OnClose(wxCloseEvent& event);

  DocumentManager& documents_;
  Scene& scene_;
  Framework& framework_;
  CommandTarget& application_;
  const RecentFileList& recentFiles_;
  wxPageSetupDialogData& pageSetup_;  // the application's, shared by every window's printing
  wxToolBar* mainToolBar_ = nullptr;
  wxToolBar* shapeToolBar_ = nullptr;
  wxString lastDocumentTitle_;
};

}  // namespace brisel
