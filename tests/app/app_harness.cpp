/*
 * Runs one instance of the application per test process and drives it, through events handed
 * straight to its windows or real input sent through the X server, and reads back the frames it
 * draws. StartApplication fills the shared State() once, and a global gtest environment closes the
 * application after the last test. No main loop is entered here: ProcessEvents does its work, and
 * the waits for windows, frames and input are built on it. A test with real input calls
 * RerunOnPrivateDisplay before it starts the application, so that the parent process need not open
 * a window at all.
 */
#include "app_harness.h"

#include <GL/gl.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/debug.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/cfolvenrix_app.h"
#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/view_canvas.h"
#include "child_process.h"
#include "x_input.h"

namespace brisel::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Its presence marks a process as the child started by RerunOnPrivateDisplay; the value is not
// read.
constexpr char kPrivateDisplayVariable[] = "BRISEL_PRIVATE_DISPLAY";
constexpr std::chrono::seconds kServerStartLimit{20};
constexpr std::chrono::minutes kChildRunLimit{10};

// Tried stays true after a failed start while App stays null, so a failure is remembered and not
// repeated by the next test.
struct Started {
  bool Tried = false;
  CFolvenrixApp* App = nullptr;
  std::filesystem::path ConfigHome;
};

// Built at first use, so it does not depend on the order of static initialisation.
Started& State() {
  static Started started;
  return started;
}

// The process id keeps test processes that run side by side out of each other's folders.
std::filesystem::path ApplicationConfigHome() {
  return std::filesystem::temp_directory_path() / ("brisel_app_tests_" + std::to_string(::getpid()));
}

// Shuts the application down after the last test, as leaving the main loop would.
class ApplicationEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    Started& started = State();
    if (started.App == nullptr) return;
    if (CMainFrame* frame = started.App->MainFrame()) frame->Close(true);
    // Lets the deferred destruction of the windows finish while the application object still
    // exists.
    ProcessEvents();
    started.App->OnExit();
    // Undoes wxEntryStart and deletes the application object, so App must not be used after it.
    wxEntryCleanup();
    started.App = nullptr;
    // Comes last, so that files written while closing are removed as well.
    std::filesystem::remove_all(started.ConfigHome);
  }
};

// Registered during static initialisation, before the tests run; gtest takes ownership. The
// variable exists just to make the call.
[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

// A failed toolkit assertion fails the test instead of opening a dialog.
void FailOnAssert(const wxString& file, int line, const wxString& function, const wxString& condition,
                  const wxString& message) {
  ADD_FAILURE_AT(file.utf8_str(), line)
      << function.utf8_string() << ": " << condition.utf8_string() << " " << message.utf8_string();
}

// Reads fd until end of file, the stop text, or the deadline; false on the deadline.
bool ReadUntil(int fd, std::string& text, Clock::time_point deadline, const char* stop = nullptr) {
  char buffer[4096];
  for (;;) {
    // Searches all the text so far, so a stop text split over two reads is still found.
    if (stop != nullptr && text.find(stop) != std::string::npos) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd ready{fd, POLLIN, 0};
    // Waits at most one second at a time; a timeout or an interrupted poll goes back to the
    // deadline check.
    if (poll(&ready, 1, static_cast<int>(std::min<long long>(left, 1000))) <= 0) continue;
    const ssize_t got = read(fd, buffer, sizeof buffer);
    // End of file is success when everything was wanted, but failure when the stop text never
    // came.
    if (got == 0) return stop == nullptr;
    if (got > 0) text.append(buffer, static_cast<std::size_t>(got));
  }
}

// An Xvfb server on a display number it picks itself.
class PrivateServer {
 public:
  PrivateServer() {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return;
    const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // With -displayfd, Xvfb picks a free display and writes its number and a newline to that
    // descriptor once it is ready.
    pid_ = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                 ChildEnvironment({"DISPLAY", kPrivateDisplayVariable}), quiet, ready[1]);
    close(quiet);
    // With this copy of the write end closed, a server that dies early shows up as end of file
    // instead of using up the time limit.
    close(ready[1]);
    std::string number;
    // Reading "57" and a newline gives ":57". Without the newline the number may be incomplete, so
    // the display stays empty.
    if (pid_ > 0 && ReadUntil(ready[0], number, Clock::now() + kServerStartLimit, "\n"))
      display_.append(":").append(number, 0, number.find('\n'));
    close(ready[0]);
  }
  ~PrivateServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    Reap(pid_);
  }
  PrivateServer(const PrivateServer&) = delete;
  PrivateServer& operator=(const PrivateServer&) = delete;

  // Empty when the server did not come up.
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace

bool RerunOnPrivateDisplay() {
  // The child runs the same test body and gets here too; this check stops it from starting a child
  // of its own.
  if (std::getenv(kPrivateDisplayVariable) != nullptr) return false;
  // Lives until this function returns, so the display outlasts the child that uses it.
  const PrivateServer server;
  if (server.Display().empty()) return false;

  const ::testing::TestInfo& test = *::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = std::string(test.test_suite_name()) + "." + test.name();
  const std::vector<std::string> environment =
      ChildEnvironment({"DISPLAY", kPrivateDisplayVariable},
                       {"DISPLAY=" + server.Display(), std::string(kPrivateDisplayVariable) + "=1"});
  int output[2];
  if (pipe2(output, O_CLOEXEC) != 0) return false;
  // Starts this same test binary again, with a filter that matches the current test.
  const pid_t child =
      Spawn({std::filesystem::read_symlink("/proc/self/exe").string(), "--gtest_filter=" + name}, environment,
            output[1], -1);
  // ReadUntil has no stop text here and waits for end of file, which cannot come while this
  // process holds a write end open.
  close(output[1]);
  std::string text;
  const bool finished = child > 0 && ReadUntil(output[0], text, Clock::now() + kChildRunLimit);
  close(output[0]);
  // Killed before Reap, which would otherwise wait for a child that may never end.
  if (child > 0 && !finished) kill(child, SIGKILL);
  // For a child that never started, -1 fails the WIFEXITED check below, since its low seven bits
  // are not zero.
  const int status = child > 0 ? Reap(child) : -1;

  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
  EXPECT_TRUE(finished) << name << " did not finish on display " << server.Display();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << name << " failed on display " << server.Display();
  // Exit status 0 is not enough: a skipped test, or a filter that matches nothing, also ends with
  // 0 but reports no passed test.
  EXPECT_NE(text.find("[  PASSED  ] 1 test."), std::string::npos) << name << " did not run on its display";
  // True even when the child failed: the failures are already recorded, and the caller must not
  // run the body here as well.
  return true;
}

std::filesystem::path ApplicationStateHome() { return ApplicationConfigHome() / "state"; }

bool ApplicationStartTried() { return State().Tried; }

void AnswerFileDialogsFrom(CFolvenrixApp& app, std::deque<std::string>& answers) {
  // Holds the deque by reference, so it must outlive the hook, and a test may add answers later.
  // An empty optional means cancelled.
  app.Services().SetFileDialogHook([&answers](const FileDialogRequest&, const std::string&) {
    std::optional<FileDialogAnswer> answer;
    if (!answers.empty()) {
      answer = FileDialogAnswer{answers.front(), 0};
      answers.pop_front();
    }
    return answer;
  });
}

CFolvenrixApp* StartApplication(const std::function<void(CFolvenrixApp&)>& beforeInit) {
  Started& started = State();
  if (started.Tried) return started.App;
  started.Tried = true;
  started.ConfigHome = ApplicationConfigHome();
  // The state folder lies inside the configuration folder, so this creates both. The variables are
  // set before the application exists, so it cannot pick up the user's own folders.
  std::filesystem::create_directories(ApplicationStateHome());
  ::setenv("XDG_CONFIG_HOME", started.ConfigHome.c_str(), 1);
  ::setenv("XDG_STATE_HOME", ApplicationStateHome().c_str(), 1);

  wxSetAssertHandler(FailOnAssert);
  auto* app = new CFolvenrixApp;
  // Must come before wxEntryStart, which makes an application object of its own when it finds
  // none.
  wxApp::SetInstance(app);
  int argc = 1;
  char name[] = "brisel";
  char* argv[] = {name, nullptr};
  if (!wxEntryStart(argc, argv)) return nullptr;  // no display
  if (beforeInit) beforeInit(*app);
  if (!app->CallOnInit()) return nullptr;
  ProcessEvents();
  started.App = app;
  return app;
}

void ProcessEvents() {
  // Handling one event can queue others or leave idle work, so several rounds are run. Yield(true)
  // returns quietly when a yield is already under way.
  for (int round = 0; round < 5; ++round) {
    wxTheApp->Yield(true);
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
  }
}

bool WaitFor(const std::function<bool()>& condition) {
  // Sleeps for at most 400 times 5 ms, two seconds, plus the time the events take. The condition
  // is called repeatedly, so it must bear being asked again.
  for (int round = 0; round < 400 && !condition(); ++round) {
    ProcessEvents();
    if (!condition()) wxMilliSleep(5);
  }
  return condition();
}

CChildFrame* FreshDocumentWindow(CFolvenrixApp& app) {
  app.Documents()->CloseAllDocuments();
  // Finishes off the closed windows before the new one is made.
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

void DesktopTest::SetUp() {
  app = StartApplication();
  if (app == nullptr) GTEST_SKIP() << "no display to start the desktop program on";
  // The hooks go in before FreshDocumentWindow, because closing an earlier test's documents can
  // already raise messages and save questions.
  app->Services().SetMessageHook([this](const std::string& text) { messages.push_back(text); });
  // Drops a hook left by an earlier test, whose answers may be gone.
  app->Services().SetFileDialogHook(nullptr);
  app->Services().SetSaveQuestionHook([this](const std::string& question) {
    questions.push_back(question);
    return saveAnswer;
  });
  frame = app->MainFrame();
  ASSERT_NE(frame, nullptr);
  CChildFrame* window = FreshDocumentWindow(*app);
  ASSERT_NE(window, nullptr);
  // Set last, so Started() is true only after the whole setup has succeeded.
  child = window;
}

void DesktopTest::TearDown() {
  if (app == nullptr) return;
  // These hooks capture this fixture, which is destroyed while the application lives on.
  app->Services().SetMessageHook(nullptr);
  app->Services().SetSaveQuestionHook(nullptr);
}

Scene& DesktopTest::TheScene() { return app->GetScene(); }

void SendLeftDrag(wxWindow& window, const std::vector<wxPoint>& points, bool release) {
  const auto send = [&window](wxEventType type, wxPoint at, bool leftDown) {
    wxMouseEvent event(type);
    event.SetPosition(at);
    event.m_leftDown = leftDown;
    event.SetEventObject(&window);
    window.GetEventHandler()->ProcessEvent(event);
  };
  // The points must not be empty. For A and B with release, the window gets down at A, motion at
  // A, motion at B and up at B.
  send(wxEVT_LEFT_DOWN, points.front(), true);
  for (const wxPoint& point : points) send(wxEVT_MOTION, point, true);
  if (release) send(wxEVT_LEFT_UP, points.back(), false);
  ProcessEvents();
}

bool ShadeOf(const Rgb& pixel, const Color4& color) {
  const int brightest = std::max({pixel[0], pixel[1], pixel[2]});
  const float top = std::max({color[0], color[1], color[2]});
  // Dark pixels have too few levels for their proportions to mean much; this also keeps zero out
  // of the division below.
  if (brightest < 40) return false;
  for (int c = 0; c < 3; ++c) {
    // For colour (1, 0.5, 0), pixel (120, 66, 6) has shares 1, 0.55 and 0.05 and matches; grey
    // (200, 200, 200) is off by 0.5 in green and does not.
    const double share = static_cast<double>(pixel[c]) / brightest;
    if (std::abs(share - static_cast<double>(color[c] / top)) > 0.15) return false;
  }
  return true;
}

Rgb FrameImage::Pixel(int x, int y) const {
  // Flips y, as the bottom row is stored first: in a 10 by 100 image, x 2 and y 0 start at 3 * (99
  // * 10 + 2) = 2976. Both must lie inside the image.
  const std::size_t at = 3 * (static_cast<std::size_t>(Height - 1 - y) * static_cast<std::size_t>(Width) +
                              static_cast<std::size_t>(x));
  return {Pixels[at], Pixels[at + 1], Pixels[at + 2]};
}

int FrameImage::Count(const std::function<bool(const Rgb&)>& test) const {
  int count = 0;
  for (int y = 0; y < Height; ++y) {
    for (int x = 0; x < Width; ++x) count += test(Pixel(x, y)) ? 1 : 0;
  }
  return count;
}

FrameRecorder::FrameRecorder(ViewCanvas& canvas) : canvas_(&canvas) {
  canvas.SetFrameListener([this] {
    ++frames_;
    lastTime_ = Clock::now();
    if (listener_) listener_();
    const wxSize size = canvas_->GetClientSize();
    last_.Width = size.GetWidth();
    last_.Height = size.GetHeight();
    last_.Pixels.assign(3 * static_cast<std::size_t>(last_.Width) * static_cast<std::size_t>(last_.Height),
                        0);
    // The default alignment of 4 pads rows: 5 pixels take 15 bytes but would be written as 16,
    // past the end of the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The back buffer is undefined after a swap, so the canvas has to call the listener before
    // swapping.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, last_.Width, last_.Height, GL_RGB, GL_UNSIGNED_BYTE, last_.Pixels.data());
  });
}

FrameRecorder::~FrameRecorder() {
  // The weak reference is null once the canvas is destroyed; a living canvas must drop the
  // listener, which captures this recorder.
  if (canvas_) canvas_->SetFrameListener(nullptr);
}

bool FrameRecorder::WaitForFrame() {
  // Frames drawn before the call do not count.
  const int before = frames_;
  for (int round = 0; round < 200 && frames_ == before; ++round) {
    ProcessEvents();
    if (frames_ == before) wxMilliSleep(5);
  }
  return frames_ != before;
}

namespace {

bool XReady() { return X().Ready() && wxGetX11Display() != nullptr; }

}  // namespace

// The mouse events a Pointer waits for; and the character events.
const std::array<wxEventTypeTag<wxMouseEvent>, 5>& PointerMouseEvents() {
  // The toolkit assigns event type numbers at run time, so the array is built at first use, not
  // during static initialisation.
  static const std::array<wxEventTypeTag<wxMouseEvent>, 5> types{wxEVT_MOTION, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP,
                                                                 wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP};
  return types;
}
constexpr std::chrono::seconds kEventLimit{5};

Pointer::Pointer(wxWindow& window) : window_(&window) {
  for (const auto& type : PointerMouseEvents()) window.Bind(type, &Pointer::SeenMouse, this);
  window.Bind(wxEVT_CHAR, &Pointer::SeenKey, this);
}

Pointer::~Pointer() {
  if (!window_) return;
  for (const auto& type : PointerMouseEvents()) window_->Unbind(type, &Pointer::SeenMouse, this);
  window_->Unbind(wxEVT_CHAR, &Pointer::SeenKey, this);
}

void Pointer::SeenMouse(wxMouseEvent& event) { Seen(event); }

void Pointer::SeenKey(wxKeyEvent& event) { Seen(event); }

void Pointer::Seen(wxEvent& event) {
  ++seen_[event.GetEventType()];
  // Lets the event go on to the window's own handlers; the Pointer just counts it.
  event.Skip();
}

int Pointer::SeenCount(wxEventType type) const {
  const auto found = seen_.find(type);
  return found == seen_.end() ? 0 : found->second;
}

// The count must be taken before the input is sent, or an event handled in between would be
// missed. Running out of time is not reported here.
void Pointer::Await(wxEventType type, int before) {
  const Clock::time_point deadline = Clock::now() + kEventLimit;
  ProcessEvents();
  while (SeenCount(type) == before && Clock::now() < deadline) {
    wxMilliSleep(1);
    ProcessEvents();
  }
}

void Pointer::MoveTo(wxPoint at) {
  const int before = SeenCount(wxEVT_MOTION);
  Sweep({at});
  Await(wxEVT_MOTION, before);
}

void Pointer::Sweep(const std::vector<wxPoint>& path) {
  ASSERT_TRUE(XReady()) << "no XTest";
  ASSERT_TRUE(window_);
  for (const wxPoint& at : path) {
    const wxPoint screen = window_->ClientToScreen(at);
    X().Motion(wxGetX11Display(), -1, screen.x, screen.y, 0);
  }
  // Requests may wait in the client's buffer until flushed, so without this the server might not
  // see them yet.
  X().Flush(wxGetX11Display(), 0);
}

void Pointer::Press(int button) {
  ASSERT_TRUE(XReady()) << "no XTest";
  // Anything but the right button is awaited as the left one, so pass just these two; Release does
  // the same.
  const wxEventType type = button == wxMOUSE_BTN_RIGHT ? wxEVT_RIGHT_DOWN : wxEVT_LEFT_DOWN;
  const int before = SeenCount(type);
  X().Button(wxGetX11Display(), XButton(button), 1, 0);
  X().Flush(wxGetX11Display(), 0);
  Await(type, before);
}

void Pointer::Release(int button) {
  ASSERT_TRUE(XReady()) << "no XTest";
  const wxEventType type = button == wxMOUSE_BTN_RIGHT ? wxEVT_RIGHT_UP : wxEVT_LEFT_UP;
  const int before = SeenCount(type);
  X().Button(wxGetX11Display(), XButton(button), 0, 0);
  X().Flush(wxGetX11Display(), 0);
  Await(type, before);
}

// The path must not be empty. Each step waits for its event before the next is sent, unlike Sweep.
void Pointer::Drag(const std::vector<wxPoint>& path, int button) {
  MoveTo(path.front());
  Press(button);
  for (const wxPoint& at : path) MoveTo(at);
  Release(button);
}

void Pointer::Click(wxPoint at, int button) {
  Sweep({at});  // not every window asks for motion events; the press comes after it all the same
  Press(button);
  Release(button);
}

void Pointer::Type(const char* text) {
  for (const char* c = text; *c != '\0'; ++c) {
    const int before = SeenCount(wxEVT_CHAR);
    // Sends one byte at a time, so the text should be plain ASCII; a longer UTF-8 character would
    // be split.
    const char one[] = {*c, '\0'};
    simulator_.Text(one);
    Await(wxEVT_CHAR, before);
  }
}

}  // namespace brisel::testing
