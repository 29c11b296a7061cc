#include "app/wx_framework.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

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

}  // namespace

void WxFramework::ShowMessage(std::string_view text) {
  const std::string message(text);
  if (messageHook_) {
    messageHook_(message);
    return;
  }
  wxWindow* parent =
      parent_ != nullptr ? parent_ : (wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr);
  wxMessageDialog dialog(parent, wxString::FromUTF8(message), kApplicationTitle, wxOK | wxICON_ERROR);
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
  wxWindow* parent =
      parent_ != nullptr ? parent_ : (wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr);
  wxFileDialog dialog(parent, request.Save ? "Save As" : "Open", folder, name, wxString::FromUTF8(wildcard),
                      style);
  if (dialog.ShowModal() != wxID_OK) return std::nullopt;
  return FileDialogAnswer{dialog.GetPath().utf8_string(), dialog.GetFilterIndex()};
}

void WxFramework::Diagnostic(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace brisel
