/*
 * Puts the program's requests to the user on the screen through wxWidgets, and writes diagnostics
 * to standard error. The message, question and file calls try their hook first and build a dialog
 * only without one. Progress works differently: StartProgress hands out a ProgressRun that
 * registers itself in progressRun_, and while it is registered further calls get a NestedProgress
 * that forwards to it. The working code drives the progress dialog by its own reports, as there is
 * no timer or thread here. A run must therefore be destroyed before the framework it points to.
 */
#include "app/wx_framework.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>

#include <algorithm>
#include <cstdio>

#include "app/app_strings.h"
#include "app/file_wildcard.h"

namespace brisel {
namespace {

// The name part of an initial name goes into the name field; a pattern such
// as "*.skt" there would only be taken as the name to save.
void SplitInitialName(const std::string& initialName, wxString& folder, wxString& name) {
  const wxString full = wxString::FromUTF8(initialName);
  // Searches from the end: "models/a/part.skt" splits into "models/a" and "part.skt". Without a
  // slash the whole text is the name and the folder stays empty.
  const int slash = full.Find('/', true);
  folder = slash == wxNOT_FOUND ? wxString() : full.Left(static_cast<size_t>(slash));
  name = slash == wxNOT_FOUND ? full : full.Mid(static_cast<size_t>(slash) + 1);
  if (name.find_first_of("*?") != wxString::npos) name.clear();
}

// The dialog's gauge runs over 0 .. kProgressRange - 1: the end value itself
// would turn Cancel into a Close button waiting for the user.
constexpr int kProgressRange = 1000;
// The dialog repaints and handles its events at most this often.
constexpr std::chrono::milliseconds kProgressUpdateInterval{50};

}  // namespace

WxFramework::WxFramework() = default;

WxFramework::~WxFramework() = default;

// Looked up anew for each dialog, so a top window that appears or changes later is picked up. The
// result is null when there is neither a set parent nor an application, or no top window yet.
wxWindow* WxFramework::DialogParent() const {
  return parent_ != nullptr ? parent_ : (wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr);
}

void WxFramework::ShowMessage(std::string_view text) {
  ShowMessageBox(text, kApplicationTitle, wxICON_ERROR);
}

void WxFramework::ShowWarning(std::string_view text) {
  ShowMessageBox(text, kApplicationTitle, wxICON_WARNING);
}

void WxFramework::ShowError(std::string_view text, std::string_view caption) {
  ShowMessageBox(text, caption, wxICON_ERROR);
}

// The common end of the message calls. A hook receives the text alone; caption and icon are
// dropped, so a hook cannot tell a warning from an error.
void WxFramework::ShowMessageBox(std::string_view text, std::string_view caption, long icon) {
  const std::string message(text);
  if (messageHook_) {
    messageHook_(message);
    return;
  }
  wxMessageDialog dialog(DialogParent(), wxString::FromUTF8(message),
                         wxString::FromUTF8(std::string(caption)), wxOK | icon);
  dialog.ShowModal();
}

bool WxFramework::AskYesNo(std::string_view text) {
  const std::string question(text);
  if (questionHook_) return questionHook_(question);
  wxMessageDialog dialog(DialogParent(), wxString::FromUTF8(question), kApplicationTitle,
                         wxYES_NO | wxICON_QUESTION);
  // Any result other than Yes counts as No.
  return dialog.ShowModal() == wxID_YES;
}

// Answers from the hook and from the real dialog both pass through ChosenPath, so a test's answer
// is treated like a user's. An empty answer means cancelled and skips that step.
std::optional<std::string> WxFramework::ChooseFile(const FileDialogRequest& request) {
  const std::string wildcard = ToWildcard(request.Filter);
  const std::optional<FileDialogAnswer> answer =
      fileDialogHook_ ? fileDialogHook_(request, wildcard) : RunFileDialog(request, wildcard);
  if (!answer) return std::nullopt;
  return ChosenPath(answer->Path, request.Filter, answer->FilterIndex, request.Save);
}

std::optional<FileDialogAnswer> WxFramework::RunFileDialog(const FileDialogRequest& request,
                                                           const std::string& wildcard) {
  // The | binds tighter than the ?:, so the must-exist flag applies to opening only.
  long style = request.Save ? wxFD_SAVE : wxFD_OPEN | wxFD_FILE_MUST_EXIST;
  if (request.Save && request.OverwritePrompt) style |= wxFD_OVERWRITE_PROMPT;
  wxString folder;
  wxString name;
  SplitInitialName(request.InitialName, folder, name);
  wxFileDialog dialog(DialogParent(), request.Save ? "Save As" : "Open", folder, name,
                      wxString::FromUTF8(wildcard), style);
  if (dialog.ShowModal() != wxID_OK) return std::nullopt;
  return FileDialogAnswer{dialog.GetPath().utf8_string(), dialog.GetFilterIndex()};
}

SaveAnswer WxFramework::AskSaveChanges(std::string_view documentName) {
  const std::string question = "Save changes to " + std::string(documentName) + "?";
  if (saveQuestionHook_) return saveQuestionHook_(question);
  wxMessageDialog dialog(DialogParent(), wxString::FromUTF8(question), kApplicationTitle,
                         wxYES_NO | wxCANCEL | wxICON_WARNING);
  // Only the labels change; the buttons still return wxID_YES and wxID_NO, which the switch relies
  // on.
  dialog.SetYesNoLabels("Save", "Don't Save");
  switch (dialog.ShowModal()) {
    case wxID_YES:
      return SaveAnswer::Save;
    case wxID_NO:
      return SaveAnswer::DontSave;
    default:
      return SaveAnswer::Cancel;
  }
}

void WxFramework::Diagnostic(std::string_view text) {
  // Written by length, since a string_view need not end in a zero. No newline is added; the caller
  // supplies it.
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void WxFramework::ShowStatus(std::string_view text) {
  // The cast gives null for a missing top window or one that is not a frame. The text is then
  // dropped silently, as it is for a frame without a status bar.
  auto* frame = wxTheApp != nullptr ? dynamic_cast<wxFrame*>(wxTheApp->GetTopWindow()) : nullptr;
  if (frame != nullptr && frame->GetStatusBar() != nullptr)
    frame->SetStatusText(wxString::FromUTF8(std::string(text)), 0);
}

// One run of long work; its dialog appears at the first report after the
// delay and is updated at most every update interval.
class WxFramework::ProgressRun : public Interrupter {
 public:
  ProgressRun(WxFramework& framework, std::string_view title)
      : framework_(framework), title_(title), start_(Clock::now()) {
    // From here until the destructor, StartProgress returns interrupters that forward to this run.
    framework_.progressRun_ = this;
  }
  // The framework holds this object's address, and a copy's destructor would unregister the run
  // while the original still works.
  ProgressRun(const ProgressRun&) = delete;
  ProgressRun& operator=(const ProgressRun&) = delete;
  // The dialog goes too, which gives the other windows their input back.
  ~ProgressRun() override { framework_.progressRun_ = nullptr; }

  // Called by the work itself. Reports before the delay or within the update interval return
  // early, so frequent calls cost little more than a clock reading.
  void Progress(double fraction) override {
    if (cancelled_) return;
    const Clock::time_point now = Clock::now();
    if (!dialog_) {
      if (now - start_ < framework_.progressDelay_) return;
      // Goes on to the update below, so a new dialog shows the current fraction at once.
      ShowDialog();
    } else if (now - updated_ < kProgressUpdateInterval) {
      return;
    }
    updated_ = now;
    // 0.5 becomes 500; 1.0 would become 1000 and is held at 999.
    const int value = std::clamp(static_cast<int>(fraction * kProgressRange), 0, kProgressRange - 1);
    // Update also runs the dialog's events, Cancel among them.
    if (!dialog_->Update(value)) cancelled_ = true;
  }

  // Only reads the flag, which Progress sets. Work that polls this without ever reporting would
  // not notice the Cancel button.
  bool Cancelled() override { return cancelled_; }

 private:
  using Clock = std::chrono::steady_clock;

  void ShowDialog() {
    dialog_ = std::make_unique<wxProgressDialog>(kApplicationTitle, wxString::FromUTF8(title_ + "..."),
                                                 kProgressRange, framework_.DialogParent(),
                                                 wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_ELAPSED_TIME);
    // Runs inside the report that made the dialog, before its first Update.
    if (framework_.progressHook_) framework_.progressHook_(*dialog_);
  }

  WxFramework& framework_;
  // An own copy, because the dialog may be built long after the caller's string_view has gone.
  const std::string title_;
  const Clock::time_point start_;
  // Has no meaning until the dialog exists; Progress reads it only then.
  Clock::time_point updated_;
  // Once true it stays true for the rest of the run.
  bool cancelled_ = false;
  std::unique_ptr<wxProgressDialog> dialog_;
};

namespace {

// Work started during a run reports to that run.
class NestedProgress : public Interrupter {
 public:
  // Holds a reference only, so the outer run must outlive it. Its end leaves progressRun_ alone,
  // and later work still joins the outer run.
  explicit NestedProgress(Interrupter& outer) : outer_(outer) {}
  void Progress(double fraction) override { outer_.Progress(fraction); }
  bool Cancelled() override { return outer_.Cancelled(); }

 private:
  Interrupter& outer_;
};

}  // namespace

// For nested work the title is ignored and the outer dialog keeps its own. Otherwise the listener
// runs before the ProgressRun is made, so the time it takes does not count towards the delay.
std::unique_ptr<Interrupter> WxFramework::StartProgress(std::string_view title) {
  if (progressRun_ != nullptr) return std::make_unique<NestedProgress>(*progressRun_);
  if (longWorkListener_) longWorkListener_();
  return std::make_unique<ProgressRun>(*this, title);
}

}  // namespace brisel
