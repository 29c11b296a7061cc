#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/framework.h"

namespace brisel::testing {

// A framework for tests: answers file dialogs from a script and records every
// message, dialog request and diagnostic.
class RecordingFramework : public Framework {
 public:
  std::vector<std::string> Messages;
  std::vector<FileDialogRequest> Dialogs;
  std::string Diagnostics;
  std::deque<std::optional<std::string>> FileAnswers;  // none = the user cancels

  void ShowMessage(std::string_view text) override { Messages.emplace_back(text); }
  std::optional<std::string> ChooseFile(const FileDialogRequest& request) override {
    Dialogs.push_back(request);
    if (FileAnswers.empty()) return std::nullopt;
    std::optional<std::string> answer = FileAnswers.front();
    FileAnswers.pop_front();
    return answer;
  }
  void Diagnostic(std::string_view text) override { Diagnostics += text; }
};

}  // namespace brisel::testing
