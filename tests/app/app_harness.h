#pragma once

#include <gtest/gtest.h>
#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <array>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/wx_framework.h"
#include "core/scene_records.h"

namespace brisel {

class CChildFrame;
class CFolvenrixApp;
class CMainFrame;
class ViewCanvas;
class Scene;

namespace testing {

// Starts the real application once per test process (splash, main window,
// a new document, as the program does), with its profile and its state
// (autosaves) in a fresh folder. `beforeInit` is given the application
// before it starts (at the first call only). Null when there is no display
// to start it on.
CFolvenrixApp* StartApplication(const std::function<void(CFolvenrixApp&)>& beforeInit = {});
// The application's file dialogs take the paths of answers in turn, and are
// cancelled once none is left.
void AnswerFileDialogsFrom(CFolvenrixApp& app, std::deque<std::string>& answers);
// True once StartApplication has been called in this process.
bool ApplicationStartTried();
// The folder StartApplication gives the application as $XDG_STATE_HOME.
std::filesystem::path ApplicationStateHome();

// Runs what the event loop would: toolkit events, queued calls, idle work
// (deferred window destruction among it).
void ProcessEvents();
// Runs the event loop until the condition holds or a few seconds have gone;
// false when it never held.
bool WaitFor(const std::function<bool()>& condition);

// The application with exactly one new, empty document window, whatever
// earlier tests left open.
CChildFrame* FreshDocumentWindow(CFolvenrixApp& app);

// A test of the running program with one new, empty document window: every
// message the program shows is kept in `messages`, file dialogs are answered
// as if cancelled, and every question whether to save changes is kept in
// `questions` and answered with `saveAnswer`. Skipped when there is no
// display; a derived SetUp goes on only when Started().
class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  bool Started() const { return child != nullptr; }
  Scene& TheScene();

  CFolvenrixApp* app = nullptr;
  CMainFrame* frame = nullptr;
  CChildFrame* child = nullptr;
  std::vector<std::string> messages;
  std::vector<std::string> questions;
  SaveAnswer saveAnswer = SaveAnswer::DontSave;  // closing as it always went
};

// Real pointer and keyboard input goes to whatever window lies under the one
// pointer of the display, so a test that makes it must not share the display
// with other test processes. This runs the current test once more in a child
// process on an X server of its own and fails unless it passes there; true
// when it did. False in that child, and when no X server can be started:
// the test then runs in this process.
bool RerunOnPrivateDisplay();

// Mouse events handed straight to the window's handlers, without the X
// server: a left press at the first point, a move with the button held to
// every point, and the release at the last one when asked.
void SendLeftDrag(wxWindow& window, const std::vector<wxPoint>& points, bool release);

using Rgb = std::array<int, 3>;

// A pixel in a shade of the colour: lit and shaded surface keeps the colour's
// channel proportions; the background, the red sketch line and highlights don't.
bool ShadeOf(const Rgb& pixel, const Color4& color);

// One frame as the view drew it, x from the left, y from the top.
struct FrameImage {
  int Width = 0;
  int Height = 0;
  std::vector<unsigned char> Pixels;  // RGB rows, bottom row first

  bool Empty() const { return Pixels.empty(); }
  Rgb Pixel(int x, int y) const;
  int Count(const std::function<bool(const Rgb&)>& test) const;
};

// Records every frame a canvas draws: how many, when, and the pixels of the
// last one, read back from the buffer the view drew into.
class FrameRecorder {
 public:
  using Clock = std::chrono::steady_clock;

  explicit FrameRecorder(ViewCanvas& canvas);
  ~FrameRecorder();
  FrameRecorder(const FrameRecorder&) = delete;
  FrameRecorder& operator=(const FrameRecorder&) = delete;

  int Frames() const { return frames_; }
  const FrameImage& Last() const { return last_; }
  Clock::time_point LastTime() const { return lastTime_; }
  // Told at each frame, before it is read back.
  void SetListener(std::function<void()> listener) { listener_ = std::move(listener); }
  // Runs the event loop until the canvas has drawn a new frame; false
  // when none came.
  bool WaitForFrame();

 private:
  wxWeakRef<ViewCanvas> canvas_;
  int frames_ = 0;
  Clock::time_point lastTime_;
  FrameImage last_;
  std::function<void()> listener_;
};

// Real pointer and keyboard input through the X server (its test
// extension), as a person's mouse and keyboard make it, at client positions
// of a window. Each call but Sweep returns once the window has handled what
// it sent (or after a few seconds, when it never comes).
class Pointer {
 public:
  explicit Pointer(wxWindow& window);
  ~Pointer();
  Pointer(const Pointer&) = delete;
  Pointer& operator=(const Pointer&) = delete;

  void MoveTo(wxPoint at);
  // Moves through the points in one burst, as a quick hand does: the program
  // sees the motions only after the last one has reached the server.
  void Sweep(const std::vector<wxPoint>& path);
  void Press(int button = wxMOUSE_BTN_LEFT);
  void Release(int button = wxMOUSE_BTN_LEFT);
  // Press at the first point, move through the others, release at the last.
  void Drag(const std::vector<wxPoint>& path, int button = wxMOUSE_BTN_LEFT);
  void Click(wxPoint at, int button = wxMOUSE_BTN_LEFT);
  // Types the text; the window must have the keyboard focus.
  void Type(const char* text);

 private:
  void SeenMouse(wxMouseEvent& event);
  void SeenKey(wxKeyEvent& event);
  void Seen(wxEvent& event);
  // Runs the event loop until the window has seen one more event of the type.
  void Await(wxEventType type, int before);
  int SeenCount(wxEventType type) const;

  wxWeakRef<wxWindow> window_;
  std::map<wxEventType, int> seen_;  // events of each type the window has seen
  wxUIActionSimulator simulator_;
};

}  // namespace testing
}  // namespace brisel
