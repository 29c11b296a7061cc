#pragma once

namespace brisel {

// The program's fixed texts, shared by start-up, frames and dialogs.
inline constexpr const char* kMainWindowTitle = "Brisel 1.0";
inline constexpr const char* kApplicationTitle = "Folvenrix";  // caption of message boxes, profile name
inline constexpr const char* kProfileKey = "Local AppWizard-Generated Applications";
// Window title, document name, new-file name, filter name, filter extension,
// registry type id and registry type name of the one document type.
inline constexpr const char* kDocumentTemplateString =
    "\nModel\nBrisel\nSkeleton file\n*.skt\nBrisel.Document\nBrisel Document";
inline constexpr const char* kSplashFailed = "Failed to create splash screen";

}  // namespace brisel
