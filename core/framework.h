#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/interrupter.h"
#include "core/notices.h"

namespace brisel {

// What a standard file dialog is asked to show.
struct FileDialogRequest {
  bool Save = false;
  std::string InitialName;
  // "label| pattern|label| pattern||"; a saved name typed without extension
  // takes the extension of the chosen filter (see core/file_filter.h).
  std::string Filter;
  bool OverwritePrompt = true;
  bool HideReadOnly = true;

  bool operator==(const FileDialogRequest&) const = default;
};

// The services of the windowing framework that operations need: telling the
// user something, letting the user choose a file and showing the progress of
// long work (StartProgress; whether and when a progress display appears is
// the framework's choice). The desktop program implements it with real
// dialogs, tests and the CLI with scripted answers.
class Framework : public ProgressSource {
 public:
  virtual ~Framework() = default;
  // A modal message box with an OK button.
  virtual void ShowMessage(std::string_view text) = 0;
  // A message box with the warning icon, for input to be mended.
  virtual void ShowWarning(std::string_view text) { ShowMessage(text); }
  // A message box with the error icon under a caption of its own rather than
  // the program's name.
  virtual void ShowError(std::string_view text, std::string_view /*caption*/) { ShowMessage(text); }
  // A file dialog; none when the user cancels.
  virtual std::optional<std::string> ChooseFile(const FileDialogRequest& request) = 0;
  // Text the user does not see (counts, polygonizer errors).
  virtual void Diagnostic(std::string_view text) = 0;
  // A line in the main window's status bar; shells without one keep the log line.
  virtual void ShowStatus(std::string_view /*text*/) {}

  // Shows the notices in their order: messages as message boxes, status
  // lines as a log line and in the status bar, the rest as diagnostics.
  void Tell(Notices& notices);
};

}  // namespace brisel
