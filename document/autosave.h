#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "core/file_lock.h"
#include "core/scene.h"
#include "document/scene_history.h"

namespace brisel {

struct RecoverableScene;

inline constexpr long kDefaultAutosaveMinutes = 2;

// Where autosaves are kept: $XDG_STATE_HOME/brisel, or
// $HOME/.local/state/brisel when XDG_STATE_HOME is unset or not an absolute
// path (as the XDG base directory rules have it); empty when HOME is not an
// absolute path either.
std::filesystem::path AutosaveFolder(const char* stateHome, const char* home);

// The time between autosaves: `secondsOverride` when it is a whole number of
// seconds (BRISEL_AUTOSAVE_SECONDS, for tests), else the setting in minutes.
// Zero (or less) turns autosave off; more than a day is taken as a day.
std::chrono::seconds AutosaveInterval(long settingMinutes, const char* secondsOverride);

// The lock file that guards an autosave: autosave-N.lock beside autosave-N.skt.
std::filesystem::path AutosaveLockPath(const std::filesystem::path& scenePath);

// The scene holds work that is in no file of the user's: it has objects,
// and the history says it changed since it was last saved or opened.
bool HoldsUnsavedWork(const Scene& scene, const SceneHistory& history);

enum class AutosaveOutcome { Unchanged, Written, Removed, WriteFailed };

// The running program's autosave: the whole scene as model text in
// autosave-<pid>.skt (autosave-<pid>-2.skt, ... while a program gone with
// the same number has left one there), guarded by its lock file, which the
// program holds for as long as it runs. A scene file whose lock is free
// belongs to a program that is gone, so two programs never take each
// other's file, and a number used again does not make a leftover look alive.
class Autosave {
 public:
  // Makes the folder (0700, with its missing parents) and takes the lock;
  // Active() is false when either fails.
  Autosave(const std::filesystem::path& folder, long pid);

  bool Active() const { return lock_.Held(); }
  const std::filesystem::path& ScenePath() const { return scenePath_; }

  // Writes the scene, atomically, when it holds unsaved work that the
  // history has changed since the last write; when it holds none (saved,
  // opened, undone back to that, emptied) there is nothing to recover, and
  // the file goes.
  AutosaveOutcome Update(const Scene& scene, const SceneHistory& history);
  // The scene just read from `recovered` becomes this program's autosave:
  // the file moves into place and the old lock file goes. False (the file
  // left where it was) when it cannot be moved.
  bool Adopt(RecoverableScene& recovered, const SceneHistory& history);
  // A clean end: the scene file and the lock file go.
  void Finish();

 private:
  bool RemoveSceneFile();

  std::filesystem::path scenePath_;
  FileLock lock_;
  // The history's generation the scene file holds; none while there is no file.
  std::optional<std::uint64_t> written_;
};

}  // namespace brisel
