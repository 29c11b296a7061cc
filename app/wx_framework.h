#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/framework.h"

class wxWindow;

namespace brisel {

// The user's answer to a file dialog: the path and the filter entry chosen.
struct FileDialogAnswer {
  std::string Path;
  int FilterIndex = 0;
};

// The desktop program's framework services: modal message boxes with the
// error icon and an OK button, the toolkit's file dialogs, diagnostics on
// standard error. Tests replace the modal parts by hooks.
class WxFramework : public Framework {
 public:
  using MessageHook = std::function<void(const std::string& text)>;
  // Gets the request and its toolkit wildcard; none = the user cancels.
  using FileDialogHook = std::function<std::optional<FileDialogAnswer>(const FileDialogRequest& request,
                                                                       const std::string& wildcard)>;

  void ShowMessage(std::string_view text) override;
  std::optional<std::string> ChooseFile(const FileDialogRequest& request) override;
  void Diagnostic(std::string_view text) override;

  // The window dialogs are modal to; the application's top window when unset.
  void SetDialogParent(wxWindow* parent) { parent_ = parent; }
  // With a hook set, no dialog is shown; the hook sees what would be.
  void SetMessageHook(MessageHook hook) { messageHook_ = std::move(hook); }
  void SetFileDialogHook(FileDialogHook hook) { fileDialogHook_ = std::move(hook); }

 private:
  std::optional<FileDialogAnswer> RunFileDialog(const FileDialogRequest& request,
                                                const std::string& wildcard);

  wxWindow* parent_ = nullptr;
  MessageHook messageHook_;
  FileDialogHook fileDialogHook_;
};

}  // namespace brisel
