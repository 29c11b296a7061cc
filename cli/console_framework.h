#pragma once

#include <cstdio>
#include <string>

#include "core/framework.h"

namespace brisel::cli {

// Headless framework: messages and diagnostics go to standard error (standard
// output stays free for data); there is nobody to answer a file dialog.
class ConsoleFramework : public Framework {
 public:
  void ShowMessage(std::string_view text) override {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
  }
  std::optional<std::string> ChooseFile(const FileDialogRequest&) override { return std::nullopt; }
  void Diagnostic(std::string_view text) override {
    std::fprintf(stderr, "%.*s", static_cast<int>(text.size()), text.data());
  }
};

}  // namespace brisel::cli
