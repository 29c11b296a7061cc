/*
 * Starts the program, ties its parts together and carries out the application-wide commands.
 * OnInit builds the parts in the order they need each other: profile, splash, document manager,
 * main frame, first document, then autosave. Callbacks link them, so a changed recent-file list
 * reaches both the profile and the menus. A false return from OnInit ends the program, and the
 * failing paths first take down the windows made so far.
 */
#include "app/cfolvenrix_app.h"

#include <wx/printdlg.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/about_dialog.h"
#include "app/app_strings.h"
#include "app/command_line.h"
#include "app/document_template.h"
#include "app/frame_geometry.h"
#include "app/main_frame.h"
#include "app/scene_recovery.h"
#include "app/splash_window.h"
#include "core/command_table.h"

namespace brisel {
namespace {

constexpr long kSplashMilliseconds = 1000;

}  // namespace

CFolvenrixApp::CFolvenrixApp() : recentFiles_(kRecentFileCapacity) {}

CFolvenrixApp::~CFolvenrixApp() = default;

bool CFolvenrixApp::OnInit() {
  SetAppName(kApplicationTitle);
  SetVendorName(kProfileKey);

  // The profile with the recent-file list.
  profile_ = std::make_unique<Profile>(kProfileKey, kApplicationTitle);
  recentFiles_.Assign(profile_->LoadRecentFiles(kRecentFileCapacity));

  if (!ShowSplash()) {
    framework_.ShowMessage(kSplashFailed);
    return false;
  }

  // The one document type.
  documents_ = std::make_unique<DocumentManager>(
      scene_, framework_, ParseDocumentTemplate(kDocumentTemplateString), recentFiles_);
  documents_->SetRecentFilesListener([this] { RecentFilesChanged(); });
  referenceImage_ = std::make_unique<ReferenceImageSettings>(*profile_);
  // Set before the first document is made, because CreateDocument runs the first listener to fill
  // in a new document's picture settings.
  documents_->SetKeptSettingsListeners(
      [this](CFolvenrixDoc& document) {
        referenceImage_->Restore(document.State().Display.ReferenceImage, framework_);
      },
      [this](const CFolvenrixDoc& document) {
        referenceImage_->Keep(document.State().Display.ReferenceImage);
      });

  const wxSize screen = wxGetDisplaySize();
  pageSetup_ = std::make_unique<wxPageSetupDialogData>();
  auto* frame = new CMainFrame(*documents_, scene_, framework_, *this, recentFiles_, *pageSetup_);
  if (!frame->Create(MainFrameRect(screen.GetWidth(), screen.GetHeight()))) {
    frame->Destroy();
    CloseSplash();
    return false;
  }
  mainFrame_ = frame;
  SetTopWindow(frame);
  framework_.SetDialogParent(frame);
  // Without a factory no window can be made, and NewDocument or OpenDocumentFile below would
  // return null.
  documents_->SetWindowFactory(frame);
  // Destroy events also travel up from child windows, hence the test for the frame itself.
  // Clearing the pointers keeps later calls from reaching a frame that is gone.
  frame->Bind(wxEVT_DESTROY, [this, frame](wxWindowDestroyEvent& event) {
    if (event.GetEventObject() == frame) {
      documents_->SetWindowFactory(nullptr);
      framework_.SetDialogParent(nullptr);
      mainFrame_ = nullptr;
    }
    event.Skip();
  });

  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(argv[i].utf8_string());
  const CommandLineRequest request = ParseCommandLine(arguments);
  const bool processed = request.FileToOpen ? documents_->OpenDocumentFile(*request.FileToOpen) != nullptr
                                            : documents_->NewDocument() != nullptr;
  // OpenDocumentFile returns a document even for an unreadable file, so failure here means that no
  // window could be made.
  if (!processed) {
    frame->Destroy();
    CloseSplash();
    return false;
  }

  frame->Show();
  frame->Update();
  CloseSplash();
  StartAutosave();
  return true;
}

// Recovery is offered before StartEvery, while the interval is still zero and SaveNow writes
// nothing. The long-work listener comes last because it uses autosave_ without a null check.
void CFolvenrixApp::StartAutosave() {
  autosave_ =
      std::make_unique<AutosaveTimer>(AutosaveFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME")),
                                      scene_, documents_->History(), framework_, *this);
  OfferSceneRecovery(autosave_->File(), scene_, *documents_, framework_);
  autosave_->StartEvery(AutosaveInterval(profile_->ReadInteger(kAutosaveMinutesKey, kDefaultAutosaveMinutes),
                                         std::getenv(kAutosaveSecondsVariable)));
  framework_.SetLongWorkListener([this] { autosave_->SaveNow(); });
}

// Holds start-up for kSplashMilliseconds, polling about every 10 ms. On failure splash_ is null
// again, so CloseSplash has nothing to do.
bool CFolvenrixApp::ShowSplash() {
  splash_ = new SplashWindow;
  if (splash_->GetHandle() == nullptr) {
    splash_->Destroy();
    splash_ = nullptr;
    return false;
  }
  splash_->Show();
  splash_->Update();
  // The picture stays at least this long; events keep it painted and draggable.
  const wxStopWatch shown;
  while (shown.Time() < kSplashMilliseconds) {
    Yield(true);
    wxMilliSleep(10);
  }
  return true;
}

void CFolvenrixApp::CloseSplash() {
  if (splash_ == nullptr) return;
  splash_->AllowClose();
  splash_->Close();
  splash_ = nullptr;
}

int CFolvenrixApp::OnExit() {
  if (autosave_) autosave_->Finish();
  if (profile_) profile_->SaveRecentFiles(recentFiles_.Files(), kRecentFileCapacity);
  return wxApp::OnExit();
}

void CFolvenrixApp::RecentFilesChanged() {
  if (profile_) profile_->SaveRecentFiles(recentFiles_.Files(), kRecentFileCapacity);
  if (mainFrame_ != nullptr) mainFrame_->UpdateRecentFileMenus();
}

std::span<const CommandRow<CFolvenrixApp>> CFolvenrixApp::CommandRows() {
  using App = CFolvenrixApp;
  constexpr auto kEnabled = AlwaysEnabled<App>;
  // The lambdas capture nothing and take the application as an argument, so one static table
  // serves both OnCommand and OnUpdateCommand.
  static const CommandRow<App> kRows[] = {
      {kCmdFileNew, [](App& a) { a.documents_->NewDocument(); }, kEnabled},
      {kCmdFileOpen, [](App& a) { a.documents_->OpenWithDialog(); }, kEnabled},
      {kCmdPrintSetup, [](App& a) { a.ShowPrintSetup(); }, kEnabled},
      {kCmdAbout, [](App& a) { a.ShowAbout(); }, kEnabled},
      {kCmdKeysAndMouse, [](App& a) { a.ShowKeysAndMouse(); }, kEnabled},
      {kCmdExit,
       [](App& a) {
         if (a.mainFrame_ != nullptr) a.mainFrame_->Close();
       },
       kEnabled},
  };
  return kRows;
}

// The recent-file entries are a range of ids, one per entry.
bool CFolvenrixApp::OnCommand(int id) {
  // Recent files are handled before the table, which has no rows for them: kCmdRecentFile + 2
  // opens Files()[2], the third entry.
  if (IsRecentFileCommand(id)) {
    documents_->OpenRecentFile(static_cast<std::size_t>(id - kCmdRecentFile));
    return true;
  }
  return RunCommandRow(CommandRows(), *this, id);
}

std::optional<CommandUiState> CFolvenrixApp::OnUpdateCommand(int id) {
  // With three files the ids up to kCmdRecentFile + 2 are enabled and the next one is greyed.
  if (IsRecentFileCommand(id))
    return CommandUiState{static_cast<std::size_t>(id - kCmdRecentFile) < recentFiles_.Files().size(), false};
  return CommandRowState(CommandRows(), *this, id);
}

void CFolvenrixApp::ShowAbout() {
  AboutDialog dialog(mainFrame_);
  dialog.ShowModal();
}

void CFolvenrixApp::ShowKeysAndMouse() {
  // The weak reference turns null when the window is destroyed, so a new one is made then;
  // otherwise the existing one comes forward.
  if (!keysAndMouse_) keysAndMouse_ = new KeysAndMouseDialog(mainFrame_);
  keysAndMouse_->Show();
  keysAndMouse_->Raise();
}

void CFolvenrixApp::ShowPrintSetup() {
  // The dialog works on its own copy, so cancelling leaves the shared page setup as it was.
  wxPageSetupDialog dialog(mainFrame_, pageSetup_.get());
  if (dialog.ShowModal() == wxID_OK) *pageSetup_ = dialog.GetPageSetupDialogData();
}

}  // namespace brisel
