#include "app_harness.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/debug.h>
#include <wx/init.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/cfolvenrix_app.h"
#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/view_canvas.h"

namespace brisel::testing {
namespace {

struct Started {
  CFolvenrixApp* App = nullptr;
  std::filesystem::path ConfigHome;
};

Started& State() {
  static Started started;
  return started;
}

// Shuts the application down after the last test, as leaving the main loop would.
class ApplicationEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    Started& started = State();
    if (started.App == nullptr) return;
    if (CMainFrame* frame = started.App->MainFrame()) frame->Close(true);
    ProcessEvents();
    started.App->OnExit();
    wxEntryCleanup();
    started.App = nullptr;
    std::filesystem::remove_all(started.ConfigHome);
  }
};

[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

// A failed toolkit assertion fails the test instead of opening a dialog.
void FailOnAssert(const wxString& file, int line, const wxString& function, const wxString& condition,
                  const wxString& message) {
  ADD_FAILURE_AT(file.utf8_str(), line)
      << function.utf8_string() << ": " << condition.utf8_string() << " " << message.utf8_string();
}

}  // namespace

CFolvenrixApp* StartApplication() {
  static bool tried = false;
  Started& started = State();
  if (tried) return started.App;
  tried = true;
  started.ConfigHome =
      std::filesystem::temp_directory_path() / ("brisel_app_tests_" + std::to_string(::getpid()));
  std::filesystem::create_directories(started.ConfigHome);
  ::setenv("XDG_CONFIG_HOME", started.ConfigHome.c_str(), 1);

  wxSetAssertHandler(FailOnAssert);
  auto* app = new CFolvenrixApp;
  wxApp::SetInstance(app);
  int argc = 1;
  char name[] = "brisel";
  char* argv[] = {name, nullptr};
  if (!wxEntryStart(argc, argv)) return nullptr;  // no display
  if (!app->CallOnInit()) return nullptr;
  ProcessEvents();
  started.App = app;
  return app;
}

void ProcessEvents() {
  for (int round = 0; round < 5; ++round) {
    wxTheApp->Yield(true);
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
  }
}

CChildFrame* FreshDocumentWindow(CFolvenrixApp& app) {
  app.Documents()->CloseAllDocuments();
  ProcessEvents();
  app.Documents()->NewDocument();
  CChildFrame* child = app.MainFrame()->ActiveChildFrame();
  // The toolkit lays the new window out in its own time; input needs the final size.
  for (int round = 0; round < 200 && child != nullptr && child->Canvas().GetClientSize().GetHeight() < 100;
       ++round)
    ProcessEvents();
  ProcessEvents();
  return child;
}

}  // namespace brisel::testing
