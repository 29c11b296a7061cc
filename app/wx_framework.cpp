#include "app/wx_framework.h"

#include <wx/app.h>
#include <wx/filedlg.h>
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

wxWindow* WxFramework::DialogParent() const {
  return parent_ != nullptr ? parent_ : (wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr);
}

void WxFramework::ShowMessage(std::string_view text) {
  const std::string message(text);
  if (messageHook_) {
    messageHook_(message);
    return;
  }
  wxMessageDialog dialog(DialogParent(), wxString::FromUTF8(message), kApplicationTitle, wxOK | wxICON_ERROR);
  dialog.ShowModal();
}

std::optional<std::string> WxFramework::ChooseFile(const FileDialogRequest& request) {
  const std::string wildcard = ToWildcard(request.Filter);
  const std::optional<FileDialogAnswer> answer =
      fileDialogHook_ ? fileDialogHook_(request, wildcard) : RunFileDialog(request, wildcard);
  if (!answer) return std::nullopt;
  return ChosenPath(answer->Path, request.Filter, answer->FilterIndex, request.Save);
}

std::optional<FileDialogAnswer> WxFramework::RunFileDialog(const FileDialogRequest& request,
                                                           const std::string& wildcard) {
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

void WxFramework::Diagnostic(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void WxFramework::BeginProgress(std::string_view title) {
  if (progressDepth_++ > 0) return;
  progressTitle_ = std::string(title);
  progressStart_ = Clock::now();
  progressCancelled_ = false;
}

bool WxFramework::Progress(double fraction) {
  if (progressDepth_ == 0) return true;
  if (progressCancelled_) return false;
  const Clock::time_point now = Clock::now();
  if (!progressDialog_) {
    if (now - progressStart_ < progressDelay_) return true;
    ShowProgressDialog();
  } else if (now - progressUpdated_ < kProgressUpdateInterval) {
    return true;
  }
  progressUpdated_ = now;
  const int value = std::clamp(static_cast<int>(fraction * kProgressRange), 0, kProgressRange - 1);
  // Update also runs the dialog's events, Cancel among them.
  if (!progressDialog_->Update(value)) progressCancelled_ = true;
  return !progressCancelled_;
}

void WxFramework::EndProgress() {
  if (progressDepth_ == 0 || --progressDepth_ > 0) return;
  progressDialog_.reset();  // gives the other windows their input back
}

void WxFramework::ShowProgressDialog() {
  progressDialog_ = std::make_unique<wxProgressDialog>(
      kApplicationTitle, wxString::FromUTF8(progressTitle_ + "..."), kProgressRange, DialogParent(),
      wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_ELAPSED_TIME);
  if (progressHook_) progressHook_(*progressDialog_);
}

}  // namespace brisel
