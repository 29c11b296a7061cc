#pragma once

#include <chrono>
#include <functional>
#include <memory>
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

// How the user answered "Save changes to NAME?".
enum class SaveAnswer { Save, DontSave, Cancel };

// The desktop program's framework services: modal message boxes with the
// error icon and an OK button, the toolkit's file dialogs, the question
// whether to save changes, Yes/No questions, diagnostics on standard error,
// and a progress dialog with Cancel for work that runs long. Tests replace
// the modal parts by hooks.
class WxFramework : public Framework {
 public:
  using MessageHook = std::function<void(const std::string& text)>;
  // Gets the request and its toolkit wildcard; none = the user cancels.
  using FileDialogHook = std::function<std::optional<FileDialogAnswer>(const FileDialogRequest& request,
                                                                       const std::string& wildcard)>;
  // Gets the question as the dialog would show it.
  using SaveQuestionHook = std::function<SaveAnswer(const std::string& question)>;
  // Told once the progress dialog is on the screen, with the dialog.
  using ProgressHook = std::function<void(wxWindow& dialog)>;
  // Gets the question; true answers Yes.
  using QuestionHook = std::function<bool(const std::string& text)>;

  // Work that ends sooner than this shows no progress dialog.
  static constexpr std::chrono::milliseconds kDefaultProgressDelay{500};

  WxFramework();
  ~WxFramework() override;

  void ShowMessage(std::string_view text) override;
  void ShowWarning(std::string_view text) override;
  void ShowError(std::string_view text, std::string_view caption) override;
  std::optional<std::string> ChooseFile(const FileDialogRequest& request) override;
  void Diagnostic(std::string_view text) override;
  // The first field of the top window's status bar.
  void ShowStatus(std::string_view text) override;
  // A modal question with Yes and No; true for Yes.
  bool AskYesNo(std::string_view text);

  // "Save changes to NAME?" with Save, Don't Save and Cancel; closing the
  // dialog otherwise is a Cancel.
  SaveAnswer AskSaveChanges(std::string_view documentName);

  // The interrupter's first report after the delay shows an
  // application-modal dialog with Cancel; from the Cancel on, the interrupter
  // is cancelled. The dialog goes with the interrupter. Work started while
  // an interrupter lives belongs to that run (and ends before it).
  std::unique_ptr<Interrupter> StartProgress(std::string_view title) override;
  // Told before each run of long work starts (not for work within a run).
  void SetLongWorkListener(std::function<void()> listener) { longWorkListener_ = std::move(listener); }

  // The window dialogs are modal to; the application's top window when unset.
  void SetDialogParent(wxWindow* parent) { parent_ = parent; }
  // With a hook set, no dialog is shown; the hook sees what would be.
  void SetMessageHook(MessageHook hook) { messageHook_ = std::move(hook); }
  void SetFileDialogHook(FileDialogHook hook) { fileDialogHook_ = std::move(hook); }
  void SetSaveQuestionHook(SaveQuestionHook hook) { saveQuestionHook_ = std::move(hook); }
  void SetQuestionHook(QuestionHook hook) { questionHook_ = std::move(hook); }
  // The progress dialog is shown all the same; the hook can press its buttons.
  void SetProgressHook(ProgressHook hook) { progressHook_ = std::move(hook); }
  void SetProgressDelay(std::chrono::milliseconds delay) { progressDelay_ = delay; }

 private:
  class ProgressRun;
  void ShowMessageBox(std::string_view text, std::string_view caption, long icon);

  std::optional<FileDialogAnswer> RunFileDialog(const FileDialogRequest& request,
                                                const std::string& wildcard);
  wxWindow* DialogParent() const;

  wxWindow* parent_ = nullptr;
  MessageHook messageHook_;
  FileDialogHook fileDialogHook_;
  SaveQuestionHook saveQuestionHook_;
  QuestionHook questionHook_;
  ProgressHook progressHook_;
  std::function<void()> longWorkListener_;
  std::chrono::milliseconds progressDelay_ = kDefaultProgressDelay;
  ProgressRun* progressRun_ = nullptr;  // the outermost run under way
};

}  // namespace brisel
