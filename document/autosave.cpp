/*
 * Keeps one recovery copy of the scene on disk for the running program, guarded by a lock file.
 * The constructor claims a free name, then Update writes, keeps or removes the scene file by
 * comparing the history's generation with written_, and Adopt moves a recovered file into the same
 * place. A value in written_ means this object put a file at scenePath_, and removal does nothing
 * without one. Finish drops the scene file before its lock, so the file is guarded until it is
 * gone.
 */
#include "document/autosave.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>
#include <system_error>

#include "core/skeleton_text.h"
#include "document/autosave_recovery.h"

namespace brisel {
namespace {

constexpr std::chrono::seconds kLongestInterval = std::chrono::hours(24);
// Leftovers of programs gone with this one's number that a new name steps past.
constexpr int kNamesPerNumber = 16;

std::filesystem::path AbsoluteOrEmpty(const char* path) {
  if (path == nullptr) return {};
  std::filesystem::path candidate(path);
  return candidate.is_absolute() ? candidate : std::filesystem::path();
}

// Every missing folder on the way is made private to the user.
bool MakePrivateFolder(const std::filesystem::path& folder) {
  // AutosaveFolder answers with an empty path when neither variable is absolute; the Autosave then
  // stays inactive.
  if (folder.empty()) return false;
  std::filesystem::path partial;
  for (const std::filesystem::path& part : folder) {
    partial /= part;
    // A folder that is already there keeps its mode. EEXIST also comes back for a plain file of
    // that name, which is why the whole path is tested as a directory at the end.
    if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  std::error_code error;
  return std::filesystem::is_directory(folder, error);
}

// The first name has no suffix: pid 4711 gives autosave-4711, then autosave-4711-2 and so on.
std::string StemOf(long pid, int name) {
  std::string stem = "autosave-";
  stem += std::to_string(pid);
  if (name > 1) {
    stem += '-';
    stem += std::to_string(name);
  }
  return stem;
}

}  // namespace

std::filesystem::path AutosaveFolder(const char* stateHome, const char* home) {
  if (const std::filesystem::path state = AbsoluteOrEmpty(stateHome); !state.empty()) return state / "brisel";
  if (const std::filesystem::path user = AbsoluteOrEmpty(home); !user.empty())
    return user / ".local" / "state" / "brisel";
  return {};
}

std::chrono::seconds AutosaveInterval(long settingMinutes, const char* secondsOverride) {
  if (secondsOverride != nullptr) {
    const char* end = secondsOverride + std::strlen(secondsOverride);
    long seconds = 0;
    const auto [stop, error] = std::from_chars(secondsOverride, end, seconds);
    // The whole text must be a number: "90" gives 90 seconds and "0" turns autosave off, but
    // "90s", "" and "-5" fall through to the setting in minutes.
    if (error == std::errc() && stop == end && stop != secondsOverride && seconds >= 0)
      return std::min(std::chrono::seconds(seconds), kLongestInterval);
  }
  if (settingMinutes <= 0) return std::chrono::seconds(0);
  // Compared in minutes, before any conversion, so a huge setting cannot overflow the seconds;
  // 1440 or more becomes a day.
  if (settingMinutes >= std::chrono::duration_cast<std::chrono::minutes>(kLongestInterval).count())
    return kLongestInterval;
  return std::chrono::minutes(settingMinutes);
}

std::filesystem::path AutosaveLockPath(const std::filesystem::path& scenePath) {
  return std::filesystem::path(scenePath).replace_extension(".lock");
}

bool HoldsUnsavedWork(const Scene& scene, const SceneHistory& history) {
  return !scene.ObjectList.empty() && history.Modified();
}

Autosave::Autosave(const std::filesystem::path& folder, long pid) {
  if (!MakePrivateFolder(folder)) return;
  std::error_code error;
  for (int name = 1; name <= kNamesPerNumber; ++name) {
    const std::filesystem::path scene = folder / (StemOf(pid, name) + ".skt");
    if (std::filesystem::exists(scene, error)) continue;  // left behind: to be offered, not taken
    FileLock lock(AutosaveLockPath(scene));
    if (!lock.Held()) continue;
    scenePath_ = scene;
    lock_ = std::move(lock);
    return;
  }
}

AutosaveOutcome Autosave::Update(const Scene& scene, const SceneHistory& history) {
  if (!Active()) return AutosaveOutcome::Unchanged;
  // Tested before the generation, so that undoing back to the saved state removes the file instead
  // of writing a scene nobody needs recovered.
  if (!HoldsUnsavedWork(scene, history))
    return RemoveSceneFile() ? AutosaveOutcome::Removed : AutosaveOutcome::Unchanged;
  if (written_ == history.Generation()) return AutosaveOutcome::Unchanged;
  // The whole scene, as Save writes it, so a recovery brings back profiles
  // and parameters too.
  if (WriteSkeletonText(scenePath_.string(), scene, SkeletonTextDetail::WholeScene) != 0)
    return AutosaveOutcome::WriteFailed;
  // Set only after a successful write; after a failure the older value stays and the next call
  // tries again.
  written_ = history.Generation();
  return AutosaveOutcome::Written;
}

bool Autosave::Adopt(RecoverableScene& recovered, const SceneHistory& history) {
  if (!Active()) return false;
  std::error_code error;
  std::filesystem::rename(recovered.Path, scenePath_, error);
  if (error) return false;
  recovered.Lock.RemoveFile();
  // The next Update then writes only after a further change. The history must count the recovered
  // scene as modified, or that Update removes the file just adopted.
  written_ = history.Generation();
  return true;
}

void Autosave::Finish() {
  RemoveSceneFile();
  lock_.RemoveFile();
}

bool Autosave::RemoveSceneFile() {
  if (!written_) return false;
  written_.reset();
  std::error_code error;
  return std::filesystem::remove(scenePath_, error);
}

}  // namespace brisel
