// Autosave and recovery in the real program: the desktop program started
// in a process of its own, an outline sketched in it with real pointer
// input, the program killed outright once its autosave is there; then the
// program started again, which offers the scene and brings it back. Needs a
// display (Xvfb in CI).
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "app/cfolvenrix_app.h"
#include "app_harness.h"
#include "child_process.h"
#include "core/skeleton_text.h"
#include "document/autosave.h"
#include "support/local_time.h"
#include "support/temp_folder.h"
#include "x_input.h"

namespace brisel {
namespace {

using testing::LocalTime;

using ::testing::ElementsAre;
using Clock = std::chrono::steady_clock;

// Bounds for what the program does in its own time; never a measure of speed.
constexpr std::chrono::seconds kStartLimit{60};
constexpr std::chrono::seconds kAutosaveLimit{30};
constexpr int kStrokeAttempts = 3;

bool WaitFor(const std::function<bool()>& condition, std::chrono::seconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  while (!condition()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// The desktop program in a process of its own, killed when the test ends.
class Program {
 public:
  // Its profile in `configHome`, its autosaves under `stateHome`, one a second.
  Program(const std::filesystem::path& configHome, const std::filesystem::path& stateHome,
          const std::string& outputPath) {
    const int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    pid_ = testing::Spawn(
        {BRISEL_APP},
        testing::ChildEnvironment({"XDG_CONFIG_HOME", "XDG_STATE_HOME", "BRISEL_AUTOSAVE_SECONDS"},
                                  {"XDG_CONFIG_HOME=" + configHome.string(),
                                   "XDG_STATE_HOME=" + stateHome.string(), "BRISEL_AUTOSAVE_SECONDS=1"}),
        output);
    close(output);
  }
  ~Program() { Kill(); }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  pid_t Pid() const { return pid_; }
  // SIGKILL: no handler runs, nothing is cleaned up.
  int Kill() {
    if (pid_ <= 0) return -1;
    kill(pid_, SIGKILL);
    const int status = testing::Reap(pid_);
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_ = -1;
};

// An outline round the middle of the program's view: the main window
// starts at the screen's top left corner, 1024 pixels wide and 984 high.
std::vector<wxPoint> OutlineInTheView() {
  constexpr int kPoints = 48;
  std::vector<wxPoint> path;
  for (int k = 0; k < kPoints; ++k) {
    const double angle = 2.0 * std::numbers::pi * k / kPoints;
    path.emplace_back(static_cast<int>(std::lround(530 + 150 * std::cos(angle))),
                      static_cast<int>(std::lround(530 + 80 * std::sin(angle))));
  }
  return path;
}

std::string SceneText(const Scene& scene, const std::string& path) {
  EXPECT_EQ(WriteSkeletonText(path, scene, SkeletonTextDetail::WholeScene), 0);
  return testing::ReadFile(path);
}

std::filesystem::path AutosaveOf(const std::filesystem::path& folder, long pid) {
  return folder / ("autosave-" + std::to_string(pid) + ".skt");
}

// The application's hooks answer into a test's locals: they go with the test.
struct HooksOfTheTest {
  CFolvenrixApp& App;
  ~HooksOfTheTest() {
    App.Services().SetQuestionHook(nullptr);
    App.Services().SetMessageHook(nullptr);
  }
};

TEST(AutosaveRecoveryTest, AKilledProgramsSceneIsOfferedAndBroughtBack) {
  if (testing::RerunOnPrivateDisplay()) return;
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display to start the desktop program on";
  if (testing::ApplicationStartTried())
    GTEST_SKIP() << "the program started here already: run this test alone";
  const testing::TempFolder temp;
  const std::filesystem::path stateHome = testing::ApplicationStateHome();
  const std::filesystem::path folder = stateHome / "brisel";

  // The program, an outline sketched in its new document, its autosave.
  Program program(temp.Path() / "config", stateHome, temp.File("program.txt"));
  ASSERT_GT(program.Pid(), 0);
  const std::filesystem::path autosave = AutosaveOf(folder, program.Pid());
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(AutosaveLockPath(autosave)); }, kStartLimit))
      << testing::ReadFile(temp.File("program.txt"));
  testing::ScreenPointer pointer;
  ASSERT_TRUE(pointer.Ready()) << "no XTest";
  bool written = false;
  // The window may still be settling when the first outline comes.
  for (int attempt = 0; attempt < kStrokeAttempts && !written; ++attempt) {
    pointer.Drag(OutlineInTheView());
    written = WaitFor([&] { return std::filesystem::exists(autosave); }, kAutosaveLimit);
  }
  ASSERT_TRUE(written) << testing::ReadFile(temp.File("program.txt"));
  const int status = program.Kill();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  const std::string saved = testing::ReadFile(autosave.string());
  Scene savedScene;
  DocumentState savedDocument;
  ASSERT_EQ(ReadSkeletonText(autosave.string(), savedScene, savedDocument), 0);
  ASSERT_FALSE(savedScene.ObjectList.empty());
  const std::time_t when = LocalTime(2026, 12, 25, 14, 3);
  const timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, autosave.c_str(), times, 0), 0);

  // The program again: the offer, Yes, and the scene back as File Open reads it.
  std::vector<std::string> questions;
  std::vector<std::string> messages;
  CFolvenrixApp* app = testing::StartApplication([&](CFolvenrixApp& starting) {
    starting.Services().SetMessageHook([&](const std::string& text) { messages.push_back(text); });
    starting.Services().SetQuestionHook([&](const std::string& text) {
      questions.push_back(text);
      return true;
    });
  });
  ASSERT_NE(app, nullptr);
  const HooksOfTheTest hooks{*app};
  EXPECT_THAT(questions, ElementsAre("Recover the unsaved scene from 2026-12-25 14:03?"));
  for (const std::string& message : messages)
    EXPECT_THAT(message, ::testing::StartsWith("Polygonize algorithm"));
  const Scene& scene = app->GetScene();
  EXPECT_EQ(SceneText(scene, temp.File("recovered.skt")), saved);
  for (const ModelObject& object : scene.ObjectList) EXPECT_FALSE(object.Mesh.Vertices.empty());
  // Unsaved work still: the recovery is one step, and the scene is modified.
  EXPECT_EQ(app->Documents()->History().UndoCount(), 1u);
  EXPECT_TRUE(app->Documents()->History().Modified());
  // It is this program's autosave now, and no other's.
  EXPECT_FALSE(std::filesystem::exists(autosave));
  EXPECT_EQ(testing::ReadFile(AutosaveOf(folder, getpid()).string()), saved);
}

}  // namespace
}  // namespace brisel
