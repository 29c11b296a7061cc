#pragma once

#include <wx/app.h>
#include <wx/cmndata.h>
#include <wx/weakref.h>

#include <memory>

#include "app/autosave_timer.h"
#include "app/command_routing.h"
#include "app/document_manager.h"
#include "app/keys_and_mouse_dialog.h"
#include "app/profile.h"
#include "app/recent_file_list.h"
#include "app/reference_image_settings.h"
#include "app/wx_framework.h"
#include "core/scene.h"

namespace brisel {

class CMainFrame;
class SplashWindow;

// The application: owns the program-wide scene, the framework services, the
// profile with the recent-file list and the kept reference picture, the
// documents and the autosave; starts up in the established order (then
// offers to recover what a program that ended abruptly left) and handles the
// application commands (New, Open, the recent files, Print Setup, Keys and
// Mouse, About, Exit).
class CFolvenrixApp : public wxApp, public CommandTarget {
 public:
  CFolvenrixApp();
  ~CFolvenrixApp() override;

  bool OnInit() override;
  int OnExit() override;

  // The application's commands: new, open, recent files, print setup, keys
  // and mouse, about, exit.
  static std::span<const CommandRow<CFolvenrixApp>> CommandRows();
  bool OnCommand(int id) override;
  std::optional<CommandUiState> OnUpdateCommand(int id) override;

  Scene& GetScene() { return scene_; }
  WxFramework& Services() { return framework_; }
  RecentFileList& RecentFiles() { return recentFiles_; }
  DocumentManager* Documents() { return documents_.get(); }
  CMainFrame* MainFrame() { return mainFrame_; }
  // The printer, paper and margins chosen last, by Print Setup or a print dialog.
  wxPageSetupDialogData& PageSetup() { return *pageSetup_; }
  // The Keys and Mouse window once it has been asked for; null before.
  KeysAndMouseDialog* KeysAndMouseWindow() { return keysAndMouse_; }

 private:
  bool ShowSplash();
  void CloseSplash();
  void StartAutosave();
  void RecentFilesChanged();
  void ShowAbout();
  void ShowKeysAndMouse();
  void ShowPrintSetup();

  Scene scene_;
  WxFramework framework_;
  RecentFileList recentFiles_;
  std::unique_ptr<Profile> profile_;
  std::unique_ptr<ReferenceImageSettings> referenceImage_;
  std::unique_ptr<DocumentManager> documents_;
  CMainFrame* mainFrame_ = nullptr;
  SplashWindow* splash_ = nullptr;
  wxWeakRef<KeysAndMouseDialog> keysAndMouse_;  // a child of the main window
  std::unique_ptr<wxPageSetupDialogData>
      pageSetup_;                            // made once the toolkit runs; every window prints with it
  std::unique_ptr<AutosaveTimer> autosave_;  // goes first: the framework calls it
};

}  // namespace brisel
